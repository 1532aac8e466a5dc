#pragma once
// A sound system that never plays, for the tests of the player's output: the sound server is a
// socket on 127.0.0.1 that takes every connection and never answers (or a socket name where
// nothing listens), and the sound driver's configuration is a file that does not exist. No real
// sound device or server is touched, whatever the machine has.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "tests/support/scoped_env.h"

namespace sorvane::testing {

// Listens on 127.0.0.1 at a free port; connections are accepted and never answered.
class SilentSoundServer final {
public:
    SilentSoundServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        const bool listening =
            listener_ >= 0 && ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::listen(listener_, 8) == 0 &&
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) == 0;
        EXPECT_TRUE(listening) << "no listening socket on 127.0.0.1: errno " << errno;
        port_ = ntohs(address.sin_port);
    }
    ~SilentSoundServer() { closeAll(); }
    SilentSoundServer(const SilentSoundServer&) = delete;
    SilentSoundServer& operator=(const SilentSoundServer&) = delete;

    // The server as the sound client library names it.
    std::string address() const { return "tcp:127.0.0.1:" + std::to_string(port_); }

    // Takes the connections that are waiting; how many were taken so far.
    int acceptWaiting() {
        pollfd waiting{listener_, POLLIN, 0};
        while (listener_ >= 0 && ::poll(&waiting, 1, 0) == 1) {
            const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (connection < 0) break;
            connections_.push_back(connection);
        }
        return static_cast<int>(connections_.size());
    }

    // Whether the clients still hold every taken connection open (what they sent is read away).
    bool connectionsHeld() {
        char bytes[4096];
        for (const int connection : connections_) {
            ssize_t got = 0;
            while ((got = ::recv(connection, bytes, sizeof bytes, 0)) > 0) {
            }
            if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return false;
        }
        return true;
    }

    // The server goes away: clients waiting on it see the connection end.
    void closeAll() {
        for (const int connection : connections_)
            ::close(connection);
        connections_.clear();
        if (listener_ >= 0) ::close(listener_);
        listener_ = -1;
    }

private:
    int listener_ = -1;
    int port_ = 0;
    std::vector<int> connections_;
};

// The sound server at `pulseServer` and no sound driver configuration, for the object's life.
class NoSoundSystem final {
public:
    explicit NoSoundSystem(const std::string& pulseServer, const std::string& missingAlsaConfig)
        : server_("PULSE_SERVER", pulseServer.c_str()),
          alsa_("ALSA_CONFIG_PATH", missingAlsaConfig.c_str()) {}

private:
    ScopedEnv server_;
    ScopedEnv alsa_;
};

}  // namespace sorvane::testing

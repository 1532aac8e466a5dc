// The power-off back ends. The logind back end talks to a stand-in for logind served over a private
// peer-to-peer connection, so no bus and no real logind is ever reached.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusServer>
#include <QObject>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <memory>
#include <string>

#include "platform/power/power_off.h"
#include "tests/support/temp_dir.h"

namespace sorvane::platform {
namespace {

// Answers as logind would, counting the power-off orders it receives.
class StandInLogind final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    // The counters are atomic because the slots run in the server's thread while the test thread
    // reads them.
    std::atomic<int> canPowerOffCalls{0};
    std::atomic<int> powerOffCalls{0};
    std::atomic<int> interactiveOrders{0};
    QString answer = QStringLiteral("yes");  // set before the first call
    // When set, PowerOff answers with an AccessDenied error instead of an empty reply.
    bool failPowerOff = false;

public slots:
    QString CanPowerOff() {
        ++canPowerOffCalls;
        return answer;
    }
    // Qt passes the calling message as the last argument; it is not a D-Bus argument of the
    // method.
    void PowerOff(bool interactive, const QDBusMessage& message) {
        ++powerOffCalls;
        if (interactive) ++interactiveOrders;
        if (failPowerOff) {
            // Delaying the reply stops Qt from sending its own empty reply, so the error below is
            // the only answer.
            message.setDelayedReply(true);
            peer->send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"),
                                                QStringLiteral("refused")));
        }
    }

public:
    // Set by PeerLogind once a client connects, and used only when the error reply is sent.
    QDBusConnection* peer = nullptr;
};

// A D-Bus server on a socket in a temporary folder, run in a thread of its own so that the blocking
// calls of the back end in the test thread are answered.
class PeerLogind final {
public:
    explicit PeerLogind(const QString& answer, bool failPowerOff = false) {
        logind_.answer = answer;
        logind_.failPowerOff = failPowerOff;
        logind_.moveToThread(&thread_);
        thread_.start();
        // Blocking until the lambda has run in the server thread means address_ is set before the
        // constructor returns, so connect() can use it.
        QMetaObject::invokeMethod(
            &logind_,
            [this] {
                server_ = std::make_unique<QDBusServer>(QStringLiteral("unix:dir=") +
                                                        QString::fromStdString(dir_.path()));
                // A direct connection runs this handler in the server thread as soon as a client
                // arrives.
                QObject::connect(
                    server_.get(), &QDBusServer::newConnection, server_.get(),
                    [this](const QDBusConnection& connection) {
                        peer_ = std::make_unique<QDBusConnection>(connection);
                        logind_.peer = peer_.get();
                        peer_->registerObject(QStringLiteral("/org/freedesktop/login1"), &logind_,
                                              QDBusConnection::ExportAllSlots);
                        // Set only after registration, so connect() cannot return before calls to
                        // the object path can be answered.
                        registered_ = true;
                    },
                    Qt::DirectConnection);
                address_ = server_->address();
            },
            Qt::BlockingQueuedConnection);
    }

    ~PeerLogind() {
        QMetaObject::invokeMethod(
            &logind_,
            [this] {
                if (peer_) QDBusConnection::disconnectFromPeer(peer_->name());
                peer_.reset();
                server_.reset();
                logind_.moveToThread(QCoreApplication::instance()->thread());
            },
            Qt::BlockingQueuedConnection);
        // Quitting comes only after the blocking call above, so the teardown has finished first.
        thread_.quit();
        thread_.wait();
    }

    // The test side of the connection, once the server has registered the stand-in.
    QDBusConnection connect() {
        // The connection name is registered for the whole process. Each test removes it with
        // disconnectFromPeer once its PeerLogind is gone, so the next test can use it again.
        QDBusConnection client = QDBusConnection::connectToPeer(address_, QStringLiteral("power-test-peer"));
        // No deadline of its own: a stand-in that never registers meets the test's time-out.
        while (!registered_)
            QThread::msleep(5);
        return client;
    }

    StandInLogind& logind() { return logind_; }

private:
    testing::TempDir dir_;
    QThread thread_;
    StandInLogind logind_;
    std::unique_ptr<QDBusServer> server_;
    std::unique_ptr<QDBusConnection> peer_;
    QString address_;
    std::atomic<bool> registered_{false};
};

struct AnswerCase {
    const char* answer;
    bool powersOff;
};

class LogindAnswer : public ::testing::TestWithParam<AnswerCase> {};

// The back end asks CanPowerOff once, orders PowerOff only on "yes" and never interactively, and
// keeps logind's answer as lastOutcome.
TEST_P(LogindAnswer, OnlyYesOrdersThePowerOffWithoutInteraction) {
    const AnswerCase c = GetParam();
    {
        PeerLogind peer(QString::fromLatin1(c.answer));
        LogindPowerOff backEnd(peer.connect());
        ASSERT_TRUE(QDBusConnection(QStringLiteral("power-test-peer")).isConnected());

        EXPECT_EQ(backEnd.request(), c.powersOff);
        EXPECT_EQ(backEnd.lastOutcome(), QString::fromLatin1(c.answer));
        EXPECT_EQ(peer.logind().canPowerOffCalls.load(), 1);
        EXPECT_EQ(peer.logind().powerOffCalls.load(), c.powersOff ? 1 : 0);
        EXPECT_EQ(peer.logind().interactiveOrders.load(), 0);
    }
    // This runs outside the scope, after the back end and the server are gone.
    QDBusConnection::disconnectFromPeer(QStringLiteral("power-test-peer"));
}

INSTANTIATE_TEST_SUITE_P(Answers, LogindAnswer,
                         ::testing::Values(AnswerCase{"yes", true}, AnswerCase{"challenge", false},
                                           AnswerCase{"no", false}, AnswerCase{"na", false},
                                           AnswerCase{"", false}),
                         [](const ::testing::TestParamInfo<AnswerCase>& info) {
                             const std::string answer = info.param.answer;
                             // Test names must not be empty, so the empty answer is named Empty.
                             return answer.empty() ? std::string("Empty") : answer;
                         });

TEST(LogindPowerOff, ARefusedOrderIsAFailure) {
    {
        PeerLogind peer(QStringLiteral("yes"), /*failPowerOff=*/true);
        LogindPowerOff backEnd(peer.connect());
        EXPECT_FALSE(backEnd.request());
        // On a refused order, lastOutcome holds the D-Bus error name.
        EXPECT_EQ(backEnd.lastOutcome(), QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"));
        EXPECT_EQ(peer.logind().powerOffCalls.load(), 1);
    }
    QDBusConnection::disconnectFromPeer(QStringLiteral("power-test-peer"));
}

TEST(LogindPowerOff, AConnectionThatIsNotThereIsAFailure) {
    // A connection name that was never connected gives a connection that is not connected, and the
    // back end reports "not connected".
    LogindPowerOff backEnd(QDBusConnection(QStringLiteral("power-test-no-such-connection")));
    EXPECT_FALSE(backEnd.request());
    EXPECT_EQ(backEnd.lastOutcome(), QStringLiteral("not connected"));
}

// Each ScopedPowerOff puts its fake in place for powerOff() and restores the previous one when it
// ends. So outer answers the first and third requests, and inner the second.
TEST(ScopedPowerOff, PutsTheReplacementInPlaceAndRestoresThePrevious) {
    FakePowerOff outer(false);
    FakePowerOff inner(true);
    {
        ScopedPowerOff first(outer);
        EXPECT_FALSE(powerOff().request());
        {
            ScopedPowerOff second(inner);
            EXPECT_TRUE(powerOff().request());
        }
        EXPECT_FALSE(powerOff().request());
    }
    EXPECT_EQ(outer.requests(), 2);
    EXPECT_EQ(inner.requests(), 1);
}

}  // namespace
}  // namespace sorvane::platform

#include "power_test.moc"

#pragma once
// One GET of a URL into memory with libcurl. Blocking: call it from a worker thread, or through
// HttpFetch / httpGetWithLocalLoop (http_fetch.h) from the window thread.
//
// Only http and https are spoken, on the first request and on every redirect; redirects are
// followed up to a cap; TLS certificates and host names are verified; only status 200 counts as
// success; the body may not exceed a size cap, whether or not the server announces its size.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/errors.h"

namespace sorvane::platform {

struct HttpOptions {
    long maxRedirects = 5;
    std::chrono::milliseconds connectTimeout{15'000};
    // The whole transfer, connection and redirects included.
    std::chrono::milliseconds totalTimeout{300'000};
    // Less than one byte a second for this long ends the GET with Timeout (a server gone quiet).
    std::chrono::seconds stallTimeout{60};
    std::uint64_t maxBytes = 64ull * 1024 * 1024;
    std::string userAgent = "Sorvane/3.1";
    // Called on the transfer's thread whenever more of the body has arrived: the bytes so far and
    // the size the server announced (0 when it announced none).
    std::function<void(std::uint64_t received, std::uint64_t total)> progress;
};

enum class HttpFailure {
    BadUrl,             // not a URL libcurl accepts
    UnsupportedScheme,  // neither http nor https (the URL itself or a redirect target)
    TooManyRedirects,
    Status,    // the final answer was not 200 (statusCode() holds it)
    TooLarge,  // the body passed maxBytes
    Timeout,
    CannotConnect,  // name lookup or connection failed
    Tls,            // certificate or handshake refused
    Cancelled,
    Busy,    // a local-loop GET is already running on this thread
    Network  // any other transfer error
};

// A failed GET. message() is the cause in Japanese (httpErrorText); what() the library's English
// line naming the URL and the cause (UTF-8), for the trace.
class HttpError final : public RuntimeError {
public:
    HttpError(HttpFailure failure, const std::string& utf8Line, long statusCode = 0);
    HttpFailure failure() const noexcept { return failure_; }
    long statusCode() const noexcept { return statusCode_; }

private:
    HttpFailure failure_;
    long statusCode_ = 0;
};

// What went wrong, in Japanese (code page 932), for a message box: the cause in words the user
// knows, with the status code for an error status.
std::string httpFailureText(HttpFailure failure, long statusCode);
std::string httpErrorText(const HttpError& error);  // its message()

// Whether `url` names the http or https scheme (any letter case).
bool isHttpUrl(std::string_view url) noexcept;

// The body of `url`. `cancel`, when given, is polled during the transfer; setting it ends the
// GET with HttpFailure::Cancelled. Throws HttpError. Safe to call from any thread.
std::string httpGet(std::string_view url, const HttpOptions& options = {},
                    const std::atomic<bool>* cancel = nullptr);

}  // namespace sorvane::platform

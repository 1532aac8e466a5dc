/*
 * Runs one blocking GET with a libcurl easy handle and turns every way it can end into an
 * HttpError with a Japanese cause and an English trace line. httpGet sets the options, then
 * libcurl drives two callbacks that share a Transfer record: writeBody collects the body, refusing
 * a non-200 answer and any byte past the cap, and progress polls the cancel flag and reports
 * growth. After the transfer, the flags those callbacks set are read before libcurl's own result
 * code.
 */
#include "platform/net/http_client.h"

#include <curl/curl.h>

#include <QString>
#include <QUrl>
#include <algorithm>
#include <memory>
#include <mutex>

#include "platform/core/cp932.h"

namespace sorvane::platform {

// The base class gets the Japanese text for message() and the English line for what().
HttpError::HttpError(HttpFailure failure, const std::string& utf8Line, long statusCode)
    : RuntimeError(httpFailureText(failure, statusCode), utf8Line),
      failure_(failure),
      statusCode_(statusCode) {}

std::string httpErrorText(const HttpError& error) {
    return error.message();
}

std::string httpFailureText(HttpFailure failure, long statusCode) {
    switch (failure) {
        case HttpFailure::BadUrl:
            return ansi("URL が正しくありません");
        case HttpFailure::UnsupportedScheme:
            return ansi("http と https 以外の URL は使えません");
        case HttpFailure::TooManyRedirects:
            return ansi("転送（リダイレクト）が多すぎます");
        case HttpFailure::Status:
            return ansi("サーバーがエラーを返しました（HTTP ") + std::to_string(statusCode) + ansi("）");
        case HttpFailure::TooLarge:
            return ansi("ファイルが大きすぎます");
        case HttpFailure::Timeout:
            return ansi("サーバーの応答がありません（時間切れ）");
        case HttpFailure::CannotConnect:
            return ansi("サーバーに接続できません");
        case HttpFailure::Tls:
            return ansi("安全な接続を確立できません（証明書）");
        case HttpFailure::Cancelled:
            return ansi("中止しました");
        case HttpFailure::Busy:
            return ansi("別のダウンロードの最中です");
        case HttpFailure::Network:
            break;
    }
    return ansi("通信エラーです");
}

bool isHttpUrl(std::string_view url) noexcept {
    const auto startsWithNoCase = [url](std::string_view prefix) {
        return url.size() >= prefix.size() &&
               std::equal(prefix.begin(), prefix.end(), url.begin(), [](char p, char u) {
                   return p == (u >= 'A' && u <= 'Z' ? static_cast<char>(u - 'A' + 'a') : u);
               });
    };
    return startsWithNoCase("http://") || startsWithNoCase("https://");
}

namespace {

void initialiseCurl() {
    static std::once_flag once;
    // call_once runs the process-wide libcurl setup a single time, even when the first GETs start
    // on several threads at once.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlDeleter {
    void operator()(CURL* curl) const noexcept { curl_easy_cleanup(curl); }
};

// What the callbacks share with the request.
struct Transfer {
    CURL* curl = nullptr;
    std::string body;
    std::uint64_t maxBytes = 0;
    bool tooLarge = false;
    long refusedStatus = 0;  // a status other than 200 seen before the body
    const std::atomic<bool>* cancel = nullptr;
    const std::function<void(std::uint64_t, std::uint64_t)>* progress = nullptr;
    curl_off_t reported = 0;  // body bytes last reported to `progress`
};

std::size_t writeBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    // The status is looked at only while no body byte has been kept, that is, for the first chunk
    // of the answer.
    if (transfer->body.empty()) {
        // The body of an error page is not wanted: stop at its first byte.
        long status = 0;
        curl_easy_getinfo(transfer->curl, CURLINFO_RESPONSE_CODE, &status);
        if (status != 200) {
            transfer->refusedStatus = status;
            // Returning fewer bytes than given makes libcurl end the transfer with an error;
            // httpGet then reads refusedStatus first.
            return 0;
        }
    }
    // CURLOPT_MAXFILESIZE only checks a size the server announces; a body sent without one (or
    // with a false one) is measured here.
    if (bytes > transfer->maxBytes - transfer->body.size()) {
        transfer->tooLarge = true;
        return 0;
    }
    transfer->body.append(data, bytes);
    return bytes;
}

int progress(void* user, curl_off_t total, curl_off_t received, curl_off_t, curl_off_t) {
    auto* transfer = static_cast<Transfer*>(user);
    // A non-zero return aborts the transfer, which classify turns into Cancelled.
    if (transfer->cancel && transfer->cancel->load()) return 1;
    // Reports only when the received count has grown, so repeated calls with no new bytes stay
    // silent.
    if (transfer->progress && *transfer->progress && received > transfer->reported) {
        transfer->reported = received;
        (*transfer->progress)(static_cast<std::uint64_t>(received),
                              static_cast<std::uint64_t>(std::max<curl_off_t>(total, 0)));
    }
    return 0;
}

// The URL as libcurl wants it: UTF-8, with characters outside ASCII percent-encoded.
std::string encodedUrl(std::string_view cp932Url) {
    // Bytes from 0x21 to 0x7E pass as they are; a space, a control byte or any byte of 0x80 and
    // above sends the URL through the conversion.
    const bool plain = std::all_of(cp932Url.begin(), cp932Url.end(), [](char c) {
        return static_cast<unsigned char>(c) > 0x20 && static_cast<unsigned char>(c) < 0x7F;
    });
    if (plain) return std::string(cp932Url);
    const std::string utf8 = toUtf8(cp932Url);
    // QUrl in tolerant mode percent-encodes what is not allowed in a URL when it is encoded back.
    const QUrl url(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())), QUrl::TolerantMode);
    const QByteArray encoded = url.toEncoded();
    return std::string(encoded.constData(), static_cast<std::size_t>(encoded.size()));
}

// The trace line reads "GET <url>: <cause>"; status is kept only for HttpFailure::Status.
[[noreturn]] void fail(HttpFailure failure, std::string_view url, std::string_view cause, long status = 0) {
    std::string message = "GET ";
    message += url;
    message += ": ";
    message += cause;
    throw HttpError(failure, message, status);
}

// libcurl result codes not listed here all become Network.
HttpFailure classify(CURLcode code) {
    switch (code) {
        case CURLE_URL_MALFORMAT:
            return HttpFailure::BadUrl;
        case CURLE_UNSUPPORTED_PROTOCOL:
            return HttpFailure::UnsupportedScheme;
        case CURLE_TOO_MANY_REDIRECTS:
            return HttpFailure::TooManyRedirects;
        case CURLE_FILESIZE_EXCEEDED:
            return HttpFailure::TooLarge;
        case CURLE_OPERATION_TIMEDOUT:
            return HttpFailure::Timeout;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_CONNECT:
            return HttpFailure::CannotConnect;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
            return HttpFailure::Tls;
        case CURLE_ABORTED_BY_CALLBACK:
            return HttpFailure::Cancelled;
        default:
            return HttpFailure::Network;
    }
}

}  // namespace

std::string httpGet(std::string_view url, const HttpOptions& options, const std::atomic<bool>* cancel) {
    // The scheme is checked before libcurl is touched; the protocol options below keep redirects
    // to http and https as well.
    if (!isHttpUrl(url)) fail(HttpFailure::UnsupportedScheme, url, "only http and https URLs are fetched");
    initialiseCurl();
    const std::unique_ptr<CURL, CurlDeleter> handle(curl_easy_init());
    if (!handle) fail(HttpFailure::Network, url, "cannot start a transfer");
    CURL* curl = handle.get();

    Transfer transfer;
    transfer.curl = curl;
    transfer.maxBytes = options.maxBytes;
    transfer.cancel = cancel;
    // The pointer is to options.progress itself, so options must outlive the transfer; an empty
    // function is skipped in the callback.
    transfer.progress = &options.progress;

    const std::string target = encodedUrl(url);
    // libcurl writes its own error line here; it stays empty when it has none, and
    // curl_easy_strerror is used instead.
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_URL, target.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    // A negative count is raised to 0, since libcurl reads a negative value as no limit.
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, std::max(0L, options.maxRedirects));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connectTimeout.count()));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(options.totalTimeout.count()));
    // Less than 1 byte a second for stallTimeout seconds ends the transfer as a timeout; a zero
    // stallTimeout sets no such check.
    if (options.stallTimeout.count() > 0) {
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(options.stallTimeout.count()));
    }
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // libcurl is told not to use signals, since this runs on any thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // This cap acts only on a size the server announces; writeBody measures the rest.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBytes));
    curl_easy_setopt(curl, CURLOPT_USERAGENT, options.userAgent.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);

    // status is the code of the last answer, after any redirects.
    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);

    // The callbacks' reasons are tested before the result code, which for them is only a write
    // error.
    if (transfer.tooLarge) {
        fail(HttpFailure::TooLarge, url, "the answer exceeds " + std::to_string(options.maxBytes) + " bytes");
    }
    // A non-200 answer with no body never reaches writeBody (a 204, say), so an OK result is
    // checked against the status too.
    if (transfer.refusedStatus != 0 || (code == CURLE_OK && status != 200)) {
        fail(HttpFailure::Status, url, "HTTP status " + std::to_string(status), status);
    }
    if (code != CURLE_OK) {
        fail(classify(code), url,
             *errorText ? std::string(errorText) : std::string(curl_easy_strerror(code)));
    }
    // Reached only for status 200 with no error; the body is moved out of the Transfer record.
    return std::move(transfer.body);
}

}  // namespace sorvane::platform

#include "platform/app/startup.h"

#include <QFile>
#include <QFont>
#include <QImageReader>
#include <QLibraryInfo>
#include <QPixmap>
#include <QSaveFile>
#include <QTranslator>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>

#include "platform/app/dialogs.h"
#include "platform/app/held_notices.h"
#include "platform/app/start_style.h"
#include "platform/app/web_engine_start.h"
#include "platform/core/cp932.h"
#include "platform/core/errors.h"
#include "platform/core/notice.h"
#include "platform/fs/asking_thread.h"
#include "platform/fs/files.h"

namespace sorvane::platform {

namespace {

constexpr const char* kSystemFontConfig = "/etc/fonts/fonts.conf";

bool isSet(const char* value) {
    return value && *value;
}

std::string xmlEscaped(std::string_view text) {
    std::string result;
    for (const char c : text) {
        switch (c) {
            case '&':
                result += "&amp;";
                break;
            case '<':
                result += "&lt;";
                break;
            case '>':
                result += "&gt;";
                break;
            case '"':
                result += "&quot;";
                break;
            default:
                result += c;
        }
    }
    return result;
}

std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// Our private folder for generated configuration: $XDG_CACHE_HOME/sorvane/fontconfig.
std::string fontAliasFolder() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (isSet(cache) && cache[0] == '/') return withoutTrailingSlashes(cache) + "/sorvane/fontconfig";
    const char* home = std::getenv("HOME");
    if (isSet(home) && home[0] == '/') return withoutTrailingSlashes(home) + "/.cache/sorvane/fontconfig";
    return {};
}

void takeLatePutBackNotices();

// The put-back of one start (restoreInterruptedSaves), owned by the thread it runs on and by the
// window thread. The thread may still be held by a file system that does not answer when the
// process ends: it touches no static that the end destroys (the held notices, the trace's sink).
// What it tells is handed over here, and the window thread holds it (holdNotice, traceDetail).
class PutBackRun final : public PutBackHandOver {
public:
    // --- the put-back's thread

    bool mayGoOn() override {
        const std::lock_guard lock(mutex_);
        return !stopped_;
    }
    bool tell(const std::string& cp932Message) override { return handOver(notices_, cp932Message); }
    void trace(const std::string& cp932Detail) override { (void)handOver(details_, cp932Detail); }
    void ended() {
        const std::lock_guard lock(mutex_);
        running_ = false;
    }

    // --- the window thread

    bool running() {
        const std::lock_guard lock(mutex_);
        return running_;
    }
    // The start goes on without it: it takes no further copy and writes no file back.
    void stop() {
        const std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    // What it hands over from now on is taken from the event loop of `receiver`'s thread.
    void wakeThrough(QObject* receiver) {
        const std::lock_guard lock(mutex_);
        receiver_ = receiver;
        if (!notices_.empty() || !details_.empty()) wakeLocked();
    }
    // Holds what it handed over so far.
    void take() {
        std::vector<std::string> notices;
        std::vector<std::string> details;
        {
            const std::lock_guard lock(mutex_);
            notices.swap(notices_);
            details.swap(details_);
            wakePosted_ = false;
        }
        for (const std::string& detail : details)
            traceDetail(detail);
        for (const std::string& notice : notices)
            holdNotice(notice);
    }
    // Takes what it handed over, and nothing after it: a copy whose outcome it would still tell
    // stays for a later start.
    void close() {
        {
            const std::lock_guard lock(mutex_);
            stopped_ = true;
            closed_ = true;
            receiver_ = nullptr;
        }
        take();
    }

private:
    bool handOver(std::vector<std::string>& to, const std::string& text) {
        const std::lock_guard lock(mutex_);
        if (closed_) return false;
        to.push_back(text);
        wakeLocked();
        return true;
    }
    // The receiver lives while it is set: close() unsets it before the application object goes.
    void wakeLocked() {
        if (receiver_ == nullptr || wakePosted_) return;
        wakePosted_ = true;
        QMetaObject::invokeMethod(
            receiver_, [] { takeLatePutBackNotices(); }, Qt::QueuedConnection);
    }

    std::mutex mutex_;
    bool running_ = true;
    bool stopped_ = false;
    bool closed_ = false;
    bool wakePosted_ = false;
    QObject* receiver_ = nullptr;
    std::vector<std::string> notices_;
    std::vector<std::string> details_;
};

// The put-back of the latest start; window thread only.
std::shared_ptr<PutBackRun>& latestPutBack() {
    static std::shared_ptr<PutBackRun> run;
    return run;
}

// From the event loop: what the put-back told after the start went on joins the held notices,
// told with the first window's box or, once that is past, in a box of their own.
void takeLatePutBackNotices() {
    try {
        if (const std::shared_ptr<PutBackRun>& run = latestPutBack()) run->take();
        tellLateHeldNotices();
    } catch (...) {
        // What is not held now is taken as the application ends.
    }
}

}  // namespace

void settleInterruptedSaves() noexcept {
    try {
        if (const std::shared_ptr<PutBackRun>& previous = latestPutBack()) previous->close();
        auto run = std::make_shared<PutBackRun>();
        latestPutBack() = run;
        if (QCoreApplication* app = QCoreApplication::instance()) run->wakeThrough(app);
        // A file system that stops answering holds the put-back, never the start: it is waited
        // for at most the bound, and its thread is not joined.
        AskingThread asker;
        (void)asker.ask<bool>([run] {
            try {
                restoreInterruptedSaves(*run);
            } catch (...) {
                // Nothing at the start stops a program; the copies stay for the next start.
            }
            run->ended();
            return true;
        });
        run->stop();
        run->take();
    } catch (...) {
        // As above: the copies stay.
    }
}

bool interruptedSavesSettling() noexcept {
    const std::shared_ptr<PutBackRun>& run = latestPutBack();
    return run && run->running();
}

void endInterruptedSavesHandOver() noexcept {
    try {
        if (const std::shared_ptr<PutBackRun>& run = latestPutBack()) run->close();
    } catch (...) {
        // Not held: those copies stay for the next start.
    }
}

std::optional<std::string> chooseQtPlatform(const char* qpaPlatform, const char* display,
                                            const char* waylandDisplay) {
    if (isSet(qpaPlatform)) return std::nullopt;
    if (!isSet(display) && isSet(waylandDisplay)) return std::nullopt;
    return std::string("xcb");
}

bool displayToOpen(const char* qpaPlatform, const char* display, const char* waylandDisplay) {
    const std::string_view platform = isSet(qpaPlatform) ? qpaPlatform : "";
    if (platform.empty()) return isSet(display) || isSet(waylandDisplay);
    if (platform.starts_with("xcb")) return isSet(display);
    if (platform.starts_with("wayland")) return isSet(waylandDisplay);
    return true;  // offscreen, minimal, vnc, ...: they need no display
}

void requestQtPlatform() {
    const auto platform = chooseQtPlatform(std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"),
                                           std::getenv("WAYLAND_DISPLAY"));
    if (platform) ::setenv("QT_QPA_PLATFORM", platform->c_str(), 1);
}

const std::vector<FontSubstitution>& fontSubstitutions() {
    static const std::vector<FontSubstitution> table{
        {ansi("ＭＳ Ｐゴシック"), "IPAPGothic"}, {"MS PGothic", "IPAPGothic"},
        {ansi("ＭＳ ゴシック"), "IPAGothic"},    {"MS Gothic", "IPAGothic"},
        {ansi("ＭＳ 明朝"), "IPAMincho"},        {"MS Mincho", "IPAMincho"},
        {ansi("ＭＳ Ｐ明朝"), "IPAPMincho"},     {"MS PMincho", "IPAPMincho"},
    };
    return table;
}

void installFontSubstitutions() {
    for (const FontSubstitution& entry : fontSubstitutions()) {
        QFont::insertSubstitution(toQString(entry.family), QString::fromLatin1(entry.substitute));
    }
}

std::string fontAliasConfig(const std::string& systemConfig) {
    std::string xml =
        "<?xml version=\"1.0\"?>\n"
        "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
        "<!-- Written at start-up: the Windows Japanese families resolve to the IPA fonts. -->\n"
        "<fontconfig>\n";
    // Before the system rules, so that their own preferences cannot come first.
    for (const FontSubstitution& entry : fontSubstitutions()) {
        xml += "  <alias binding=\"same\"><family>" + xmlEscaped(toUtf8(entry.family)) +
               "</family><prefer><family>" + entry.substitute + "</family></prefer></alias>\n";
    }
    xml += "  <include ignore_missing=\"yes\">" + xmlEscaped(systemConfig) + "</include>\n";
    xml += "</fontconfig>\n";
    return xml;
}

std::string writeFontAliasFile(const std::string& utf8Folder, const std::string& systemConfig) {
    namespace fs = std::filesystem;
    std::error_code failure;
    const fs::path folder(utf8Folder);
    fs::create_directories(folder, failure);
    if (!failure) fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, failure);
    if (failure) {
        throw IoError("cannot create the font configuration folder " + fromUtf8(utf8Folder), failure.value());
    }
    const std::string path = (folder / "fonts.conf").string();
    const std::string text = fontAliasConfig(systemConfig);
    const QString qtName = QFile::decodeName(QByteArray::fromStdString(path));

    QFile existing(qtName);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll().toStdString() == text) return path;
    existing.close();

    QSaveFile file(qtName);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()) ||
        !file.commit()) {
        throw IoError("cannot write the font configuration " + fromUtf8(path), EIO);
    }
    return path;
}

bool installFontAliasFile() {
    const std::string folder = fontAliasFolder();
    if (folder.empty()) return false;
    const std::string ours = folder + "/fonts.conf";
    // Include what fontconfig would have read without us (never our own file again).
    std::string systemConfig = kSystemFontConfig;
    if (const char* given = std::getenv("FONTCONFIG_FILE"); isSet(given) && ours != given) {
        systemConfig = given[0] == '/' ? std::string(given) : std::string("/etc/fonts/") + given;
    }
    try {
        const std::string path = writeFontAliasFile(folder, systemConfig);
        ::setenv("FONTCONFIG_FILE", path.c_str(), 1);
        return true;
    } catch (const IoError&) {
        return false;
    }
}

bool loadJapaneseTranslation(QCoreApplication& app) {
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    return true;
}

QIcon loadIcon(const std::string& cp932Path) {
    QImageReader reader(QFile::decodeName(QByteArray::fromStdString(toUtf8(cp932Path))));
    QIcon icon;
    // An ".ico" holds one picture per size; the icon picks the one that fits.
    do {
        const QImage image = reader.read();
        if (image.isNull()) break;
        icon.addPixmap(QPixmap::fromImage(image));
    } while (reader.jumpToNextImage());
    return icon;
}

std::unique_ptr<Application> initApplication(int& argc, char** argv, const StartOptions& options) {
    // First: the engine's threads read the environment, and the steps below may start threads.
    if (options.webView) prepareWebEngine();
    settleInterruptedSaves();
    requestQtPlatform();
    // Without a display the application object cannot be made (Qt ends the process): what the
    // start has to tell goes to the terminal first.
    if (!displayToOpen(std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"),
                       std::getenv("WAYLAND_DISPLAY"))) {
        endInterruptedSavesHandOver();
        tellHeldNoticesOnStandardError();
    }
    if (options.webView) {
        installFontAliasFile();
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    }
    auto app = std::make_unique<Application>(argc, argv);
    // What the put-back tells after the start went on reaches the held notices from the event loop.
    if (const std::shared_ptr<PutBackRun>& run = latestPutBack()) run->wakeThrough(app.get());
    installStartStyle();
    // Notices of the library (a switch that is not a number, settings kept per user) in a box.
    setNoticeSink([](const std::string& text) {
        if (QCoreApplication::instance() != nullptr) {
            warning(text);
        } else {
            std::fprintf(stderr, "%s\n", toConsole(text).c_str());
        }
    });
    installFontSubstitutions();
    loadJapaneseTranslation(*app);
    if (!options.title.empty()) app->setTitle(options.title);
    if (!options.iconPath.empty()) {
        const QIcon icon = loadIcon(options.iconPath);
        if (!icon.isNull()) QApplication::setWindowIcon(icon);
    }
    showHeldNoticesOnceAWindowShows();
    return app;
}

}  // namespace sorvane::platform

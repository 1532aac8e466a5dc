#include "platform/app/startup.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QFontInfo>
#include <QImage>
#include <QMessageBox>
#include <QWidget>
#include <cstdlib>
#include <filesystem>

#include "platform/app/scripted_dialogs.h"
#include "platform/app/web_engine_start.h"
#include "platform/core/cp932.h"
#include "platform/core/notice.h"
#include "platform/fs/asking_thread.h"
#include "platform/fs/files.h"
#include "tests/support/offscreen.h"
#include "tests/support/scoped_env.h"
#include "tests/support/stalled_paths.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"

namespace sp = sorvane::platform;

namespace {

using sorvane::testing::ScopedEnv;

// The family fontconfig picks for `family` under the configuration file `configFile`.
std::string fontconfigMatch(const std::string& configFile, const std::string& utf8Family) {
    FcConfig* config = FcConfigCreate();
    std::string family;
    if (FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(configFile.c_str()), FcTrue) &&
        FcConfigBuildFonts(config)) {
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(utf8Family.c_str()));
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
            FcChar8* name = nullptr;
            if (FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch) {
                family = reinterpret_cast<const char*>(name);
            }
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
    }
    FcConfigDestroy(config);
    return family;
}

TEST(Startup, PlatformChoice) {
    const struct {
        const char *qpa, *display, *wayland;
        std::optional<std::string> chosen;
    } cases[] = {
        {nullptr, ":0", nullptr, "xcb"},
        {nullptr, ":0", "wayland-0", "xcb"},  // XWayland under a Wayland session
        {"", nullptr, nullptr, "xcb"},        // Qt then says plainly that there is no display
        {"offscreen", ":0", nullptr, std::nullopt},
        {"wayland", nullptr, "wayland-0", std::nullopt},
        {nullptr, nullptr, "wayland-0", std::nullopt},  // no X server to ask for
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sp::chooseQtPlatform(c.qpa, c.display, c.wayland), c.chosen)
            << (c.qpa ? c.qpa : "-") << " " << (c.display ? c.display : "-");
    }
}

TEST(Startup, EntryMadeTheApplicationWithTitleTranslationAndFonts) {
    auto* app = sp::Application::instance();
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->title(), sp::ansi("起動テスト"));
    EXPECT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));  // an explicit platform stays
    // Standard buttons read in Japanese.
    const QString yes = QCoreApplication::translate("QPlatformTheme", "&Yes");
    EXPECT_TRUE(yes.contains(sp::qs(sp::ansi("はい")))) << yes.toStdString();
    // The Windows families resolve to the IPA fonts, both spellings.
    for (const sp::FontSubstitution& entry : sp::fontSubstitutions()) {
        const QFontInfo info(QFont(sp::qs(entry.family)));
        EXPECT_EQ(info.family(), QString::fromLatin1(entry.substitute)) << sp::toUtf8(entry.family);
    }
}

TEST(WebEngineFlags, TheLanguageIsAddedUnlessTheFlagsNameOne) {
    const struct {
        const char* given;
        const char* result;
    } cases[] = {
        {"", "--lang=ja"},
        {"--disable-gpu", "--disable-gpu --lang=ja"},
        {"--lang=de --disable-gpu", "--lang=de --disable-gpu"},
        {"--disable-gpu\t--lang=en-US", "--disable-gpu --lang=en-US"},
        {"--lang=es-419", "--lang=es-419"},
        {"--lang=zh_TW --lang=", "--lang=zh_TW"},
        {"--language-detection --x-lang=de", "--language-detection --x-lang=de --lang=ja"},
        // Names no language: as if absent.
        {"--lang=", "--lang=ja"},
        {"--lang= --disable-gpu", "--disable-gpu --lang=ja"},
        {"--disable-gpu --lang fr", "--disable-gpu fr --lang=ja"},  // Chromium reads "--lang" as empty
        {"--lang=../x", "--lang=ja"},
        {"--lang=d", "--lang=ja"},
        {"--lang=en-", "--lang=ja"},
        {"--lang=en-US-", "--lang=ja"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sp::webEngineFlagsWithLanguage(c.given), c.result) << c.given;
}

// The start of a program with a web view set the engine's environment before it made the
// application object (main below starts with flags whose language switch names none).
TEST(Startup, TheWebEnginesEnvironmentWasSetBeforeTheApplication) {
    const char* flags = std::getenv("QTWEBENGINE_CHROMIUM_FLAGS");
    ASSERT_NE(flags, nullptr);
    EXPECT_STREQ(flags, "--disable-gpu --lang=ja");
    const char* sandbox = std::getenv("QTWEBENGINE_DISABLE_SANDBOX");
    if (::geteuid() == 0) {
        EXPECT_STREQ(sandbox, "1");
    } else {
        EXPECT_EQ(sandbox, nullptr);
    }
}

TEST(Startup, FontAliasFileServesFontconfig) {
    const sorvane::testing::TempDir dir;
    const std::string folder = dir.file("cache/fontconfig");
    const std::string path = sp::writeFontAliasFile(folder, "/etc/fonts/fonts.conf");
    EXPECT_EQ(path, folder + "/fonts.conf");
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(sorvane::testing::readFile(path), sp::fontAliasConfig("/etc/fonts/fonts.conf"));

    for (const sp::FontSubstitution& entry : sp::fontSubstitutions()) {
        EXPECT_EQ(fontconfigMatch(path, sp::toUtf8(entry.family)), entry.substitute)
            << sp::toUtf8(entry.family);
    }
    // The system rules are still there: a generic family resolves to an installed font.
    EXPECT_FALSE(fontconfigMatch(path, "sans-serif").empty());
}

TEST(Startup, FontAliasFileIsFoundAndNeverIncludesItself) {
    const sorvane::testing::TempDir dir;
    const ScopedEnv cache("XDG_CACHE_HOME", dir.path().c_str());
    const ScopedEnv given("FONTCONFIG_FILE", "/etc/fonts/fonts.conf");
    const std::string ours = dir.path() + "sorvane/fontconfig/fonts.conf";

    ASSERT_TRUE(sp::installFontAliasFile());
    EXPECT_EQ(std::string(std::getenv("FONTCONFIG_FILE")), ours);
    // A second start (or a program started by this one) inherits our file as FONTCONFIG_FILE.
    ASSERT_TRUE(sp::installFontAliasFile());
    EXPECT_EQ(std::string(std::getenv("FONTCONFIG_FILE")), ours);
    const std::string text = sorvane::testing::readFile(ours);
    EXPECT_NE(text.find("<include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>"),
              std::string::npos);
    EXPECT_EQ(text.find(ours), std::string::npos);
}

TEST(Startup, IconsFromIcoFiles) {
    const sorvane::testing::TempDir dir;
    const std::string utf8Path =
        dir.file(std::string("\xE3\x82\xA2\xE3\x82\xA4\xE3\x82\xB3\xE3\x83\xB3.ico"));
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(QString::fromUtf8(utf8Path), "ICO"));

    const QIcon icon = sp::loadIcon(sp::fromUtf8(utf8Path));
    ASSERT_FALSE(icon.isNull());
    EXPECT_TRUE(icon.availableSizes().contains(QSize(32, 32)));
    EXPECT_EQ(icon.pixmap(32, 32).toImage().pixelColor(5, 5), QColor(Qt::red));

    EXPECT_TRUE(sp::loadIcon(sp::fromUtf8(dir.file("missing.ico"))).isNull());
    const std::string notAnIcon = dir.write("text.ico", "not an icon");
    EXPECT_TRUE(sp::loadIcon(notAnIcon).isNull());
}

// Notes that a widget has painted.
class PaintSeen final : public QObject {
public:
    explicit PaintSeen(QWidget& widget) { widget.installEventFilter(this); }
    bool painted = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted = true;
        return false;
    }
};

// Shows `widget` and returns once it has painted and the events that follow are handled.
void showPainted(QWidget& widget) {
    PaintSeen seen(widget);
    widget.show();
    EXPECT_TRUE(sorvane::testing::waitUntil([&] { return seen.painted; }, "the first paint"));
    QCoreApplication::processEvents();
}

// Writes a copy that a save of "NEW TEXT" over "old text" left in the cache folder `cache`.
void plantCopy(const sorvane::testing::TempDir& cache, const std::string& name, const std::string& target) {
    cache.write("sorvane-saves/" + name, "SORVANE-SAVE 2\n" + std::to_string(target.size()) + ":" + target +
                                             "\n8 8\nold textNEW TEXT");
}

// For a start that waits for its put-back to the end however long it takes (tests wait for
// events, not for stretches of time): `AskingThread::ScopedGiveUp toTheEnd(noCallHeld)`.
int noCallHeld() {
    return 0;
}

std::string putBackNotice(const std::string& doc) {
    return sp::ansi("前回、ファイル「") + sp::fromUtf8(doc) + sp::ansi("」の保存が途中で終わりました。") +
           "\r\n" + sp::ansi("保存前の内容に戻しました。");
}

// A window program settles the saves an earlier run cut short before anything reads its files,
// and tells of them once a window of it is on the screen: a dialog too, as some programs' forms
// are, and the box a stop before the first window shows.
TEST(Startup, WhatIsToldOfACutShortSaveWaitsForTheFirstWindowADialogIncluded) {
    const sorvane::testing::TempDir dir;
    const ScopedEnv cache("XDG_CACHE_HOME", dir.path().c_str());
    // The save ended after its first three bytes.
    const std::string doc = dir.write("doc.txt", "NEW text");
    sp::userCacheFolder("sorvane-saves");
    plantCopy(dir, "save-aaaaaaaaaaaa.copy", doc);
    sp::ScriptedDialogs dialogs;
    const sp::ScopedDialogService scripted(dialogs);

    {
        const sp::AskingThread::ScopedGiveUp toTheEnd(noCallHeld);
        sp::settleInterruptedSaves();
    }
    EXPECT_EQ(sorvane::testing::readFile(doc), "old text");
    sp::showHeldNoticesOnceAWindowShows();
    QWidget tip(nullptr, Qt::ToolTip);  // a tool tip is no window of the program
    tip.resize(40, 20);
    showPainted(tip);
    EXPECT_TRUE(dialogs.messages().empty());

    QDialog form;
    form.show();
    ASSERT_TRUE(sorvane::testing::waitUntil([&] { return !dialogs.messages().empty(); }, "the box"));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].kind, sp::MessageKind::Warning);
    EXPECT_EQ(dialogs.messages()[0].items, std::vector<std::string>{putBackNotice(doc)});
    QWidget second;
    showPainted(second);
    EXPECT_EQ(dialogs.messages().size(), 1u) << "told once";
}

// However many copies a start settles, it tells of them in one box.
TEST(Startup, EveryNoticeOfAStartGoesInOneBox) {
    const sorvane::testing::TempDir dir;
    const ScopedEnv cache("XDG_CACHE_HOME", dir.path().c_str());
    sp::userCacheFolder("sorvane-saves");
    // Two thousand files written since their saves were cut short: each copy's old content is
    // kept and told of.
    for (int i = 0; i < 2000; ++i) {
        const std::string doc = dir.write("docs/doc" + std::to_string(i) + ".txt", "written since");
        plantCopy(dir, "save-" + std::to_string(i) + ".copy", doc);
    }
    sp::ScriptedDialogs dialogs;
    const sp::ScopedDialogService scripted(dialogs);
    {
        const sp::AskingThread::ScopedGiveUp toTheEnd(noCallHeld);
        sp::settleInterruptedSaves();
    }
    sp::showHeldNoticesOnceAWindowShows();
    QWidget window;
    window.show();
    ASSERT_TRUE(sorvane::testing::waitUntil([&] { return !dialogs.messages().empty(); }, "the box"));
    QCoreApplication::processEvents();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    const std::vector<std::string>& items = dialogs.messages()[0].items;
    EXPECT_EQ(items.size(), 1000u) << "a thousand a start";
    EXPECT_NE(items.front().find(sp::ansi("ファイルはその後書き換えられているため、そのままにしました。")),
              std::string::npos);
    EXPECT_TRUE(sp::takeHeldNotices().empty());
}

// A copy whose file lies on a file system that stops answering (a share whose server is gone, a
// mount whose daemon is stopped): the start goes on without the put-back once its bound passes
// (here: once the put-back is held), the window paints, and nothing is written after that. The
// copy stays as it was, and a later start, the file system answering, settles it.
TEST(Startup, APutBackHeldByAFileSystemThatStopsAnsweringHoldsNoWindow) {
    const sorvane::testing::TempDir dir;
    const ScopedEnv cache("XDG_CACHE_HOME", dir.path().c_str());
    const std::string doc = dir.write("share/doc.txt", "NEW text");  // cut short after three bytes
    sp::userCacheFolder("sorvane-saves");
    plantCopy(dir, "save-aaaaaaaaaaaa.copy", doc);
    const std::string copy = dir.file("sorvane-saves/save-aaaaaaaaaaaa.copy");
    const std::string copyBytes = sorvane::testing::readFile(copy);
    sp::ScriptedDialogs dialogs;
    const sp::ScopedDialogService scripted(dialogs);
    {
        sorvane::testing::StalledPaths stalled({dir.file("share")});
        {
            const sp::AskingThread::ScopedGiveUp giveUp([&] { return stalled.held(); });
            sp::settleInterruptedSaves();
        }
        EXPECT_EQ(stalled.waiting(), 1);
        EXPECT_TRUE(sp::interruptedSavesSettling());
        sp::showHeldNoticesOnceAWindowShows();
        QWidget window;
        showPainted(window);
        EXPECT_EQ(stalled.windowThreadCalls(), std::vector<std::string>{});
        // The file system answers: the put-back, which had read nothing yet, ends without a write.
        stalled.release();
        ASSERT_TRUE(sorvane::testing::waitUntil([] { return !sp::interruptedSavesSettling(); },
                                                "the put-back to end"));
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(sorvane::testing::readFile(doc), "NEW text");
    EXPECT_EQ(sorvane::testing::readFile(copy), copyBytes);
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_TRUE(sp::takeHeldNotices().empty());

    {
        const sp::AskingThread::ScopedGiveUp toTheEnd(noCallHeld);
        sp::settleInterruptedSaves();
    }
    EXPECT_EQ(sorvane::testing::readFile(doc), "old text");
    EXPECT_FALSE(std::filesystem::exists(copy));
    EXPECT_EQ(sp::takeHeldNotices(), std::vector<std::string>{putBackNotice(doc)});
}

// What a put-back that outlived its start still tells, for the copy it had in hand: a box of its
// own once the first window's box is past; nothing once the application has ended, and then the
// copy stays and a later start tells it, once.
TEST(Startup, WhatAPutBackTellsAfterTheStartWentOnIsToldOrLeftToALaterStart) {
    for (const bool applicationEnded : {false, true}) {
        SCOPED_TRACE(applicationEnded ? "the application ended first" : "a window has painted");
        const sorvane::testing::TempDir dir;
        const ScopedEnv cache("XDG_CACHE_HOME", dir.path().c_str());
        const std::string doc = dir.write("share/doc.txt", "written since");
        sp::userCacheFolder("sorvane-saves");
        plantCopy(dir, "save-aaaaaaaaaaaa.copy", doc);
        const std::string copy = dir.file("sorvane-saves/save-aaaaaaaaaaaa.copy");
        const std::string kept = dir.file("sorvane-saves/save-aaaaaaaaaaaa.kept");
        const std::string keptNotice =
            sp::ansi("前回、ファイル「") + sp::fromUtf8(doc) + sp::ansi("」の保存が途中で終わりました。") +
            "\r\n" + sp::ansi("ファイルはその後書き換えられているため、そのままにしました。") + "\r\n" +
            sp::ansi("保存前の内容は「") + sp::fromUtf8(kept) +
            sp::ansi("」に残してあります。不要なら削除してかまいません。");
        sp::ScriptedDialogs dialogs;
        const sp::ScopedDialogService scripted(dialogs);
        sp::showHeldNoticesOnceAWindowShows();
        QWidget window;
        {
            sorvane::testing::StalledPaths stalled({dir.file("share")});
            {
                const sp::AskingThread::ScopedGiveUp giveUp([&] { return stalled.held(); });
                sp::settleInterruptedSaves();
            }
            showPainted(window);
            EXPECT_TRUE(dialogs.messages().empty()) << "nothing to tell yet";
            if (applicationEnded) sp::endInterruptedSavesHandOver();
            stalled.release();
            ASSERT_TRUE(sorvane::testing::waitUntil([] { return !sp::interruptedSavesSettling(); },
                                                    "the put-back to end"));
        }
        // The file is not written, whatever comes: the copy's old content is kept beside it.
        EXPECT_EQ(sorvane::testing::readFile(doc), "written since");
        EXPECT_EQ(sorvane::testing::readFile(kept), "old text");
        if (!applicationEnded) {
            ASSERT_TRUE(sorvane::testing::waitUntil([&] { return !dialogs.messages().empty(); }, "the box"));
            ASSERT_EQ(dialogs.messages().size(), 1u);
            EXPECT_EQ(dialogs.messages()[0].items, std::vector<std::string>{keptNotice});
            EXPECT_FALSE(std::filesystem::exists(copy));
        } else {
            QCoreApplication::processEvents();
            EXPECT_TRUE(dialogs.messages().empty());
            EXPECT_TRUE(sp::takeHeldNotices().empty());
            EXPECT_TRUE(std::filesystem::exists(copy));
            {
                const sp::AskingThread::ScopedGiveUp toTheEnd(noCallHeld);
                sp::settleInterruptedSaves();
            }
            EXPECT_EQ(sp::takeHeldNotices(), std::vector<std::string>{keptNotice});
            EXPECT_EQ(sorvane::testing::readFile(kept), "old text");
            EXPECT_FALSE(std::filesystem::exists(copy));
        }
    }
}

TEST(Startup, HeldNoticesGoToTheTerminalWhereNoDisplayCanBeOpened) {
    const struct {
        const char *qpa, *display, *wayland;
        bool opens;
    } cases[] = {
        {nullptr, ":0", nullptr, true},
        {"xcb", ":0", nullptr, true},
        {"xcb", nullptr, nullptr, false},
        {"xcb", nullptr, "wayland-0", false},  // Qt asked for X, and there is none
        {nullptr, nullptr, "wayland-0", true},
        {"wayland", nullptr, nullptr, false},
        {nullptr, nullptr, nullptr, false},
        {"offscreen", nullptr, nullptr, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sp::displayToOpen(c.qpa, c.display, c.wayland), c.opens)
            << (c.qpa ? c.qpa : "-") << " " << (c.display ? c.display : "-") << " "
            << (c.wayland ? c.wayland : "-");
    }
    sp::holdNotice(sp::ansi("保存前の内容に戻しました。"));
    ::testing::internal::CaptureStderr();
    sp::tellHeldNoticesOnStandardError();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              sp::toConsole(sp::ansi("保存前の内容に戻しました。")) + "\n");
    EXPECT_TRUE(sp::takeHeldNotices().empty());
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const sorvane::testing::OffscreenPlatform platform(argc, argv);
    // The start settles the copies of cut-short saves in the user's cache: an empty one here.
    const sorvane::testing::TempDir cache;
    ::setenv("XDG_CACHE_HOME", cache.path().c_str(), 1);
    ::setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --lang=", 1);
    ::unsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    sp::StartOptions options;
    options.title = sp::ansi("起動テスト");
    options.webView = true;
    const auto app = sp::initApplication(argc, argv, options);
    return RUN_ALL_TESTS();
}

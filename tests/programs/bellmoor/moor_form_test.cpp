// Bellmoor's window from a program folder in a temporary folder: start-up with its switches and
// stops, and the download-unpack-view road against a server on 127.0.0.1 serving archives the
// test builds, with the recording starter and scripted dialogs. Last, Bellmoor whole as a process
// of its own (offscreen): local addresses that name no file, and its end once its window closes.

#include "programs/bellmoor/moor_form.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <thread>

#include "controls/button/pl_button.h"
#include "editor/ed09_main.h"
#include "lib/cmn/ap00_cmn.h"
#include "lib/cmn/numbers.h"
#include "lib/cmn/zu_parts.h"
#include "platform/app/application.h"
#include "platform/app/screens.h"
#include "platform/app/scripted_dialogs.h"
#include "platform/core/cp932.h"
#include "platform/core/errors.h"
#include "platform/core/notice.h"
#include "platform/fs/files.h"
#include "platform/fs/program.h"
#include "platform/gui/statusline.h"
#include "platform/gui/window_menu.h"
#include "platform/process/recording_backend.h"
#include "platform/settings/ini_file.h"
#include "platform/web/web_view.h"
#include "tests/support/build_tree.h"
#include "tests/support/layout_check.h"
#include "tests/support/program_window.h"
#include "tests/support/readme_maker.h"
#include "tests/support/scoped_env.h"
#include "tests/support/wait_until.h"

namespace sorvane::bellmoor {
namespace {

using platform::ansi;
using sorvane::testing::readFile;

constexpr int kWaitMs = 10'000;

struct Entry {
    std::string name;
    std::string data;
};

// A ZIP archive in memory.
std::string buildArchive(const sorvane::testing::TempDir& tmp, const std::vector<Entry>& entries) {
    const std::string path = tmp.file("build.zip");
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    for (const Entry& e : entries) {
        zip_source_t* source = zip_source_buffer(archive, e.data.data(), e.data.size(), 0);
        if (zip_file_add(archive, e.name.c_str(), source, ZIP_FL_ENC_RAW) < 0) zip_source_free(source);
    }
    zip_close(archive);
    return readFile(path);
}

// An archive at `path` whose one entry `name` holds `size` zero bytes, stored: the file is sparse,
// its data a hole, so 300 MB cost no disk and no time.
void writeZerosArchive(const std::string& path, const std::string& name, std::uint32_t size) {
    const auto u16 = [](std::uint32_t v) {
        return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
    };
    const auto u32 = [&](std::uint32_t v) { return u16(v & 0xFFFF) + u16(v >> 16); };
    // The CRC of `size` zeros, from that of 1 MB doubled and added up (zlib's crc32_combine).
    const std::string megabyte(1 << 20, '\0');
    uLong block =
        crc32(0, reinterpret_cast<const Bytef*>(megabyte.data()), static_cast<uInt>(megabyte.size()));
    uLong crc = crc32(0, nullptr, 0);
    for (std::uint32_t blocks = size >> 20, length = 1 << 20; blocks != 0; blocks >>= 1) {
        if (blocks & 1) crc = crc32_combine(crc, block, static_cast<z_off_t>(length));
        block = crc32_combine(block, block, static_cast<z_off_t>(length));
        length *= 2;
    }
    ASSERT_EQ(size % (1 << 20), 0u);
    const std::string common = u16(0) + u16(0) + u16(0) + u16(0x21) + u32(static_cast<std::uint32_t>(crc)) +
                               u32(size) + u32(size) + u16(static_cast<std::uint32_t>(name.size())) + u16(0);
    const std::string local = "PK\x03\x04" + u16(10) + common + name;
    const std::string central =
        "PK\x01\x02" + u16(10) + u16(10) + common + u16(0) + u16(0) + u16(0) + u32(0) + u32(0) + name;
    const std::uint32_t centralAt = static_cast<std::uint32_t>(local.size()) + size;
    const std::string end = "PK\x05\x06" + u16(0) + u16(0) + u16(1) + u16(1) +
                            u32(static_cast<std::uint32_t>(central.size())) + u32(centralAt) + u16(0);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::pwrite(fd, local.data(), local.size(), 0), static_cast<ssize_t>(local.size()));
    const std::string tail = central + end;
    EXPECT_EQ(::pwrite(fd, tail.data(), tail.size(), centralAt), static_cast<ssize_t>(tail.size()));
    ::close(fd);
}

class BellmoorWindow : public sorvane::testing::ProgramWindow<TApForm1> {
protected:
    BellmoorWindow() {
        dir_.mkdir("dl");
        dir_.mkdir("tmp");
        viewer_ = dir_.write("viewer", "");
        writeIni("");
        platform::setCurrentFolder(dir_.path());
    }
    ~BellmoorWindow() override {
        release_ = true;
        form_.reset();
        if (serverThread_.joinable()) {
            server_.stop();
            serverThread_.join();
        }
    }

    void writeIni(const std::string& urlZip, const std::string& extra = {}, const std::string& bkView = {}) {
        dir_.write("bin/ini/Bellmoor.ini",
                   "[Bellmoor]\r\nDirZip=" + dir_.file("dl") + "\r\nUrlZip=" + urlZip +
                       "\r\nBkView=" + (bkView.empty() ? viewer_ : bkView) +
                       "\r\nDirTmp=" + dir_.file("tmp") + "\r\nFormTop=20\r\nFormLeft=30\r\n" + extra);
    }

    TApForm1& start(const std::vector<std::string>& args = {}, const std::string& name = "Bellmoor") {
        return startProgram(name, args);
    }

    // Starts the server on 127.0.0.1; returns its base address.
    std::string serve() {
        server_.set_keep_alive_max_count(1);  // no idle connection holds up the server's stop
        const int port = server_.bind_to_any_port("127.0.0.1");
        serverThread_ = std::thread([this] { server_.listen_after_bind(); });
        return "http://127.0.0.1:" + std::to_string(port);
    }

    // Loads `url` and waits until it is shown.
    void load(TApForm1& form, const std::string& url) {
        form.Timer1.cancel();  // the start address would load the page again, later, under load
        QSignalSpy complete(form.WebBrowser1, &platform::WebView::documentComplete);
        form.WebBrowser1->navigate(url);
        ASSERT_TRUE(complete.wait(kWaitMs));
    }

    void clickLink(TApForm1& form, int index) {
        form.WebBrowser1->engineView()->page()->runJavaScript(
            QStringLiteral("document.links[%1].click();").arg(index));
    }

    std::string viewer_;
    httplib::Server server_;
    std::thread serverThread_;
    std::atomic<bool> release_ = false;  // lets a held answer finish
};

TEST_F(BellmoorWindow, EveryCaptionIsReadableOnSmallAndLargeScreens) {
    dir_.write("work/page.html", "<html/>");
    for (const QSize screen : {QSize(1024, 768), QSize(1600, 1200)}) {  // characters 13 and 20 high
        useScreen(screen.width(), screen.height());
        TApForm1& form = start({dir_.file("work/page.html")});
        form.show();
        EXPECT_EQ(sorvane::testing::unreadableControls(form), std::vector<std::string>{}) << screen.height();
    }
}

TEST_F(BellmoorWindow, StartsWithItsLayoutMenuAndSwitches) {
    dir_.write("work/page.html", "<html/>");
    TApForm1& form = start({dir_.file("work/page.html"), "-Width100", "-Top7", "-Posright"});

    EXPECT_TRUE(dialogs_.messages().empty());
    EXPECT_EQ(lib::ap00Cmn.nameProg, "Bellmoor");
    EXPECT_EQ(lib::ap00Cmn.edMode, 4);
    EXPECT_EQ(platform::fromQString(form.windowTitle()), "Bellmoor-page.html");
    EXPECT_EQ(platform::Application::instance()->title(), "Bellmoor-page.html");
    EXPECT_EQ(form.start.address, dir_.file("work/page.html"));
    EXPECT_EQ(form.DirZip, dir_.file("dl"));
    // Class 3 on a 768-pixel screen: buttons 60 x 18; the width is raised to 6 x 60 + 30.
    EXPECT_EQ(form.width(), 390);
    EXPECT_EQ(form.pos(), QPoint(30, 7));  // "-Pos" compares exactly: "right" is no "Right"
    EXPECT_EQ(form.btnPre->geometry(), QRect(390 - 3 * 65 - 5, 5, 60, 18));
    EXPECT_EQ(form.btnEnd->geometry(), QRect(390 - 65 - 5, 5, 60, 18));
    EXPECT_EQ(form.edtUrl->geometry().right() + 1, form.btnPre->x() - 5);
    EXPECT_FALSE(form.btnPre->isHidden());

    const platform::WindowMenu& menu = *form.SystemMenu;
    EXPECT_EQ(menu.itemIds(), (std::vector<int>{105, 0, 101, 100, 0}));
    EXPECT_TRUE(menu.isRemoved(platform::StandardCommand::Maximize));
    form.SystemMenu->dispatch(platform::syscmd::kMenuBar);
    EXPECT_EQ(menu.itemIds(), (std::vector<int>{106, 105, 0, 101, 100, 0}));
    EXPECT_EQ(menu.itemText(106), ansi("MENU後退"));
    EXPECT_TRUE(form.ActionMainMenuBar1->isVisibleTo(&form));

    form.move(40, 50);
    form.btnIniStop->Click();
    const platform::IniFile ini(dir_.file("bin/ini/Bellmoor.ini"));
    EXPECT_EQ(ini.readInteger("Bellmoor", "FormLeft", 0), 40);
    EXPECT_EQ(ini.readInteger("Bellmoor", "FormWidth", 0), 390);
    EXPECT_EQ(ini.readString("Bellmoor", "BkView", ""), viewer_);

    // An archive address as the first argument hides the buttons; "-Pos" "Left" puts it at 0, 0.
    TApForm1& zip = start({"http://127.0.0.1:9/x/book.zip", "-PosLeft"});
    EXPECT_EQ(zip.start.mode, StartMode::ArchiveUrl);
    EXPECT_TRUE(zip.btnPre->isHidden());
    EXPECT_EQ(zip.pos(), QPoint(0, 0));
    EXPECT_EQ(platform::fromQString(zip.edtUrl->text()), "http://127.0.0.1:9/x/book.zip");

    // A size switch that is no number is named, and the ini value stands.
    std::vector<std::string> notices;
    {
        const platform::ScopedNoticeSink sink(
            [&notices](const std::string& text) { notices.push_back(text); });
        lib::ForgetReportedSwitches();
        TApForm1& wide = start({"-Widthwide"});
        EXPECT_EQ(wide.width(), 390);  // FormWidth as saved above
    }
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("-Width"), std::string::npos);

    // Under another name the program keeps that name for its ini file, without title or text.
    dir_.write("bin/ini/Reader.ini", "[Reader]\r\nDirZip=" + dir_.file("dl") + "\r\n");
    start({}, "Reader");
    EXPECT_EQ(lib::ap00Cmn.pathIni, dir_.file("bin/ini/Reader.ini"));
    EXPECT_EQ(lib::ap00Cmn.titleProg, "");
    EXPECT_EQ(lib::ap00Cmn.edMode, 0);
}

TEST_F(BellmoorWindow, TheShippedIniTakesOverTheLibrarysArchiveLinksOnAFreshAccount) {
    dir_.write("bin/ini/Bellmoor.ini",
               readFile(std::string(sorvane::testing::sourceDir()) + "/runtime/ini/Bellmoor.ini"));
    const std::string quirview = dir_.write("bin/Quirview", "");
    const sorvane::testing::ScopedEnv cache("XDG_CACHE_HOME", dir_.file("cache"));
    TApForm1& form = start();
    EXPECT_TRUE(dialogs_.messages().empty());
    EXPECT_EQ(form.viewerProgram(), quirview);
    EXPECT_EQ(form.DirZip, dir_.file("cache/aozora"));
    for (const char* url : {"https://www.aozora.gr.jp/cards/000148/files/773_ruby_5968.zip",
                            "http://www.aozora.gr.jp/cards/000148/files/773_ruby_5968.zip"})
        EXPECT_TRUE(interceptsArchive(url, form.UrlZip)) << url;
}

TEST_F(BellmoorWindow, TheReadMeWindowLeavesTheProgramItsIdentity) {
    dir_.write("bin/zust/Bellmoor.zurm", ansi("Bellmoor ReadMe\r\n. 見出し\r\n本文\r\n"));
    // Made by the main block after the window, or (as it starts now) when first wanted.
    for (const bool onFirstUse : {false, true}) {
        SCOPED_TRACE(onFirstUse ? "made when first wanted" : "made after the window");
        TApForm1& form = start();
        const lib::AppGlobals before = lib::ap00Cmn;
        sorvane::testing::CountingReadmeMaker readme;
        if (onFirstUse) {
            form.setReadmeMaker(readme.maker());
            EXPECT_EQ(readme.made, 0);
            ASSERT_NE(form.readmeWindow(), nullptr);  // as the main block asks once the window painted
        } else {
            form.setReadmeWindow(readme.maker()());
        }
        EXPECT_EQ(lib::ap00Cmn.nameProg, "Bellmoor");
        EXPECT_EQ(lib::ap00Cmn.pathIni, before.pathIni);
        EXPECT_EQ(lib::ap00Cmn.aboutOwner, before.aboutOwner);
        EXPECT_EQ(lib::ap00Cmn.edMode, 4);

        form.SystemMenu->dispatch(platform::syscmd::kReadMe);
        form.SystemMenu->dispatch(platform::syscmd::kReadMe);
        EXPECT_EQ(readme.made, 1);
        EXPECT_EQ(form.readmeWindow(), readme.window.get());
        EXPECT_TRUE(readme.window->isVisible());
        EXPECT_EQ(lib::ap00Cmn.pathZust, dir_.file("bin/zust/Bellmoor.zurm"));
        readme.window->hide();
    }
}

TEST_F(BellmoorWindow, ArchiveLinksAreFetchedUnpackedAndHandedToTheViewer) {
    const std::string book = buildArchive(dir_, {{ansi("本文.txt"), ansi("羅生門")},
                                                 {"a_pic.JPG", "jpeg"},
                                                 {"evil.exe", "MZ"},
                                                 {"site.url", "[InternetShortcut]"},
                                                 {"../escape.txt", "out"}});
    const std::string pictures = buildArchive(dir_, {{"only.jpg", "jpeg"}});
    server_.Get("/", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(
            "<html><body><a href=\"/books/book.zip\">1</a><a href=\"/other/book.zip\">2</a>"
            "<a href=\"/books/pics.zip\">3</a><a href=\"/books/missing.zip\">4</a></body></html>",
            "text/html");
    });
    server_.Get("/books/book.zip", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(book, "application/zip");
    });
    server_.Get("/other/book.zip", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(book, "application/zip");
    });
    server_.Get("/books/pics.zip", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(pictures, "application/zip");
    });
    const std::string base = serve();
    writeIni(base + "/BOOKS/");
    TApForm1& form = start({"-Url" + base + "/"});
    form.show();
    load(form, base + "/");
    QSignalSpy done(&form, &TApForm1::archiveDone);
    QSignalSpy refused(form.WebBrowser1, &platform::WebView::downloadRefused);

    clickLink(form, 0);
    ASSERT_TRUE(done.wait(kWaitMs));
    const std::string text = dir_.file("dl/book/本文.txt");
    EXPECT_EQ(done.last().at(1).value<std::string>(), platform::fromUtf8(text));
    ASSERT_EQ(starter_.starts.size(), 1u);
    EXPECT_EQ(starter_.starts[0].argv, (std::vector<std::string>{viewer_, platform::fromUtf8(text)}));
    EXPECT_EQ(readFile(dir_.file("dl/book.zip")), book);
    EXPECT_EQ(readFile(text), ansi("羅生門"));
    EXPECT_TRUE(platform::fileExists(dir_.file("dl/book/a_pic.JPG")));
    for (const char* never : {"dl/book/evil.exe", "dl/book/site.url", "dl/escape.txt"})
        EXPECT_FALSE(platform::fileExists(dir_.file(never))) << never;
    EXPECT_EQ(form.WebBrowser1->location(), base + "/");

    // Again: downloaded anew, the unpacked text kept as it is now.
    dir_.write("dl/book/本文.txt", "read");
    clickLink(form, 0);
    ASSERT_TRUE(done.wait(kWaitMs));
    EXPECT_EQ(readFile(text), "read");
    EXPECT_EQ(starter_.starts.size(), 2u);

    // Another site's archive is not taken over: the view lets it through and refuses the download.
    clickLink(form, 1);
    ASSERT_TRUE(refused.wait(kWaitMs));
    EXPECT_EQ(refused.last().at(0).value<std::string>(), base + "/other/book.zip");
    EXPECT_FALSE(platform::fileExists(dir_.file("dl/other")));

    // Pictures only: unpacked, no viewer.
    clickLink(form, 2);
    ASSERT_TRUE(done.wait(kWaitMs));
    EXPECT_EQ(done.last().at(1).value<std::string>(), "");
    EXPECT_TRUE(platform::fileExists(dir_.file("dl/pics/only.jpg")));
    EXPECT_EQ(starter_.starts.size(), 2u);

    // A failed download is reported in Japanese, with the status.
    const std::size_t before = dialogs_.messages().size();
    clickLink(form, 3);
    ASSERT_TRUE(done.wait(kWaitMs));
    ASSERT_EQ(dialogs_.messages().size(), before + 1);
    const std::string message = dialogs_.messages().back().text;
    EXPECT_NE(message.find(ansi("ZIP ファイルをダウンロードできませんでした")), std::string::npos);
    EXPECT_NE(message.find(ansi("（HTTP 404）")), std::string::npos) << message;
    EXPECT_FALSE(platform::fileExists(dir_.file("dl/missing.zip")));
}

TEST_F(BellmoorWindow, EveryFailureOfTheRoadIsToldOnceAndASlowArchiveShowsItsProgress) {
    const std::string book = buildArchive(dir_, {{"a.txt", "a"}});
    const std::string pictures = buildArchive(dir_, {{"only.jpg", "jpeg"}});
    server_.Get("/", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(
            "<html><body><a href=\"/notzip.zip\">0</a><a href=\"/empty.zip\">1</a>"
            "<a href=\"/pics.zip\">2</a><a href=\"/slow.zip\">3</a><a href=\"/book.zip\">4</a>"
            "<a href=\"/again/book.zip\">5</a>"
            "</body></html>",
            "text/html");
    });
    server_.Get("/notzip.zip", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<html>moved</html>", "text/html");
    });
    server_.Get("/empty.zip", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("", "application/zip");
    });
    server_.Get("/pics.zip", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(pictures, "application/zip");
    });
    server_.Get(R"(/(again/)?book\.zip)", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(book, "application/zip");
    });
    // The first half at once, the rest when the test lets it go.
    server_.Get("/slow.zip", [&](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("application/zip", [&](std::size_t offset, httplib::DataSink& sink) {
            if (offset == 0) {
                sink.write(book.data(), book.size() / 2);
                return true;
            }
            while (!release_)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            sink.write(book.data() + offset, book.size() - offset);
            sink.done();
            return true;
        });
    });
    const std::string base = serve();
    TApForm1& form = start({"-Url" + base + "/"});
    form.show();
    load(form, base + "/");
    QSignalSpy done(&form, &TApForm1::archiveDone);

    const struct {
        int link;
        const char* message;
    } failures[] = {
        {0, "ZIP ファイルではないか、壊れています"},
        {1, "サーバーから何も届きませんでした"},
        {2, "ZIP ファイルにテキスト（.txt）がありません"},
    };
    for (const auto& f : failures) {
        const std::size_t before = dialogs_.messages().size();
        clickLink(form, f.link);
        ASSERT_TRUE(done.wait(kWaitMs)) << f.message;
        EXPECT_EQ(done.last().at(1).value<std::string>(), "");
        ASSERT_EQ(dialogs_.messages().size(), before + 1) << f.message;
        EXPECT_EQ(dialogs_.messages().back().kind, platform::MessageKind::Error);
        EXPECT_NE(dialogs_.messages().back().text.find(ansi(f.message)), std::string::npos) << f.message;
        EXPECT_EQ(form.WebBrowser1->location(), base + "/");  // the page stays
    }
    EXPECT_TRUE(starter_.starts.empty());

    // A slow archive: its progress is shown, and a second archive meanwhile is refused with a word.
    clickLink(form, 3);
    QTRY_VERIFY_WITH_TIMEOUT(
        platform::fromQString(form.StatusBar->simpleText()).find("KB") != std::string::npos &&
            form.StatusBar->isVisible(),
        kWaitMs);
    EXPECT_NE(platform::fromQString(form.StatusBar->simpleText()).find("slow.zip"), std::string::npos);
    const std::size_t before = dialogs_.messages().size();
    clickLink(form, 4);
    QTRY_COMPARE_WITH_TIMEOUT(dialogs_.messages().size(), before + 1, kWaitMs);
    EXPECT_EQ(dialogs_.messages().back().text.find(ansi("ZIP ファイルをダウンロード中です")), 0u);
    EXPECT_NE(dialogs_.messages().back().text.find(base + "/slow.zip"), std::string::npos);
    release_ = true;
    ASSERT_TRUE(done.wait(kWaitMs));
    EXPECT_EQ(done.last().at(1).value<std::string>(), platform::fromUtf8(dir_.file("dl/slow/a.txt")));
    EXPECT_FALSE(form.StatusBar->isVisible());
    ASSERT_EQ(starter_.starts.size(), 1u);

    // A viewer that cannot be started is named, with the text and the starter's reason.
    starter_.respond = [](const platform::RecordedStart&) {
        return platform::StartResult::failure(ansi("アクセスが拒否されました。"), EACCES,
                                              "Cannot start program: Permission denied");
    };
    clickLink(form, 5);
    ASSERT_TRUE(done.wait(kWaitMs));
    EXPECT_EQ(dialogs_.messages().back().text, ansi("ビュアーを起動できませんでした") + "\r\n" + viewer_ +
                                                   "\r\n" + starter_.starts.back().argv.back() + "\r\n" +
                                                   ansi("アクセスが拒否されました。"));
}

TEST_F(BellmoorWindow, StartedOnAnArchiveItGoesToTheViewerOrLeavesTheWindowUsable) {
    const std::string book = buildArchive(dir_, {{"a.txt", "a"}});
    server_.Get("/other/book.zip", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(book, "application/zip");
    });
    const std::string base = serve();
    // The viewer named through the program folder, as the shipped ini names it.
    const std::string viewer = dir_.write("bin/Quirview", "");
    writeIni("https://www.aozora.gr.jp/", {}, "[$PROGDIR$]/Quirview");
    // An archive of another site than UrlZip: asked for on the command line, it is fetched.
    TApForm1& form = start({base + "/other/book.zip"});
    QSignalSpy done(&form, &TApForm1::archiveDone);
    ASSERT_TRUE(done.wait(kWaitMs));
    EXPECT_TRUE(dialogs_.messages().empty());
    ASSERT_EQ(starter_.starts.size(), 1u);
    EXPECT_EQ(starter_.starts[0].argv,
              (std::vector<std::string>{viewer, platform::fromUtf8(dir_.file("dl/book/a.txt"))}));

    // A local archive goes the same road.
    const std::string local = dir_.write("work/Local.zip", book);
    TApForm1& fromDisk = start({local});
    QSignalSpy localDone(&fromDisk, &TApForm1::archiveDone);
    ASSERT_TRUE(localDone.wait(kWaitMs));
    ASSERT_EQ(starter_.starts.size(), 2u);
    EXPECT_EQ(starter_.starts[1].argv.back(), platform::fromUtf8(dir_.file("dl/Local/a.txt")));
    EXPECT_TRUE(fromDisk.btnPre->isHidden());

    // A failure says so and brings the tool bar back, so the window can be used.
    TApForm1& failed = start({base + "/missing/book.zip"});
    QSignalSpy failedDone(&failed, &TApForm1::archiveDone);
    ASSERT_TRUE(failedDone.wait(kWaitMs));
    ASSERT_EQ(dialogs_.messages().size(), 1u);
    EXPECT_NE(dialogs_.messages()[0].text.find(ansi("（HTTP 404）")), std::string::npos);
    EXPECT_FALSE(failed.btnPre->isHidden());
    EXPECT_FALSE(failed.btnEnd->isHidden());

    // No viewer to hand the text to: said at once.
    writeIni("", {}, "[$PROGDIR$]/NoSuchViewer");
    TApForm1& noViewer = start({local});
    QTRY_COMPARE_WITH_TIMEOUT(dialogs_.messages().size(), std::size_t{2}, kWaitMs);
    EXPECT_NE(dialogs_.messages()[1].text.find(ansi("ビュアーが見つかりません")), std::string::npos);
    EXPECT_FALSE(noViewer.btnPre->isHidden());
}

// An archive with no text to hand over says what became of its texts: each refused one with why
// (a text of 300 MB of zeros is over the 256 MB that may be unpacked), each one only in a
// sub-folder where it was unpacked. Nothing goes to the viewer.
TEST_F(BellmoorWindow, AnArchiveWithoutATextToHandOverSaysWhatBecameOfItsTexts) {
    const std::string big = dir_.file("work/big.zip");
    dir_.mkdir("work");
    writeZerosArchive(big, "big.txt", 300u << 20);
    const std::string deeper =
        dir_.write("work/deeper.zip", buildArchive(dir_, {{"sub/a.txt", "text"}, {"pic.jpg", "jpeg"}}));
    const struct {
        std::string archive;
        std::string told;
    } cases[] = {
        {big, "ZIP ファイルのテキスト（.txt）を展開できませんでした\r\n" + big +
                  "\r\nbig.txt：展開すると大きすぎます（展開できるのは合わせて 256 MB まで）。"},
        {deeper, "ZIP ファイルのテキスト（.txt）はフォルダの中にだけあります\r\n" + deeper +
                     "\r\nフォルダの中に展開したテキスト（ビュアーには渡していません）:\r\n" +
                     dir_.file("dl/deeper/sub/a.txt")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archive);
        const std::size_t before = dialogs_.messages().size();
        TApForm1& form = start({c.archive});
        QSignalSpy done(&form, &TApForm1::archiveDone);
        ASSERT_TRUE(done.wait(kWaitMs));
        EXPECT_EQ(done.last().at(1).value<std::string>(), "");
        ASSERT_EQ(dialogs_.messages().size(), before + 1);
        EXPECT_EQ(dialogs_.messages().back().kind, platform::MessageKind::Error);
        EXPECT_EQ(platform::toUtf8(dialogs_.messages().back().text), c.told);
    }
    EXPECT_FALSE(platform::fileExists(dir_.file("dl/big/big.txt")));
    EXPECT_EQ(readFile(dir_.file("dl/deeper/sub/a.txt")), "text");
    EXPECT_TRUE(starter_.starts.empty());
}

TEST_F(BellmoorWindow, NothingIsTakenOverWithoutAViewer) {
    const std::string book = buildArchive(dir_, {{"a.txt", "a"}});
    server_.Get("/", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<html><body><a href=\"/book.zip\">1</a></body></html>", "text/html");
    });
    server_.Get("/book.zip", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(book, "application/zip");
    });
    const std::string base = serve();
    TApForm1& form = start({"-BkView" + dir_.file("no-viewer")});
    form.show();
    load(form, base + "/");
    QSignalSpy refused(form.WebBrowser1, &platform::WebView::downloadRefused);
    clickLink(form, 0);
    ASSERT_TRUE(refused.wait(kWaitMs));
    EXPECT_FALSE(form.fetching());
    EXPECT_TRUE(starter_.starts.empty());
    EXPECT_FALSE(platform::fileExists(dir_.file("dl/book.zip")));
}

TEST_F(BellmoorWindow, ATreeTextDocumentIsFetchedOnceAndOpenedInQuirel) {
    const std::string head = "<html><head>";
    const std::string rest = "<title>doc</title></head><body>.1 heading</body></html>";
    const std::string doc = head + rest;
    std::atomic<bool> handedOn = false;
    server_.Get("/docs/read.zust", [&](const httplib::Request& req, httplib::Response& res) {
        if (req.get_header_value("User-Agent").starts_with("Sorvane")) {  // Bellmoor's own fetch
            res.set_content(doc, "text/html");
            return;
        }
        // The browser gets the head at once (the load commits: its address is the first title)
        // and the page's own title only once the document was fetched and handed on, so a second
        // title change meets no fetch still running.
        res.set_chunked_content_provider("text/html", [&](std::size_t offset, httplib::DataSink& sink) {
            if (offset == 0) {
                sink.write(head.data(), head.size());
                return true;
            }
            while (!handedOn && !release_)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            sink.write(rest.data(), rest.size());
            sink.done();
            return true;
        });
    });
    const std::string base = serve();
    TApForm1& form = start();
    form.show();
    QSignalSpy done(&form, &TApForm1::treeTextDone);
    QObject::connect(&form, &TApForm1::treeTextDone, [&] { handedOn = true; });
    QSignalSpy titles(form.WebBrowser1, &platform::WebView::titleChange);
    form.Timer1.cancel();  // the start address would load the page again, later, under load
    form.WebBrowser1->navigate(base + "/docs/read.zust");
    // The page's own title is the last title change of its load: a title change that fetched the
    // document again has started its fetch by then, which still runs or has ended.
    ASSERT_TRUE(sorvane::testing::waitUntil(
        [&] {
            return !done.isEmpty() && !titles.isEmpty() &&
                   titles.last().at(0).value<std::string>() == "doc" && !form.fetching();
        },
        "the page's own title shown, no fetch running"));
    ASSERT_EQ(done.size(), 1);
    const std::string path = done.last().at(0).value<std::string>();
    EXPECT_EQ(readFile(platform::toUtf8(path)), doc);
    EXPECT_EQ(path.rfind(platform::fromUtf8(dir_.file("tmp/")), 0), 0u) << path;
    ASSERT_EQ(starter_.starts.size(), 1u);
    EXPECT_EQ(starter_.starts[0].argv, (std::vector<std::string>{lib::ap00Cmn.dirProgD + "Quirel", path}));
    EXPECT_EQ(platform::fromQString(form.windowTitle()), "doc");
    EXPECT_EQ(platform::fromQString(form.edtUrl->text()), base + "/docs/read.zust");
}

// Last in the file: the orderly stop ends the event loop for good.
TEST_F(BellmoorWindow, StopsInOrderWithoutAUsableIniOrDownloadFolder) {
    dir_.write("bin/other.ini", "[Bellmoor]\r\nDirZip=" + dir_.file("dl") + "\r\n");
    dir_.write("work/other.txt", "");
    // "-Ini" is looked for in the program folder first.
    start({"-Iniother.ini"});
    EXPECT_EQ(lib::ap00Cmn.pathIni, dir_.file("bin/other.ini"));
    EXPECT_TRUE(dialogs_.messages().empty());

    const struct {
        std::vector<std::string> args;
        bool defaultIni;
        std::string message;
    } cases[] = {
        {{}, false, ansi("INI ファイルが見つかりません")},
        {{"-Iniwork/missing.ini"}, true, ansi("INI ファイルが不正です")},
        {{"-Iniwork/other.txt"}, true, ansi("INI ファイルが不正です")},
        {{"-DirZip" + dir_.file("no/dl")},
         true,
         ansi("DirZip指定の[ ") + dir_.file("no/dl") + ansi(" ]ディレクトリはありません") + "\r\n" +
             ansi("正しいディレクトリを指定してください") + "\r\n" + ansi("フォルダ「") + dir_.file("no/dl") +
             ansi("」を作成できません。") + "\r\n" + ansi("見つかりません。")},
        // No DirZip: the user's download folder, which cannot be made here, is named by its path.
        {{"-DirZip"},
         true,
         ansi("DirZip指定の[ ") + dir_.file("cache-file/aozora") + ansi(" ]ディレクトリはありません") +
             "\r\n" + ansi("正しいディレクトリを指定してください") + "\r\n" + ansi("フォルダ「") +
             dir_.file("cache-file/aozora/") + ansi("」を作成できません。") + "\r\n" +
             ansi("フォルダではありません（途中にファイルがあります）。")},
    };
    dir_.write("cache-file", "");
    const sorvane::testing::ScopedEnv cache("XDG_CACHE_HOME", dir_.file("cache-file").c_str());
    for (const auto& c : cases) {
        if (c.defaultIni)
            writeIni("");
        else
            platform::deleteFile(dir_.file("bin/ini/Bellmoor.ini"));
        const std::size_t before = dialogs_.messages().size();
        EXPECT_THROW(start(c.args), platform::SilentAbort) << c.message;
        ASSERT_EQ(dialogs_.messages().size(), before + 1);
        // The folder stands where the folder goes; the reason follows in Japanese.
        EXPECT_EQ(dialogs_.messages().back().text.substr(0, c.message.size()), c.message);
        if (!c.args.empty() && c.args[0].starts_with("-DirZip")) {
            EXPECT_EQ(dialogs_.messages().back().text, c.message);
        }
    }
}

// --- Bellmoor whole -----------------------------------------------------------------------------

// Bellmoor whole (bellmoor_whole_helper: its boxes answered by script and told on its standard
// output) as a process of its own, offscreen, from a program folder of its own. It dies with the
// test, and its process group (the web engine's processes) goes when the test is done with it.
class WholeBellmoor final {
public:
    WholeBellmoor(const sorvane::testing::TempDir& dir, const std::vector<std::string>& args) {
        const std::string bin = dir.file("bin/");
        if (::access((bin + "Bellmoor").c_str(), F_OK) != 0) {
            dir.mkdir("bin");
            EXPECT_EQ(::symlink(sorvane::testing::builtFile(SORVANE_BELLMOOR_WHOLE_HELPER).c_str(),
                                (bin + "Bellmoor").c_str()),
                      0);
            dir.write("bin/ini/Bellmoor.ini", "[Bellmoor]\r\nDirZip=" + dir.mkdir("dl") + "\r\n");
        }
        std::vector<std::string> argv{bin + "Bellmoor"};
        argv.insert(argv.end(), args.begin(), args.end());
        // The caller's environment (sanitizer and engine settings among it), with a home, a
        // platform and no display of the test's own.
        const std::string home = dir.mkdir("home");
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry = *e;
            const std::string name = entry.substr(0, entry.find('='));
            if (name != "DISPLAY" && name != "WAYLAND_DISPLAY" && name != "QT_QPA_PLATFORM" &&
                name != "HOME" && name.rfind("XDG_", 0) != 0 && name != "TMPDIR")
                env.push_back(entry);
        }
        for (const std::string& entry : std::vector<std::string>{
                 "QT_QPA_PLATFORM=offscreen", "DISPLAY=", "WAYLAND_DISPLAY=", "HOME=" + home,
                 "XDG_CACHE_HOME=" + home + ".cache", "XDG_CONFIG_HOME=" + home + ".config",
                 "XDG_DATA_HOME=" + home + ".local", "XDG_RUNTIME_DIR=" + dir.mkdir("run"),
                 "TMPDIR=" + dir.mkdir("tmp")})
            env.push_back(entry);
        ::chmod(dir.file("run").c_str(), 0700);

        std::vector<char*> argp;
        for (std::string& a : argv)
            argp.push_back(a.data());
        argp.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        int in[2];
        int out[2];
        EXPECT_EQ(::pipe2(in, O_CLOEXEC), 0);
        EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
        const pid_t parent = ::getpid();
        pid_t child = ::fork();
        if (child == 0) {
            // Only calls a forked child of a threaded process may make.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent) ::_exit(126);
            ::setpgid(0, 0);
            ::dup2(in[0], STDIN_FILENO);
            ::dup2(out[1], STDOUT_FILENO);
            ::execve(argp[0], argp.data(), envp.data());
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        pid_ = child;
        input_ = in[1];
        output_ = out[0];
        if (pid_ > 0) {
            ::setpgid(pid_, pid_);
            pidfd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
        }
    }
    ~WholeBellmoor() {
        if (pid_ > 0) {
            ::kill(-pid_, SIGKILL);
            if (!reaped_) ::waitpid(pid_, nullptr, 0);
        }
        for (const int fd : {input_, output_, pidfd_})
            if (fd >= 0) ::close(fd);
    }
    WholeBellmoor(const WholeBellmoor&) = delete;
    WholeBellmoor& operator=(const WholeBellmoor&) = delete;

    // The next line it tells, without its "\n"; nothing when it ends first or tells nothing for
    // `wait` (a start under load is slow: the callers give it long).
    std::optional<std::string> nextLine(std::chrono::milliseconds wait = std::chrono::seconds(60)) {
        const auto until = std::chrono::steady_clock::now() + wait;
        for (;;) {
            if (const std::size_t end = buffer_.find('\n'); end != std::string::npos) {
                std::string line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            pollfd readable{output_, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&readable, 1, static_cast<int>(left.count())) <= 0)
                return std::nullopt;
            char chunk[4096];
            const ssize_t got = ::read(output_, chunk, sizeof chunk);
            if (got <= 0) return std::nullopt;
            buffer_.append(chunk, static_cast<std::size_t>(got));
        }
    }

    // Closes its window (the helper reads a line); true once it says it has.
    bool closeWindow() {
        if (::write(input_, "\n", 1) != 1) return false;
        return nextLine() == std::optional<std::string>("closed");
    }

    // Whether the process ends within `bound` (its end is waited for, not polled); its exit code.
    bool endsWithin(std::chrono::milliseconds bound, int* code) {
        pollfd ended{pidfd_, POLLIN, 0};
        if (pidfd_ < 0 || ::poll(&ended, 1, static_cast<int>(bound.count())) != 1) return false;
        int status = 0;
        reaped_ = ::waitpid(pid_, &status, 0) == pid_;
        *code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return reaped_;
    }

private:
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    int pidfd_ = -1;
    bool reaped_ = false;
    std::string buffer_;
};

// A local address that names no file (a FIFO, a folder) is refused before the engine opens it,
// with a box that names it and why; and the process ends within 2 s of its window closing, also
// while the engine waits in open() on a FIFO a page names as its picture (that open would hold
// the engine's end for good).
TEST(BellmoorWhole, RefusesAnAddressThatIsNoFileAndEndsWhenItsWindowCloses) {
    const sorvane::testing::TempDir dir;
    const std::string fifo = dir.file("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = dir.mkdir("folder");
    QImage dot(1, 1, QImage::Format_RGB32);
    dot.fill(Qt::red);
    ASSERT_TRUE(dot.save(QString::fromStdString(dir.file("dot.png")), "PNG"));
    // The page's first picture says by its arrival that the engine is under way with the page; the
    // second one, from the FIFO, is asked for with it.
    const std::string page = dir.write("page.html",
                                       "<html><head><title>loading</title></head><body>"
                                       "<img src=\"dot.png\" onload=\"document.title='waiting'\">"
                                       "<img src=\"pipe\"></body></html>");
    const std::string named = folder.substr(0, folder.size() - 1);
    const struct {
        std::string address;
        std::string told;  // the line that says the address is dealt with
    } cases[] = {
        {fifo, "box ファイル「" + fifo + "」を開けません。|この種類の項目は扱えません（パイプや装置など）。"},
        {named, "box ファイル「" + named + "」を開けません。|ファイルではなくフォルダです。"},
        {"file://" + page, "title waiting"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        WholeBellmoor bellmoor(dir, {"-Url" + c.address});
        ASSERT_EQ(bellmoor.nextLine(), std::optional<std::string>("shown"));
        std::optional<std::string> line = bellmoor.nextLine();
        while (line && line->rfind("title ", 0) == 0 && *line != c.told)
            line = bellmoor.nextLine();
        EXPECT_EQ(line, std::optional<std::string>(c.told));
        ASSERT_TRUE(bellmoor.closeWindow());
        int code = -1;
        EXPECT_TRUE(bellmoor.endsWithin(std::chrono::seconds(2), &code));
        EXPECT_EQ(code, 0);
    }
}

}  // namespace
}  // namespace sorvane::bellmoor

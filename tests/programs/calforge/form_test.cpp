// Calforge's window started from a program folder in a temporary folder: start-up and its
// stops, layout and captions, the season field, the window menu and menu bar, and "作成" through
// scripted dialogs.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <memory>

#include "controls/about/zut_about.h"
#include "controls/button/pl_button.h"
#include "lib/cmn/about.h"
#include "lib/cmn/ap00_cmn.h"
#include "lib/cmn/zu_parts.h"
#include "platform/app/application.h"
#include "platform/app/screens.h"
#include "platform/app/scripted_dialogs.h"
#include "platform/core/cp932.h"
#include "platform/core/datetime.h"
#include "platform/core/errors.h"
#include "platform/fs/files.h"
#include "platform/fs/program.h"
#include "platform/fs/write_faults.h"
#include "platform/gui/panel.h"
#include "platform/gui/statusline.h"
#include "platform/gui/window_menu.h"
#include "platform/media/picture_view.h"
#include "platform/process/process_backend.h"
#include "platform/process/recording_backend.h"
#include "programs/calforge/ap03_main.h"
#include "programs/calforge/r_edit.h"
#include "tests/platform/media/test_pictures.h"
#include "tests/support/japanese_text.h"
#include "tests/support/layout_check.h"
#include "tests/support/program_window.h"

namespace sorvane::calforge {
namespace {

using platform::ansi;
using platform::qs;

// An empty Title leaves the window's own caption (季報の作成 in the first test). The default picture
// entry leads to the param/pic.jpg the fixture writes, so a plain start has a picture.
std::string iniText(const std::string& title = {},
                    const std::string& picture = "[$PROGDIR$]/../param/pic.jpg") {
    return "[Calforge]\r\nTitle=" + title + "\r\nImageJpg=" + picture + "\r\n";
}

class CalforgeWindow : public sorvane::testing::ProgramWindow<TAp03Form1> {
protected:
    CalforgeWindow() {
        // The fixed clock makes today's season a known one: 12 June 2009 falls in season 4 of
        // 2009, which the first test expects.
        fixClock(platform::EncodeDateTime(2009, 6, 12, 9, 0, 0));
        // The tests below rewrite and delete this same file as bin/ini/Calforge.ini.
        write("ini/Calforge.ini", iniText());
        // The picture is two halves, 40 × 60, so the first test can check that the picture read is
        // this one.
        dir_.write("param/pic.jpg",
                   platform::testing::encodeJpeg(platform::testing::twoHalves(40, 60, Qt::red, Qt::blue)));
        // "-Ini" names are resolved from the current folder, as the last test shows, so this is
        // the test folder unless a test moves it.
        platform::setCurrentFolder(dir_.path());
    }

    // Starts the window as Calforge in bin/ with `args` after argument 0.
    TAp03Form1& start(const std::vector<std::string>& args = {}) { return startProgram("Calforge", args); }

    static void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(5, 5)); }

    // Selecting first makes the keys replace the whole text, as a user typing over the field;
    // without it they would be inserted at the cursor.
    static void type(QLineEdit* edit, const char* keys) {
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(keys));
    }
};

TEST_F(CalforgeWindow, OpensWithItsControlsCaptionsAndTodaysSeason) {
    TAp03Form1& form = start();
    EXPECT_TRUE(dialogs_.messages().empty());
    form.show();
    EXPECT_EQ(sorvane::testing::unreadableControls(form), std::vector<std::string>{});
    EXPECT_EQ(platform::fromQString(form.windowTitle()), ansi("季報の作成"));
    // The application's title follows the window's.
    EXPECT_EQ(platform::Application::instance()->title(), ansi("季報の作成"));

    const struct {
        QLabel* label;
        const char* caption;
    } labels[] = {{form.lblYear, "年"},
                  {form.lblKi, "季"},
                  {form.lblFileSkl, "SKL ファイル"},
                  {form.lblFileZust, "ZUST ファイル"}};
    for (const auto& l : labels)
        EXPECT_EQ(platform::fromQString(l.label->text()), ansi(l.caption)) << l.caption;
    const struct {
        controls::TplButton* button;
        const char* caption;
        QRect geometry;
    } buttons[] = {{form.btnSave, "作成", {200, 3, 60, 18}},
                   {form.btn07, "終了", {265, 3, 60, 18}},
                   {form.btnHelp, "ヘルプ", {330, 3, 60, 18}},
                   {form.btnRefSkl, "参照", {5, 31, 60, 18}},
                   {form.btnRefZust, "参照", {5, 51, 60, 18}}};
    // The three top buttons stand 65 apart (60 wide plus a 5-pixel gap), at the 18-pixel button
    // height of this screen.
    for (const auto& b : buttons) {
        EXPECT_EQ(b.button->CaptionA()->Caption(), ansi(b.caption)) << b.caption;
        EXPECT_EQ(b.button->geometry(), b.geometry) << b.caption;
        EXPECT_EQ(b.button->ButtonStyle(), controls::TplButtonStyle::bsRoundRect);
        EXPECT_EQ(b.button->GradEndColor(), 0xB0CFD7);
        EXPECT_EQ(b.button->CaptionTop(), 4);
    }
    EXPECT_EQ(platform::fromQString(form.edtFileSkl->text()), ansi("Sklファイルを参照してください"));
    EXPECT_EQ(platform::fromQString(form.edtFileZust->text()), ansi("Zustファイルを参照してください"));
    EXPECT_EQ(platform::fromQString(form.edtFileSkl->toolTip()), ansi("ファイル名"));
    EXPECT_EQ(form.edtFileSkl->geometry(), QRect(165, 27, 225, 18));
    EXPECT_EQ(form.edtFileZust->geometry(), QRect(165, 51, 225, 18));
    // The flag is masked because alignment() also carries the vertical flags.
    EXPECT_EQ(form.edtYear->alignment() & Qt::AlignRight, Qt::AlignRight);

    // 12 June 2009 lies in season 4 of 2009.
    EXPECT_EQ(form.edtYear->text(), QStringLiteral("2009"));
    EXPECT_EQ(form.edtKi->text(), QStringLiteral("4"));

    // Client area: the help button's right edge + 84 wide, 3 button heights + 23 high.
    EXPECT_EQ(form.size(), QSize(474, 77));
    form.show();  // the aligned panels are placed: the picture on the left, the controls beside it
    // Panel15 takes the left 64 pixels, with the picture filling it; Panel20 takes the remaining
    // 474 − 64 = 410.
    EXPECT_EQ(form.Panel15->geometry(), QRect(0, 0, 64, 77));
    EXPECT_EQ(form.Image1->geometry(), QRect(0, 0, 64, 77));
    EXPECT_EQ(form.Panel20->geometry(), QRect(64, 0, 410, 77));
    // picture() is the decoded 40 × 60 image, not the 64 × 77 it is stretched to.
    EXPECT_EQ(form.Image1->picture().size(), QSize(40, 60));
    EXPECT_TRUE(form.Image1->Stretch());
    EXPECT_FALSE(form.StatusBar->isVisibleTo(&form));
    EXPECT_FALSE(form.ActionMainMenuBar1->isVisibleTo(&form));
    // Help (102) comes before the about entry (100); 106 joins only once the menu bar has been
    // toggled (menu test below).
    EXPECT_EQ(form.SystemMenu->itemIds(), (std::vector<int>{102, 100, 0}));
    EXPECT_EQ(form.SystemMenu->itemText(102), ansi("ヘルプ"));
    EXPECT_EQ(form.SystemMenu->itemText(100), ansi("バージョン情報"));
}

TEST_F(CalforgeWindow, LayoutFollowsTheScreenAndTheTitleTheIni) {
    dir_.write("bin/ini/Calforge.ini", iniText(ansi("見本づくり")));
    useScreen(1600, 1200);  // size class 7: characters 20 pixels, buttons 21 high
    TAp03Form1& form = start();
    EXPECT_EQ(platform::fromQString(form.windowTitle()), ansi("見本づくり"));
    // 3 × 21 + 23 = 86, the class 7 panel height of the rules table; the width does not change.
    EXPECT_EQ(form.size(), QSize(474, 3 * 21 + 23));
    // The second reference button stands two button heights plus 15 down: 57 here and 51 at 18
    // pixels.
    EXPECT_EQ(form.btnRefZust->geometry(), QRect(5, 2 * 21 + 15, 60, 21));
    // 20 × 72 / 96 = 15 points, less 2 gives 13, the class 7 form font of the rules table.
    EXPECT_EQ(form.font().pointSize(), 20 * 72 / 96 - 2);
    form.show();
    EXPECT_EQ(sorvane::testing::unreadableControls(form), std::vector<std::string>{});
}

// A picture that cannot be read is told in a box titled Calforge (whatever the executable is
// called), naming the picture and why in Japanese, and the window opens without it.
TEST_F(CalforgeWindow, APictureThatCannotBeReadIsToldInJapaneseAndTheWindowOpens) {
    // The PNG must be longer than 200 bytes so that its first 200 make a file that starts as a PNG
    // but is cut short.
    const std::string png = platform::testing::encodeWithQt(platform::testing::gradient64(), "PNG");
    ASSERT_GT(png.size(), 200u);
    // All three files whose bytes do not decode share this one reason; only the .txt name gets the
    // extension reason.
    const char* badData = "画像のデータが壊れているか、拡張子の形式の画像ではありません。";
    const struct {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"表.txt", png, "画像として扱えない拡張子です（.txt）。"},
        {"noise.jpg", "~X\x01\x02 random bytes", badData},
        {"cut.png", png.substr(0, 200), badData},
        {"bad.gif", "GIF89a\x10\x00\x10\x00 no frame", badData},
    };
    for (const char* program : {"Calforge", "cf"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(program) + " " + c.name);
            // The file is written under a kanji folder. Its path comes back in code page 932, is
            // passed as UTF-8 after -Jpg, and must be named in the box in code page 932.
            const std::string path =
                platform::fromUtf8(dir_.write(std::string("param/写真/") + c.name, c.bytes));
            const std::size_t before = dialogs_.messages().size();
            // startProgram is called directly because start() always uses the name Calforge.
            TAp03Form1& form = startProgram(program, {"-Jpg" + platform::toUtf8(path)});
            ASSERT_EQ(dialogs_.messages().size(), before + 1);
            const platform::MessageRequest& box = dialogs_.messages().back();
            EXPECT_EQ(box.kind, platform::MessageKind::Error);
            EXPECT_EQ(dialogs_.captions().back(), "Calforge");
            EXPECT_EQ(box.text,
                      ansi("画像ファイル「") + path + ansi("」を読み込めません。") + "\r\n" + ansi(c.reason));
            EXPECT_TRUE(sorvane::testing::readsAsJapaneseNaming(box.text, path));
            EXPECT_TRUE(form.Image1->picture().isEmpty());
            // Without the picture, the window keeps the size of the first test.
            EXPECT_EQ(form.size(), QSize(474, 77));
        }
    }
}

// Typed values go through the same wrap as seasonTyped in the rules test, and typing leaves the
// year at 2009 in each case.
TEST_F(CalforgeWindow, SeasonFieldWrapsAndCarriesTheYear) {
    TAp03Form1& form = start();
    const struct {
        const char* typed;
        const char* season;
    } typing[] = {{"9", "1"}, {"0", "8"}, {"12", "1"}, {"5", "5"}};
    for (const auto& t : typing) {
        type(form.edtKi, t.typed);
        EXPECT_EQ(form.edtKi->text(), QString::fromLatin1(t.season)) << t.typed;
        EXPECT_EQ(form.edtYear->text(), QStringLiteral("2009")) << t.typed;
    }

    const struct {
        int season;
        int steps;
        const char* year;
        const char* after;
    } arrows[] = {{8, 1, "2010", "1"}, {1, -1, "2008", "8"}, {3, 1, "2009", "4"}, {3, -1, "2009", "2"}};
    // Each case starts from 2009. Stepping up from 8 or down from 1 wraps and moves the year;
    // steps inside the range leave it.
    for (const auto& a : arrows) {
        form.UpDnYear->setValue(2009);
        form.UpDnKi->setValue(a.season);
        form.UpDnKi->stepBy(a.steps);
        EXPECT_EQ(form.edtKi->text(), QString::fromLatin1(a.after)) << a.season << " " << a.steps;
        EXPECT_EQ(form.edtYear->text(), QString::fromLatin1(a.year)) << a.season << " " << a.steps;
    }

    // An emptied year box: the arrow past the last season steps from the year shown before.
    form.UpDnYear->setValue(2009);
    form.UpDnKi->setValue(8);
    form.edtYear->clear();
    form.UpDnKi->stepBy(1);
    EXPECT_EQ(form.edtKi->text(), QStringLiteral("1"));
    EXPECT_EQ(form.edtYear->text(), QStringLiteral("2010"));
}

TEST_F(CalforgeWindow, MakesTheOutputThroughTheDialogs) {
    // The skeleton has a heading, a [REPEAT BEGIN]…[REPEAT END] block using [$KSY$], [$MM$] and
    // [$DD$], and a closing line; the block is written once for each day of the season.
    const std::string skeleton =
        dir_.write("param/a.zust",
                   ansi(".季報\r\n[REPEAT BEGIN]\r\n..[$KSY$] [$MM$]/[$DD$]\r\n[REPEAT END]\r\n.メモ\r\n"));
    const std::string output = dir_.file("out/diary.zust");
    dir_.mkdir("out");
    TAp03Form1& form = start();

    // queueFile answers the next file dialog: first the skeleton for btnRefSkl's open dialog, then
    // the output for btnRefZust's save dialog.
    dialogs_.queueFile(skeleton);
    click(form.btnRefSkl);
    dialogs_.queueFile(output);
    click(form.btnRefZust);
    ASSERT_EQ(dialogs_.openRequests().size(), 1u);
    // The open dialog starts in the program folder and filters on *.ZUST.
    EXPECT_EQ(dialogs_.openRequests()[0].folder, lib::ap00Cmn.dirProg);
    EXPECT_EQ(dialogs_.openRequests()[0].filter,
              ansi("テキスト ファイル (*.ZUST)|*.ZUST|全ての ファイル (*.*)|*.*"));
    ASSERT_EQ(dialogs_.saveRequests().size(), 1u);
    // The save dialog itself asks before replacing, which is why the failure test gets no second
    // question after using it.
    EXPECT_TRUE(dialogs_.saveRequests()[0].confirmReplace);
    EXPECT_EQ(dialogs_.saveRequests()[0].filter, "Zust Files (*.ZUST)|*.ZUST|Text Files (*.TXT)|*.TXT");
    EXPECT_EQ(platform::fromQString(form.edtFileSkl->text()), skeleton);
    EXPECT_EQ(platform::fromQString(form.edtFileZust->text()), output);

    // Season 1 of 2025: from Sunday 29 December 2024, 42 days.
    type(form.edtYear, "2025");
    type(form.edtKi, "1");
    click(form.btnSave);
    ASSERT_EQ(messages(), std::vector<std::string>{ansi("ZUST ファイルを作成しました")});
    const std::string made = sorvane::testing::readFile(output);
    // This takes the text up to the end of the second \r\n: the heading and the first repeated
    // line, dated 12/29.
    EXPECT_EQ(made.substr(0, made.find("\r\n", made.find("\r\n") + 2) + 2), ansi(".季報\r\n..111 12/29\r\n"));
    // The last day is 29 December + 41 days = 8 February, followed at once by the closing line.
    EXPECT_NE(made.find(ansi("..167 02/08\r\n.メモ\r\n")), std::string::npos);
    std::size_t copies = 0;
    // Each repeated line starts with "..", while the heading and closing lines start with one dot,
    // so this counts the days: 42.
    for (std::size_t at = made.find(".."); at != std::string::npos; at = made.find("..", at + 1))
        ++copies;
    EXPECT_EQ(copies, 42u);
}

TEST_F(CalforgeWindow, EveryFailureIsReportedInJapaneseAndTheOldOutputStays) {
    TAp03Form1& form = start();
    // Records a failure when no box was shown, then returns an empty request instead of calling
    // back() on an empty list.
    const auto lastMessage = [this] {
        EXPECT_FALSE(dialogs_.messages().empty());
        return dialogs_.messages().empty() ? platform::MessageRequest{} : dialogs_.messages().back();
    };
    // The expected part goes through ansi() because the box texts are compared in code page 932.
    const auto contains = [](const std::string& text, const char* part) {
        return text.find(ansi(part)) != std::string::npos;
    };

    // The initial texts: the skeleton cannot be read, and no output is created.
    click(form.btnSave);
    EXPECT_EQ(lastMessage().kind, platform::MessageKind::Error);
    EXPECT_TRUE(contains(lastMessage().text, "SKL ファイルを読めません"));
    EXPECT_TRUE(contains(lastMessage().text, "Sklファイルを参照してください"));
    // The output field still holds its prompt text, and no file of that name was made.
    EXPECT_FALSE(platform::fileExists(platform::fromQString(form.edtFileZust->text())));

    const std::string output = dir_.write("old.zust", "old\r\n");
    const std::string skeleton = dir_.write("s.zust", "[REPEAT BEGIN]\r\nx\r\n[REPEAT END]\r\n");
    const std::string unclosed = dir_.write("u.zust", "head\r\n[REPEAT BEGIN]\r\nx\r\n");
    const struct {
        std::string skeleton, output;
        const char* message;
    } failures[] = {
        {skeleton, skeleton, "SKL ファイルと ZUST ファイルが同じファイルです"},
        {unclosed, output, "[REPEAT END] の行がありません"},
    };
    // Using the same file for both, and a skeleton whose [REPEAT BEGIN] has no [REPEAT END], are
    // each refused with their own message.
    for (const auto& f : failures) {
        form.edtFileSkl->setText(qs(f.skeleton));
        form.edtFileZust->setText(qs(f.output));
        click(form.btnSave);
        EXPECT_TRUE(contains(lastMessage().text, f.message)) << f.message;
    }
    // A year field that holds no number.
    form.edtFileSkl->setText(qs(skeleton));
    // The skeleton is readable and the old output is still named, so only the emptied year is at
    // fault.
    form.edtYear->clear();
    click(form.btnSave);
    EXPECT_TRUE(contains(lastMessage().text, "年または季が正しくありません"));
    type(form.edtYear, "2025");

    // A typed name of an existing file is asked about; "No" keeps it.
    const std::size_t before = dialogs_.messages().size();
    // The answer is queued before the click so that the confirmation box takes it.
    dialogs_.queueAnswer(platform::ModalResult::No);
    click(form.btnSave);
    ASSERT_EQ(dialogs_.messages().size(), before + 1);
    EXPECT_EQ(lastMessage().kind, platform::MessageKind::Confirmation);
    EXPECT_TRUE(contains(lastMessage().text, "は既に存在します。"));
    EXPECT_EQ(sorvane::testing::readFile(output), "old\r\n");
    EXPECT_EQ(sorvane::testing::readFile(skeleton), "[REPEAT BEGIN]\r\nx\r\n[REPEAT END]\r\n");

    dialogs_.queueAnswer(platform::ModalResult::Yes);
    click(form.btnSave);
    EXPECT_EQ(lastMessage().text, ansi("ZUST ファイルを作成しました"));
    // The skeleton's block holds only x, so the new output starts with x\r\n.
    EXPECT_EQ(sorvane::testing::readFile(output).substr(0, 3), "x\r\n");

    // The name the save dialog returned was asked about there: once is enough.
    dialogs_.queueFile(output);
    click(form.btnRefZust);
    const std::size_t afterDialog = dialogs_.messages().size();
    click(form.btnSave);
    ASSERT_EQ(dialogs_.messages().size(), afterDialog + 1);
    EXPECT_EQ(lastMessage().text, ansi("ZUST ファイルを作成しました"));
}

// The skeleton and the output are named as the user wrote them (a path with kanji stays kanji),
// with the reason from the one table; the system's English goes to the trace only.
TEST_F(CalforgeWindow, FailuresOfTheFilesNameThemAsWrittenWithAJapaneseReason) {
    // Each failure box has three lines: what failed, the path as it was typed, and the reason.
    TAp03Form1& form = start();
    const std::string skeleton = dir_.write("s.zust", "[REPEAT BEGIN]\r\nx\r\n[REPEAT END]\r\n");
    const std::string output = dir_.write("old.zust", "old\r\n");
    const std::string kanjiSkeleton = ansi("Sklファイル/季報の見本.zust");  // code page 932, not on disk
    // A named pipe gives the reason for items that are not plain files.
    ASSERT_EQ(::mkfifo(dir_.file("pipe.zust").c_str(), 0600), 0);
    // Fills both fields, queues Yes for the replace question, clicks 作成 and returns the text of
    // the last box.
    const auto run = [&](const std::string& skl, const std::string& zust) {
        form.edtFileSkl->setText(platform::toQString(skl));
        form.edtFileZust->setText(platform::toQString(zust));
        dialogs_.queueAnswer(platform::ModalResult::Yes);  // replace the old output
        click(form.btnSave);
        return dialogs_.messages().back().text;
    };
    // The folder is in code page 932 followed by the kanji name, so the box must show the path
    // byte for byte.
    const std::string kanji = platform::fromUtf8(dir_.path()) + kanjiSkeleton;
    EXPECT_EQ(run(kanji, platform::fromUtf8(output)),
              ansi("SKL ファイルを読めません") + "\r\n" + kanji + "\r\n" + ansi("見つかりません。"));
    const std::string pipe = platform::fromUtf8(dir_.file("pipe.zust"));
    EXPECT_EQ(run(pipe, platform::fromUtf8(output)),
              ansi("SKL ファイルを読めません") + "\r\n" + pipe + "\r\n" +
                  ansi("この種類の項目は扱えません（パイプや装置など）。"));
    // The output's folder does not exist, so writing fails with the same not-found reason as a
    // missing skeleton.
    const std::string nowhere = platform::fromUtf8(dir_.file("no-folder/out.zust"));
    EXPECT_EQ(run(platform::fromUtf8(skeleton), nowhere),
              ansi("ZUST ファイルを書き込めません") + "\r\n" + nowhere + "\r\n" + ansi("見つかりません。"));
    {
        // Within this scope, the fault makes writing fail with ENOSPC, the disk-full reason.
        const platform::ScopedWriteFault full({10, ENOSPC});
        EXPECT_EQ(run(platform::fromUtf8(skeleton), platform::fromUtf8(output)),
                  ansi("ZUST ファイルを書き込めません") + "\r\n" + platform::fromUtf8(output) + "\r\n" +
                      ansi("ディスクの空き領域が不足しています。"));
    }
    // After the failed writes, including the disk-full one, the old output keeps its bytes.
    EXPECT_EQ(sorvane::testing::readFile(output), "old\r\n");
}

// Help opens the .chm path unless an HTML page of the same name exists in html/, which is then
// what the starter gets.
TEST_F(CalforgeWindow, WindowMenuAndMenuBar) {
    TAp03Form1& form = start();
    form.SystemMenu->dispatch(platform::syscmd::kHelp);
    ASSERT_EQ(starter_.starts.size(), 1u);
    EXPECT_EQ(starter_.starts[0].argv.back(), lib::ap00Cmn.dirHtml + "Calforge.chm");  // no page here
    const std::string page = dir_.write("bin/html/Calforge.html", "<html></html>");
    form.acHelp->trigger();
    ASSERT_EQ(starter_.starts.size(), 2u);
    EXPECT_EQ(starter_.starts[1].argv.back(), page);

    // 106 toggles the bar and stands before 102 with the text of the new state.
    form.SystemMenu->dispatch(platform::syscmd::kMenuBar);
    EXPECT_TRUE(form.ActionMainMenuBar1->isVisibleTo(&form));
    EXPECT_EQ(form.height(), 77 + form.ActionMainMenuBar1->sizeHint().height());  // the panels stay whole
    EXPECT_EQ(form.SystemMenu->itemIds(), (std::vector<int>{106, 102, 100, 0}));
    EXPECT_EQ(form.SystemMenu->itemText(106), ansi("MENU後退"));
    form.acMenu->trigger();  // Ctrl+M
    EXPECT_FALSE(form.ActionMainMenuBar1->isVisibleTo(&form));
    EXPECT_EQ(form.height(), 77);
    EXPECT_EQ(form.SystemMenu->itemIds(), (std::vector<int>{106, 102, 100, 0}));
    EXPECT_EQ(form.SystemMenu->itemText(106), ansi("MENU表示"));

    // 100 shows the about box with Calforge's texts.
    bool shown = false;
    // dispatch(kAbout) returns only when the box closes, so the checks run from a zero timer. It
    // fires inside the box's own event loop and closes the box with Ok.
    QTimer::singleShot(0, [&] {
        controls::TZutAboutBox* about = lib::AboutBoxOf();
        shown = about->isVisible();
        EXPECT_EQ(about->ProductNameText, "Calforge");
        EXPECT_EQ(about->VersionText, "3.0");
        EXPECT_EQ(about->AdvertText, ansi("このプログラムは Calmira日誌 用のものです\r\n　"));
        about->setModalResult(platform::ModalResult::Ok);
    });
    form.SystemMenu->dispatch(platform::syscmd::kAbout);
    EXPECT_TRUE(shown);

    // "終了" closes the window.
    form.show();
    click(form.btn07);
    EXPECT_FALSE(form.isVisible());
}

// Last in the file: the orderly stop ends the event loop for good, so a modal window of a later
// test in the same process would return at once.
TEST_F(CalforgeWindow, StopsInOrderWithoutAUsableIniOrPicture) {
    // The two files have the same text under two names; only the extension makes my.txt unusable.
    dir_.write("work/my.ini", iniText());
    dir_.write("work/my.txt", iniText());
    // This is the common end of a not-found message. This table is in UTF-8 and is compared after
    // toUtf8.
    const std::string missing = "」を読めません。\r\n見つかりません。";
    const struct {
        std::vector<std::string> args;
        bool defaultIni;
        std::string message;  // UTF-8
    } cases[] = {
        // No ini/Calforge.ini.
        {{"-Jpg" + dir_.file("param/pic.jpg")},
         false,
         "INI ファイルが不正です\r\n設定ファイル「" + bin_ + "ini/Calforge.ini" + missing},
        {{"-Iniwork/missing.ini"},
         true,
         "INI ファイルが不正です\r\n設定ファイル「" + dir_.file("work/missing.ini") + missing},
        {{"-Iniwork/my.txt"},
         true,
         "INI ファイルが不正です\r\n設定ファイル「" + dir_.file("work/my.txt") +
             "」を使えません。\r\n拡張子が .INI ではありません。"},
        // "-Ini" is relative to the current folder, not the program folder.
        {{"-Inimy.ini"}, true, "INI ファイルが不正です\r\n設定ファイル「" + dir_.file("my.ini") + missing},
    };
    for (const auto& c : cases) {
        // The first case must find no default ini and the others must find one, so the file is put
        // in place or deleted before each start.
        if (c.defaultIni)
            dir_.write("bin/ini/Calforge.ini", iniText());
        else
            platform::deleteFile(dir_.file("bin/ini/Calforge.ini"));
        const std::size_t before = dialogs_.messages().size();
        EXPECT_THROW(start(c.args), platform::SilentAbort) << c.args[0];
        ASSERT_EQ(dialogs_.messages().size(), before + 1) << c.args[0];
        EXPECT_EQ(platform::toUtf8(dialogs_.messages().back().text), c.message) << c.args[0];
    }

    // A good "-Ini" relative to the current folder.
    platform::setCurrentFolder(dir_.file("work"));
    // With work/ as the current folder, the same kind of name now resolves to an existing ini.
    EXPECT_NO_THROW(start({"-Inimy.ini"}));
    EXPECT_EQ(lib::ap00Cmn.pathIni, dir_.file("work/my.ini"));

    // A picture is named only when a picture failed; an ini file that cannot give one is named
    // itself, with its path and the reason.
    const std::string work = platform::fromUtf8(dir_.file("work/"));
    // nothing.jpg has no folder in it, and the box names it exactly so.
    dir_.write("work/nopic.ini", iniText({}, "nothing.jpg"));
    // broken.ini has no ImageJpg line and no final line break, so it is read but gives no picture.
    dir_.write("work/broken.ini", "[Calforge]\r\nTitle=cut sh");
    // A pipe where the ini should be is refused with the pipe reason.
    ASSERT_EQ(::mkfifo(dir_.file("work/pipe.ini").c_str(), 0600), 0);
    const struct {
        std::vector<std::string> args;
        std::string message;
    } pictureCases[] = {
        {{"-Jpg" + dir_.file("param/none.jpg")},
         ansi("画像 ファイルが不正です") + "\r\n" + ansi("画像ファイル「") +
             platform::fromUtf8(dir_.file("param/none.jpg")) + ansi("」を読み込めません。") + "\r\n" +
             ansi("見つかりません。")},
        {{"-Ininopic.ini"},
         ansi("画像 ファイルが不正です") + "\r\n" + ansi("画像ファイル「nothing.jpg」を読み込めません。") +
             "\r\n" + ansi("見つかりません。")},
        {{"-Inibroken.ini"},
         ansi("設定ファイル「") + work + "broken.ini" + ansi("」の [Calforge] に ImageJpg がありません。")},
        {{"-Inipipe.ini"},
         ansi("INI ファイルが不正です") + "\r\n" + ansi("設定ファイル「") + work + "pipe.ini" +
             ansi("」を読めません。") + "\r\n" + ansi("この種類の項目は扱えません（パイプや装置など）。")},
    };
    // The current folder is still work/, so the -Ini names here are found or missed there. These
    // expectations are in code page 932, and each stop's box is captioned Calforge.
    for (const auto& c : pictureCases) {
        EXPECT_THROW(start(c.args), platform::SilentAbort) << c.args[0];
        EXPECT_EQ(dialogs_.messages().back().text, c.message) << c.args[0];
        EXPECT_EQ(dialogs_.captions().back(), "Calforge") << c.args[0];
    }
    // The missing picture read back as the screen shows it.
    EXPECT_TRUE(sorvane::testing::readsAsJapaneseNaming(pictureCases[0].message,
                                                        platform::fromUtf8(dir_.file("param/none.jpg"))));
}

}  // namespace
}  // namespace sorvane::calforge

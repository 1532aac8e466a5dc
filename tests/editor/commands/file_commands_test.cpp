/*
 * Tests for EdFileCommands, the editor window's document commands: save, save as, open, new,
 * close, exit, the external editor round trip and HTML export, plus the processing commands at the
 * end. The DocumentCommands fixture hands EdDocumentParts references to its own members, so the
 * commands read and change the fixture's editor, globals and folders directly. Dialogs are
 * scripted: queued answers and file choices are consumed in order, and every message or file
 * request is recorded. External programs go through a recording backend whose respond hook plays
 * the editor. The tests check the disk, the editor's text and modified flag, the window title and
 * the exact messages. They do this under injected write faults, permission refusals run
 * unprivileged, links, and changes made to the file from outside.
 */
#include "editor/commands/file_commands.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <optional>

#include "editor/commands/proc_commands.h"
#include "editor/commands/text_commands.h"
#include "lib/cmn/external_editor.h"
#include "platform/app/application.h"
#include "platform/app/scripted_dialogs.h"
#include "platform/core/cp932.h"
#include "platform/core/errors.h"
#include "platform/core/pascal.h"
#include "platform/editctl/editor.h"
#include "platform/fs/files.h"
#include "platform/fs/write_faults.h"
#include "platform/process/recording_backend.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unprivileged.h"

namespace sorvane::editor {
namespace {

using platform::ansi;
using platform::ModalResult;
using Lines = std::vector<std::string>;

// The window's parts as the document commands see them, with scripted dialogs and a recording
// starter.
class DocumentCommands : public ::testing::Test {
protected:
    // The scoped services are built from dialogs_ and starter_, which are declared just before
    // them, so both are installed before any command runs.
    DocumentCommands() : scopedDialogs_(dialogs_), scopedStarter_(starter_) {
        // The folders mkdir returns are joined directly with names such as "ini/Orrindel.ini", so
        // they end in a separator.
        globals_.dirProgD = dir_.mkdir("bin");
        globals_.dirHtml = dir_.mkdir("bin/html");
        globals_.titleEd = "Orrindel";
        globals_.nameProg = "Orrindel";
        globals_.pathIni = globals_.dirProgD + "ini/Orrindel.ini";
        dirTmp_ = dir_.mkdir("tmp");
        // Header and footer templates for HTML export. The export replaces the [$TITLE$]
        // placeholder, as the export test's expected page shows.
        dir_.write("bin/html/zusthead.html", "<head>[$TITLE$]</head>\r\n<body>\r\n");
        dir_.write("bin/html/zustfoot.html", "</p>\r\n</body>\r\n");
        window_.setWindowTitle(QStringLiteral("before"));
    }

    // Everything is handed over by reference, so a test that changes dirLast_ or pathEditor_
    // changes what the commands see. The three callbacks only count how often the table of
    // contents is built, the tree expanded and the tree cleared.
    EdDocumentParts parts() {
        return EdDocumentParts{window_,
                               editor_,
                               globals_,
                               dirLast_,
                               nameZust_,
                               flgExpand_,
                               flg2Space_,
                               dirTmp_,
                               pathEditor_,
                               [this] { ++tocMade_; },
                               [this] { ++expanded_; },
                               [this] { ++treeCleared_; }};
    }

    // Texts of all messages shown so far, in order.
    std::vector<std::string> messageTexts() const {
        std::vector<std::string> texts;
        for (const platform::MessageRequest& m : dialogs_.messages())
            texts.push_back(m.text);
        return texts;
    }

    // A modified document with these lines (named `path`, "" for none).
    void edited(const Lines& lines, const std::string& path = {}) {
        editor_.setLines(lines);
        editor_.setModified(true);
        globals_.pathZust = path;
    }

    sorvane::testing::TempDir dir_;
    platform::ScriptedDialogs dialogs_;
    platform::ScopedDialogService scopedDialogs_;
    platform::RecordingProcessBackend starter_;
    platform::ScopedProcessBackend scopedStarter_;
    QWidget window_;
    platform::TEditor editor_{&window_};
    lib::AppGlobals globals_;
    std::string dirLast_;
    std::string nameZust_;
    bool flgExpand_ = true;
    bool flg2Space_ = true;
    std::string dirTmp_;
    std::string pathEditor_ = "gedit --wait";
    int tocMade_ = 0;
    int expanded_ = 0;
    int treeCleared_ = 0;
    // Declared last, so every member that parts() refers to is already built.
    EdFileCommands commands_{parts()};
};

TEST_F(DocumentCommands, SavingANewDocumentNamesIt) {
    edited({"a", ansi("表")});
    const std::string target = dir_.file("saved.zust");
    dialogs_.queueFile(target);
    // With no name set, saving asks for one. The dialog starts in dirProgD because dirLast_ is
    // still empty.
    commands_.acFileSaveExecute();
    ASSERT_EQ(dialogs_.saveRequests().size(), 1u);
    EXPECT_EQ(dialogs_.saveRequests()[0].folder, globals_.dirProgD);  // dirLast was empty
    EXPECT_EQ(globals_.pathZust, target);
    // The folder of the chosen file becomes the last folder used.
    EXPECT_EQ(dirLast_, dir_.path());
    EXPECT_FALSE(editor_.modified());
    // Lines are written with CRLF after each one, the last one included.
    EXPECT_EQ(sorvane::testing::readFile(target), "a\r\n" + ansi("表") + "\r\n");

    editor_.replaceLine(0, "b");
    commands_.acFileSaveExecute();
    EXPECT_EQ(dialogs_.saveRequests().size(), 1u);  // no second question
    EXPECT_EQ(sorvane::testing::readFile(target), "b\r\n" + ansi("表") + "\r\n");

    // Cancelling the dialog writes nothing and keeps the document unnamed.
    edited({"c"});
    // Nothing is queued, so the save dialog acts as cancelled.
    commands_.acFileSaveExecute();
    EXPECT_EQ(globals_.pathZust, "");
    EXPECT_TRUE(editor_.modified());
}

TEST_F(DocumentCommands, SaveAsRenamesTheDocumentAndTheCaption) {
    edited({"x"}, dir_.write("old.zust", "x\r\n"));
    const std::string target = dir_.file("new.zust");
    dialogs_.queueFile(target);
    commands_.acFileSaveAsExecute();
    EXPECT_EQ(globals_.pathZust, target);
    EXPECT_EQ(nameZust_, "new.zust");
    // The caption is the title, " - ", and the file name; the application title is the bare file
    // name.
    EXPECT_EQ(window_.windowTitle(), QStringLiteral("Orrindel - new.zust"));
    EXPECT_EQ(platform::Application::instance()->title(), "new.zust");
    EXPECT_EQ(sorvane::testing::readFile(target), "x\r\n");
}

TEST_F(DocumentCommands, OpenAndNewAskBeforeDroppingChanges) {
    const std::string other = dir_.write("other.zust", ". Head\r\nbody\r\n");
    edited({"mine"}, dir_.file("mine.zust"));
    // No to the discard question stops the open before any file dialog is asked for.
    dialogs_.queueAnswer(ModalResult::No);
    commands_.acFileOpenExecute();
    EXPECT_EQ(messageTexts(), std::vector<std::string>{discardQuestion()});
    EXPECT_TRUE(dialogs_.openRequests().empty());
    EXPECT_EQ(editor_.lineList(), Lines{"mine"});

    // Yes, then a cancelled dialog: the text stays, its name is forgotten.
    dialogs_.queueAnswer(ModalResult::Yes);
    commands_.acFileOpenExecute();
    EXPECT_EQ(editor_.lineList(), Lines{"mine"});
    EXPECT_EQ(globals_.pathZust, "");

    dialogs_.queueAnswer(ModalResult::Yes);
    dialogs_.queueFile(other);
    commands_.acFileOpenExecute();
    EXPECT_EQ(editor_.lineList(), (Lines{". Head", "body"}));
    EXPECT_FALSE(editor_.modified());
    EXPECT_EQ(globals_.pathZust, other);
    EXPECT_EQ(window_.windowTitle(), QStringLiteral("Orrindel - other.zust"));
    // A successful open builds the table of contents and expands the tree once each.
    EXPECT_EQ(tocMade_, 1);
    EXPECT_EQ(expanded_, 1);

    // A file that cannot be read leaves the text and the name alone.
    editor_.setModified(false);
    dialogs_.queueFile(dir_.file("missing.zust"));
    // The read error comes out of the command as an IoError. The text stays, and the name ends up
    // empty.
    EXPECT_THROW(commands_.acFileOpenExecute(), platform::IoError);
    EXPECT_EQ(editor_.lineList(), (Lines{". Head", "body"}));
    EXPECT_EQ(globals_.pathZust, "");

    editor_.setModified(true);
    // Cancel keeps the two opened lines.
    dialogs_.queueAnswer(ModalResult::Cancel);
    commands_.acFileNewExecute();
    EXPECT_EQ(editor_.lineCount(), 2);
    dialogs_.queueAnswer(ModalResult::Yes);
    commands_.acFileNewExecute();
    EXPECT_EQ(editor_.lineCount(), 0);
    EXPECT_FALSE(editor_.modified());
    // New clears the tree once.
    EXPECT_EQ(treeCleared_, 1);
}

TEST_F(DocumentCommands, ClosingWithChanges) {
    struct Case {
        const char* name;
        bool named;
        ModalResult answer;
        // nullopt makes the save dialog act as cancelled.
        std::optional<std::string> chosenFile;  // save dialog answer for an unnamed document
        bool closes;
        bool written;
    };
    const std::vector<Case> cases = {
        {"Cancel keeps the window open", true, ModalResult::Cancel, std::nullopt, false, false},
        {"No closes without saving", true, ModalResult::No, std::nullopt, true, false},
        {"Yes saves and closes", true, ModalResult::Yes, std::nullopt, true, true},
        {"Yes on an unnamed document asks for a name", false, ModalResult::Yes, "named.zust", true, true},
        {"a cancelled name keeps the window open", false, ModalResult::Yes, std::nullopt, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir_.file("close.zust");
        // Both possible targets are removed first, so fileExists reflects only this case.
        platform::deleteFile(path);
        platform::deleteFile(dir_.file("named.zust"));
        edited({"text"}, c.named ? path : std::string());
        // The value must change to 3 on a close and stay 4 when the window stays open.
        globals_.edFormState = 4;
        dialogs_.queueAnswer(c.answer);
        if (!c.named)
            dialogs_.queueFile(c.chosenFile ? std::optional(dir_.file(*c.chosenFile)) : std::nullopt);
        EXPECT_EQ(commands_.FormClose(), c.closes);
        EXPECT_EQ(globals_.edFormState, c.closes ? 3 : 4);
        const std::string written = c.named ? path : dir_.file("named.zust");
        EXPECT_EQ(platform::fileExists(written), c.written);
        // Every queued answer has been used, so no case asked fewer questions than scripted.
        EXPECT_EQ(dialogs_.pendingAnswers(), 0u);
    }
    // The last question in the loop was the save question on closing.
    EXPECT_EQ(dialogs_.messages().back().text, saveQuestion());

    // An unchanged text closes without a question.
    const std::size_t asked = dialogs_.messages().size();
    editor_.setModified(false);
    EXPECT_TRUE(commands_.FormClose());
    EXPECT_EQ(dialogs_.messages().size(), asked);
}

// A full disk while saving: every way of saving reports the failure and leaves the document on
// the disk byte for byte (here with codes that only the original bytes keep), still modified in
// the window and still under its name.
TEST_F(DocumentCommands, SaveThatMeetsAFullDiskKeepsTheDocument) {
    const std::string original =
        std::string(". Title\r\n\x87\x40\xED\x40\xFA\x55 text\r\n", 23) + std::string(3000, 'x') + "\r\n";
    const std::string path = dir_.write("doc.zust", original);
    const std::string other = dir_.write("other.zust", "other\r\n");
    editor_.loadFromFile(platform::fromUtf8(path));
    globals_.pathZust = platform::fromUtf8(path);
    // The inserted line makes the new content far longer than the original, so writes reach past
    // the fault points.
    editor_.insertLine(1, std::string(8000, 'y'));
    ASSERT_TRUE(editor_.modified());

    const platform::WriteFault faults[] = {
        {0, ENOSPC},
        {2048, ENOSPC, 100},  // short writes, then no space
        {platform::WriteFault{}.bytesBeforeError, ENOSPC, 4096, EIO},
    };
    // Each fault is active only inside one pass, through ScopedWriteFault.
    for (const platform::WriteFault& f : faults) {
        SCOPED_TRACE(f.bytesBeforeError);
        const platform::ScopedWriteFault fault(f);
        EXPECT_THROW(commands_.acFileSaveExecute(), platform::IoError);
        dialogs_.queueFile(other);
        // Save as onto another file fails the same way and must leave that file untouched as well.
        EXPECT_THROW(commands_.acFileSaveAsExecute(), platform::IoError);
        dialogs_.queueAnswer(ModalResult::Yes);
        // Yes to the save question on closing meets the same failure, so the window stays open.
        EXPECT_FALSE(commands_.FormClose());
        // The last message starts, at position 0, with the path and the save-failed text followed
        // by CRLF. The reason follows.
        EXPECT_EQ(dialogs_.messages().back().text.find(ansi("ファイル「") + platform::fromUtf8(path) +
                                                       ansi("」を保存できません。") + "\r\n"),
                  0u);

        EXPECT_EQ(sorvane::testing::readFile(path), original);
        EXPECT_EQ(sorvane::testing::readFile(other), "other\r\n");
        EXPECT_EQ(globals_.pathZust, platform::fromUtf8(path));
        EXPECT_TRUE(editor_.modified());
    }
    // Four entries left confirms that no failed save left a temporary file beside the document.
    EXPECT_EQ(platform::listFolderSorted(platform::fromUtf8(dir_.path())).size(), 4u)  // bin, tmp, 2 docs
        << "no temporary file left";

    commands_.acFileSaveExecute();
    EXPECT_FALSE(editor_.modified());
    EXPECT_TRUE(
        sorvane::testing::readFile(path).starts_with(". Title\r\n" + std::string(8000, 'y') + "\r\n"));
}

// Runs a command as the window runs it: an error it raises goes to the application's handler,
// which shows it in a message box (here the scripted dialogs).
void asTheWindowRuns(const std::function<void()>& command) {
    // Catches everything and passes it on as a std::exception_ptr, the way the window's command
    // dispatch would.
    try {
        command();
    } catch (...) {
        platform::Application::instance()->handleException(std::current_exception());
    }
}

// What the user reads when a command fails on a file: the file by its path, what failed, and the
// reason in Japanese on a line of its own; nothing of the system's English.
std::string told(const std::string& utf8Path, const char* failed, const char* reason) {
    // The reason follows the path and failure text on its own line, joined by CRLF.
    return ansi("ファイル「") + platform::fromUtf8(utf8Path) + ansi(failed) + "\r\n" + ansi(reason);
}

TEST_F(DocumentCommands, EveryFailureOfSaveOpenAndExportIsToldWithTheFileAndTheReason) {
    const std::string doc = dir_.write("doc.zust", "old\r\n");
    const std::string pipe = dir_.file("pipe");
    // A named pipe, a link to a file that does not exist, and a file name longer than common file
    // systems allow.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string link = dir_.file("dangling.zust");
    ASSERT_EQ(::symlink(dir_.file("gone.zust").c_str(), link.c_str()), 0);
    const std::string longName = dir_.file(std::string(300, 'n') + ".zust");
    const std::string head = dir_.file("bin/html/zusthead.html");
    // save uses pathZust, which edited() sets to doc for every case.
    const auto save = [&] { commands_.acFileSaveExecute(); };
    const auto saveAs = [&](const std::string& path) {
        // Path is captured by copy because the returned lambda is kept in the table after saveAs
        // has returned.
        return [&, path] {
            dialogs_.queueFile(platform::fromUtf8(path));
            commands_.acFileSaveAsExecute();
        };
    };
    const auto open = [&](const std::string& path) {
        return [&, path] {
            // Cleared so that open asks no discard question before the file dialog.
            editor_.setModified(false);
            dialogs_.queueFile(platform::fromUtf8(path));
            commands_.acFileOpenExecute();
        };
    };
    const char* saveFailed = "」を保存できません。";
    const char* openFailed = "」を開けません。";
    const struct {
        const char* name;
        std::optional<platform::WriteFault> fault;
        std::function<void()> command;
        std::string shown;
    } cases[] = {
        {"no space", platform::WriteFault{2, ENOSPC}, save,
         told(doc, saveFailed, "ディスクの空き領域が不足しています。")},
        {"file-size limit", platform::WriteFault{2, EFBIG}, save,
         told(doc, saveFailed, "ファイルが大きすぎます。")},
        {"a FIFO",
         {},
         saveAs(pipe),
         told(pipe, saveFailed, "この種類の項目は扱えません（パイプや装置など）。")},
        {"a device",
         {},
         open("/dev/zero"),
         told("/dev/zero", openFailed, "この種類の項目は扱えません（パイプや装置など）。")},
        {"a missing file",
         {},
         open(dir_.file("missing.zust")),
         told(dir_.file("missing.zust"), openFailed, "見つかりません。")},
        {"a dangling link", {}, open(link), told(link, openFailed, "リンク先が見つかりません。")},
        {"a name too long", {}, saveAs(longName), told(longName, saveFailed, "名前が長すぎます。")},
        {"a missing template",
         {},
         [&] {
             ::unlink(head.c_str());
             // The header template is deleted just before the export, so the export fails on
             // opening it.
             commands_.acHtmlMakeExecute();
         },
         told(head, openFailed, "見つかりません。")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a modified document named doc.zust, whose file must still read
        // "old\r\n" afterwards.
        edited({"new text"}, platform::fromUtf8(doc));
        const std::size_t before = dialogs_.messages().size();
        {
            // The fault lives only in this block, so the checks below read doc without it.
            std::optional<platform::ScopedWriteFault> fault;
            if (c.fault) fault.emplace(*c.fault);
            asTheWindowRuns(c.command);
        }
        // Exactly one message per failure, with nothing reported twice.
        ASSERT_EQ(dialogs_.messages().size(), before + 1);
        EXPECT_EQ(dialogs_.messages().back().text, c.shown)
            << platform::toUtf8(dialogs_.messages().back().text);
        EXPECT_EQ(sorvane::testing::readFile(doc), "old\r\n");
    }
}

TEST_F(DocumentCommands, SavesTheUserMayNotMakeAreToldAsRefused) {
    const std::string readOnly = dir_.write("mine/read-only.zust", "old\r\n");
    ::chmod(readOnly.c_str(), 0444);
    const std::string closed = dir_.mkdir("closed");
    // Body runs unprivileged so the permission bits below really refuse the writes;
    // runUnprivileged must report success.
    sorvane::testing::handOver(dir_.path());
    ::chmod(closed.c_str(), 0555);
    EXPECT_TRUE(sorvane::testing::runUnprivileged([&] {
        edited({"new"}, platform::fromUtf8(readOnly));
        asTheWindowRuns([&] { commands_.acFileSaveExecute(); });
        // The closed folder refuses new files, so saving a new name in it is refused too.
        dialogs_.queueFile(platform::fromUtf8(closed + "new.zust"));
        asTheWindowRuns([&] { commands_.acFileSaveAsExecute(); });
        EXPECT_EQ(messageTexts(),
                  (std::vector<std::string>{
                      told(readOnly, "」を保存できません。", "アクセスが拒否されました。"),
                      told(closed + "new.zust", "」を保存できません。", "アクセスが拒否されました。")}));
        EXPECT_EQ(sorvane::testing::readFile(readOnly), "old\r\n");
    }));
    ::chmod(closed.c_str(), 0755);
}

TEST_F(DocumentCommands, ExitCommand) {
    window_.show();
    edited({"text"}, dir_.file("exit.zust"));
    dialogs_.queueAnswer(ModalResult::Cancel);
    // Cancel on the save question keeps the window and the changes.
    commands_.cmnExit();
    EXPECT_TRUE(window_.isVisible());
    EXPECT_TRUE(editor_.modified());

    dialogs_.queueAnswer(ModalResult::No);
    // No closes the window without writing, so exit.zust never comes into being.
    commands_.cmnExit();
    EXPECT_FALSE(window_.isVisible());
    EXPECT_FALSE(editor_.modified());
    EXPECT_FALSE(platform::fileExists(dir_.file("exit.zust")));
}

TEST_F(DocumentCommands, ExternalEditorRoundTrip) {
    const std::string document = dir_.write("doc.zust", "one\r\ntwo\r\n");
    editor_.loadFromFile(document);
    globals_.pathZust = document;
    editor_.setCaret(1, 0);
    // The caret is on line index 1, so [$LINE$] becomes 2. The copy's path is appended as the last
    // argument.
    pathEditor_ = "myedit --line=[$LINE$] --wait";
    std::string copy;
    bool disabledWhileRunning = false;
    bool closeRefused = false;
    // Runs while the editor is "running": it checks the window is disabled and a close is refused
    // as busy, then rewrites the copy as an editor would.
    starter_.respond = [&](const platform::RecordedStart& start) {
        copy = start.argv.back();
        disabledWhileRunning = !window_.isEnabled();
        closeRefused = !commands_.FormClose() && commands_.busy();
        EXPECT_EQ(sorvane::testing::readFile(copy), "one\r\ntwo\r\n");
        // dir_.write takes a path relative to the temporary folder, hence the prefix is cut off.
        dir_.write(copy.substr(dir_.path().size()), ". New\r\ntwo\r\nthree\r\n");
        return platform::StartResult::success();
    };
    commands_.acEditorExecute();

    ASSERT_EQ(starter_.starts.size(), 1u);
    const platform::RecordedStart& start = starter_.starts[0];
    EXPECT_EQ(start.kind, platform::RecordedStart::Kind::Wait);
    EXPECT_EQ(start.argv, (std::vector<std::string>{"myedit", "--line=2", "--wait", copy}));
    // In a folder of this process's own, so a later start can tell an abandoned copy.
    EXPECT_EQ(copy.rfind(dirTmp_ + "sorvane-" + std::to_string(::getuid()) + "/edit-" +
                             std::to_string(::getpid()) + "-",
                         0),
              0u)
        << copy;
    EXPECT_EQ(platform::ExtractFileName(copy), "doc.zust");
    EXPECT_TRUE(disabledWhileRunning);
    EXPECT_TRUE(closeRefused);
    EXPECT_TRUE(window_.isEnabled());
    EXPECT_FALSE(commands_.busy());
    EXPECT_EQ(editor_.lineList(), (Lines{". New", "two", "three"}));
    // The edited copy is read back into the window as a change only; the document file is not
    // written.
    EXPECT_TRUE(editor_.modified());
    EXPECT_EQ(sorvane::testing::readFile(document), "one\r\ntwo\r\n");  // the document is not written
    // Both the copy and its per-process folder are removed afterwards.
    EXPECT_FALSE(platform::fileExists(copy));
    EXPECT_FALSE(platform::directoryExists(platform::ExtractFileDir(copy))) << "its folder goes with it";
    EXPECT_EQ(messageTexts(), std::vector<std::string>{editorClosedMessage()});
    // Reading the copy back rebuilds the table of contents and expands the tree once each.
    EXPECT_EQ(tocMade_, 1);
    EXPECT_EQ(expanded_, 1);
}

TEST_F(DocumentCommands, ExternalEditorThatCannotStart) {
    edited({"unsaved"});
    starter_.respond = [](const platform::RecordedStart&) {
        // The start fails with this reason, which must appear in the message.
        return platform::StartResult::failure("no such program");
    };
    commands_.acEditorExecute();
    ASSERT_EQ(starter_.starts.size(), 1u);
    const std::string copy = starter_.starts[0].argv.back();
    // An unnamed document's copy is called temp.txt.
    EXPECT_EQ(platform::ExtractFileName(copy), "temp.txt");
    EXPECT_FALSE(platform::fileExists(copy));
    // A failed start leaves the unsaved text and its modified flag as they were.
    EXPECT_EQ(editor_.lineList(), Lines{"unsaved"});
    EXPECT_TRUE(editor_.modified());
    // The message says which editor, why, and where it is set.
    EXPECT_EQ(messageTexts(), std::vector<std::string>{lib::ExternalEditorNotStartedMessage(
                                  "gedit --wait", "no such program", globals_.pathIni, globals_.nameProg)});
    EXPECT_NE(messageTexts()[0].find(platform::ansi("の Editor に")), std::string::npos);
    EXPECT_TRUE(window_.isEnabled());
}

TEST_F(DocumentCommands, ExternalEditorCopyIsNeverTheDocument) {
    // A document kept in the work folder itself.
    const std::string work = dirTmp_ + "sorvane-" + std::to_string(::getuid()) + "/";
    ::mkdir(work.c_str(), 0700);
    const std::string document = dir_.write(work.substr(dir_.path().size()) + "temp.txt", "keep\r\n");
    editor_.loadFromFile(document);
    globals_.pathZust = document;
    commands_.acEditorExecute();
    ASSERT_EQ(starter_.starts.size(), 1u);
    // The copy goes into a per-process folder, so even a document named temp.txt in the work
    // folder is not overwritten.
    EXPECT_NE(starter_.starts[0].argv.back(), document);
    EXPECT_EQ(sorvane::testing::readFile(document), "keep\r\n");
}

TEST_F(DocumentCommands, HtmlExportBesideTheDocument) {
    const std::string document = dir_.write("page.zust", "");
    edited({". Top", "A & B"}, document);
    commands_.acHtmlMakeExecute();
    // The "." line becomes an h1, body lines end in <br>, and '&' and spaces are escaped. The
    // header and footer come from the templates.
    EXPECT_EQ(sorvane::testing::readFile(dir_.file("page.html")),
              "<head>A&nbsp;&amp;&nbsp;B</head>\r\n<body>\r\n<p>\r\n</p>\r\n<h1> Top</h1>\r\n<p>\r\n"
              "A&nbsp;&amp;&nbsp;B<br>\r\n</p>\r\n</body>\r\n");
    // A named document exports beside itself, so no save dialog is asked for.
    EXPECT_TRUE(dialogs_.saveRequests().empty());
    // The message says where the page went.
    EXPECT_EQ(messageTexts(), std::vector<std::string>{htmlWrittenMessage(dir_.file("page.html"))});
}

// The page is never written over the document: not when the document is named ".html", not
// through a link (link.html -> link.zust), whether the name is the one beside the document or one
// chosen in the dialog. The page beside it is refused with the message, and another name is asked.
TEST_F(DocumentCommands, HtmlExportNeverOverTheDocument) {
    // Unnamed: asks for a name; cancelled, nothing is written.
    edited({"x"});
    // Unnamed, so the dialog opens with an empty file name. Nothing is queued, so it acts as
    // cancelled and shows no message.
    commands_.acHtmlMakeExecute();
    ASSERT_EQ(dialogs_.saveRequests().size(), 1u);
    EXPECT_EQ(dialogs_.saveRequests()[0].fileName, "");
    EXPECT_TRUE(dialogs_.messages().empty());

    const std::string self = dir_.write("self.html", "self\r\n");
    const std::string target = dir_.write("link.zust", "target\r\n");
    // link.html points at link.zust by a relative name, and elsewhere/alias.html by its absolute
    // path.
    ASSERT_EQ(::symlink("link.zust", dir_.file("link.html").c_str()), 0);
    dir_.mkdir("elsewhere");
    ASSERT_EQ(::symlink(target.c_str(), dir_.file("elsewhere/alias.html").c_str()), 0);
    const struct {
        const char* name;
        std::string document;
        std::optional<std::string> chosen;  // in the dialog after the refusal
        // One refusal when the name beside the document is refused and the dialog is cancelled.
        // Two when the name chosen in the dialog is refused as well.
        int refusals;
    } cases[] = {
        {"a link beside the document, the dialog cancelled", target, std::nullopt, 1},
        {"the same link chosen again", target, dir_.file("link.html"), 2},
        {"a link elsewhere chosen", target, dir_.file("elsewhere/alias.html"), 2},
        {"a document named .html", self, self, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = sorvane::testing::readFile(c.document);
        edited({"changed"}, c.document);
        const std::size_t shown = dialogs_.messages().size();
        const std::size_t asked = dialogs_.saveRequests().size();
        dialogs_.queueFile(c.chosen);
        commands_.acHtmlMakeExecute();
        const std::vector<std::string> texts = messageTexts();
        EXPECT_EQ(std::vector<std::string>(texts.begin() + static_cast<std::ptrdiff_t>(shown), texts.end()),
                  std::vector<std::string>(static_cast<std::size_t>(c.refusals),
                                           ansi("HTML出力先が文書と同じファイルです")));
        // One dialog only per export, even after a second refusal.
        ASSERT_EQ(dialogs_.saveRequests().size(), asked + 1);
        // The dialog proposes the document's file name with .html.
        EXPECT_EQ(dialogs_.saveRequests().back().fileName,
                  platform::ChangeFileExt(platform::ExtractFileName(c.document), ".html"));
        EXPECT_EQ(sorvane::testing::readFile(c.document), before);
    }
    struct stat st {};
    // lstat shows link.html is still a link, so the export never replaced it with a file.
    ASSERT_EQ(::lstat(dir_.file("link.html").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));

    // Another name is written.
    dialogs_.queueFile(dir_.file("other.html"));
    commands_.acHtmlMakeExecute();
    EXPECT_TRUE(platform::fileExists(dir_.file("other.html")));
    // Writing other.html leaves the link's target as it was.
    EXPECT_EQ(sorvane::testing::readFile(target), "target\r\n");
}

// Another editor window with parts of its own, on the same disk.
struct OtherWindow {
    // The member initialisers run before this body, so commands already has its parts when the
    // document is loaded.
    explicit OtherWindow(const std::string& path) {
        commands.loadDocument(path);
        globals.pathZust = path;
    }
    QWidget window;
    platform::TEditor editor{&window};
    lib::AppGlobals globals;
    std::string dirLast, nameZust, dirTmp, pathEditor;
    bool flgExpand = true;
    bool flg2Space = true;
    // Empty callbacks: this window's table of contents and tree are not observed.
    EdFileCommands commands{EdDocumentParts{
        window, editor, globals, dirLast, nameZust, flgExpand, flg2Space, dirTmp, pathEditor, {}, {}, {}}};
};

TEST_F(DocumentCommands, ASaveOverWhatAnotherWindowSavedAsksFirst) {
    const std::string path = dir_.write("two.zust", "start\r\n");
    commands_.loadDocument(path);
    globals_.pathZust = path;
    OtherWindow other(path);
    other.editor.replaceLine(0, "BBB");
    // The other window saves first, so this window's record of the file no longer matches the
    // disk.
    other.commands.acFileSaveExecute();
    EXPECT_EQ(sorvane::testing::readFile(path), "BBB\r\n");
    EXPECT_TRUE(dialogs_.messages().empty()) << "nobody else had written it";

    // No writes nothing: 保存, the save on closing (the window stays), 別名保存 onto the same
    // file by its name and through a link.
    const std::string link = dir_.file("alias.zust");
    ASSERT_EQ(::symlink(path.c_str(), link.c_str()), 0);
    editor_.replaceLine(0, "AAA");
    // No to the changed-on-disk question writes nothing.
    dialogs_.queueAnswer(ModalResult::No);
    commands_.acFileSaveExecute();
    dialogs_.queueAnswer(ModalResult::Yes);  // save the changes?
    dialogs_.queueAnswer(ModalResult::No);   // over the other's?
    EXPECT_FALSE(commands_.FormClose());
    // Save as is asked the same question whether the file is chosen by its own name or through a
    // link to it.
    for (const std::string& chosen : {path, link}) {
        dialogs_.queueFile(chosen);
        dialogs_.queueAnswer(ModalResult::No);
        commands_.acFileSaveAsExecute();
    }
    const std::string question = changedOnDiskQuestion(path);
    ASSERT_EQ(messageTexts(),
              (std::vector<std::string>{question, saveQuestion(), question, question, question}));
    EXPECT_EQ(question, ansi("ファイル「") + path +
                            ansi("」は読み込みまたは保存の後にほかで変更されています。上書きしますか?"));
    // The question offers Yes and No, with No as the default.
    EXPECT_EQ(dialogs_.messages()[0].buttons, (std::vector<ModalResult>{ModalResult::Yes, ModalResult::No}));
    EXPECT_EQ(dialogs_.messages()[0].defaultButton, ModalResult::No);
    EXPECT_EQ(sorvane::testing::readFile(path), "BBB\r\n");
    EXPECT_TRUE(editor_.modified());
    EXPECT_EQ(globals_.pathZust, path);
    EXPECT_EQ(dialogs_.pendingAnswers(), 0u);

    // Yes writes; the next save asks nothing; now the other window is the one to ask.
    dialogs_.queueAnswer(ModalResult::Yes);
    commands_.acFileSaveExecute();
    EXPECT_EQ(sorvane::testing::readFile(path), "AAA\r\n");
    editor_.replaceLine(0, "AAA again");
    commands_.acFileSaveExecute();
    // The second save adds no message, because this window wrote the file last.
    EXPECT_EQ(dialogs_.messages().size(), 6u);
    other.editor.replaceLine(0, "BBB again");
    other.commands.acFileSaveExecute();  // the box answers No, its default
    EXPECT_EQ(dialogs_.messages().back().text, question);
    // The other window's save was refused, so the file keeps this window's text.
    EXPECT_EQ(sorvane::testing::readFile(path), "AAA again\r\n");
}

TEST_F(DocumentCommands, ASaveOverAChangeFromOutsideAsksFirst) {
    const struct {
        const char* name;
        std::function<void(const std::string&)> change;
        std::optional<std::string> left;  // the file after No
    } changes[] = {
        {"appended to",
         [](const std::string& path) {
             std::ofstream(path, std::ios::binary | std::ios::app) << "OUTSIDE\r\n";
         },
         "ext\r\nOUTSIDE\r\n"},
        {"saved by rename",
         [this](const std::string& path) {
             const std::string fresh = dir_.write("fresh.tmp", "ext\r\n");
             ASSERT_EQ(::rename(fresh.c_str(), path.c_str()), 0);
         },
         "ext\r\n"},
        {"rewritten in place, same size, its time set back",
         [](const std::string& path) {
             // Same size as before, with its time then set to a fixed old value, so the file shows
             // neither a size change nor a newer time.
             std::ofstream(path, std::ios::binary | std::ios::trunc) << "EXT\r\n";
             const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
             ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
         },
         "EXT\r\n"},
        {"removed", [](const std::string& path) { ASSERT_EQ(::unlink(path.c_str()), 0); }, std::nullopt},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        const std::string path = dir_.write("ext.zust", "ext\r\n");
        commands_.loadDocument(path);
        globals_.pathZust = path;
        editor_.replaceLine(0, "mine");
        // The outside change happens after loading and editing, just before the save.
        c.change(path);
        const std::size_t shown = dialogs_.messages().size();
        dialogs_.queueAnswer(ModalResult::No);
        commands_.acFileSaveExecute();
        // Each kind of change raises the question exactly once.
        ASSERT_EQ(dialogs_.messages().size(), shown + 1);
        EXPECT_EQ(dialogs_.messages().back().text, changedOnDiskQuestion(path));
        // No leaves the outside change as it was, a removed file included.
        EXPECT_EQ(platform::fileExists(path), c.left.has_value());
        if (c.left) {
            EXPECT_EQ(sorvane::testing::readFile(path), *c.left);
        }
        // Yes then writes the window's text in every case, even where the file was gone.
        dialogs_.queueAnswer(ModalResult::Yes);
        commands_.acFileSaveExecute();
        EXPECT_EQ(sorvane::testing::readFile(path), "mine\r\n");
        EXPECT_FALSE(editor_.modified());
    }
}

// No question where nobody else wrote: an unchanged file, a second save after the editor's own
// save by rename, a save after the round trip through the external editor.
TEST_F(DocumentCommands, SavesOfTheEditorsOwnAskNothing) {
    const std::string path = dir_.write("own.zust", "one\r\n");
    commands_.loadDocument(path);
    globals_.pathZust = path;
    // The first two saves are the editor's own, so the second must not treat the file as changed
    // elsewhere.
    editor_.replaceLine(0, "two");
    commands_.acFileSaveExecute();
    editor_.replaceLine(0, "three");
    commands_.acFileSaveExecute();
    starter_.respond = [](const platform::RecordedStart& start) {
        // Appends a line to the copy, standing in for the external editor.
        std::ofstream(start.argv.back(), std::ios::binary | std::ios::app) << "four\r\n";
        return platform::StartResult::success();
    };
    commands_.acEditorExecute();
    commands_.acFileSaveExecute();
    dialogs_.queueAnswer(ModalResult::Yes);
    editor_.replaceLine(0, "five");
    EXPECT_TRUE(commands_.FormClose());
    // Only the editor-closed message and the save question on closing appear, with no
    // changed-on-disk question.
    EXPECT_EQ(messageTexts(), (std::vector<std::string>{editorClosedMessage(), saveQuestion()}));
    EXPECT_EQ(sorvane::testing::readFile(path), "five\r\nfour\r\n");
}

// A file the user may write in a folder that refuses new files is saved in place (same inode);
// the editor keeps who it is after that save too.
TEST_F(DocumentCommands, ASecondSaveAfterAnInPlaceSaveAsksNothing) {
    const std::string folder = dir_.mkdir("shared");
    const std::string path = dir_.write("shared/memo.zust", "old\r\n");
    // XDG_CACHE_HOME points into the temporary folder for the length of this test.
    const sorvane::testing::ScopedEnv cache("XDG_CACHE_HOME", dir_.mkdir("cache").c_str());
    sorvane::testing::handOver(dir_.path());
    ::chmod(folder.c_str(), 0555);
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    EXPECT_TRUE(sorvane::testing::runUnprivileged([&] {
        // The check is meaningless unless the unprivileged run really cannot create files in the
        // folder.
        ASSERT_NE(::access(folder.c_str(), W_OK), 0) << "the folder must refuse new files";
        commands_.loadDocument(platform::fromUtf8(path));
        globals_.pathZust = platform::fromUtf8(path);
        editor_.replaceLine(0, "first save");
        commands_.acFileSaveExecute();
        editor_.replaceLine(0, "second, longer save");
        // The longer second save is in place too, and asks nothing.
        commands_.acFileSaveExecute();
        EXPECT_TRUE(messageTexts().empty());
        EXPECT_EQ(sorvane::testing::readFile(path), "second, longer save\r\n");
    }));
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    // The same inode shows both saves wrote into the existing file rather than replacing it.
    EXPECT_EQ(after.st_ino, before.st_ino) << "saved in place";
    ::chmod(folder.c_str(), 0755);
}

TEST_F(DocumentCommands, HtmlExportWithoutTemplateWritesNothing) {
    // Without the footer template, export fails before writing anything.
    platform::deleteFile(globals_.dirHtml + "zustfoot.html");
    edited({"x"}, dir_.write("t.zust", "x\r\n"));
    EXPECT_THROW(commands_.acHtmlMakeExecute(), platform::IoError);
    EXPECT_FALSE(platform::fileExists(dir_.file("t.html")));
}

TEST_F(DocumentCommands, ProcessingCommandsAreOneUndoStep) {
    editor_.setLines({"", "Title", ".... Deep", "body  "});
    // Both processing steps run together, and the one undo below returns all four original lines.
    GbtnProcClick(editor_, {proc_id::kTrimRight, proc_id::kPlainPoint}, 1, {});
    EXPECT_EQ(editor_.lineList(), (Lines{".1 Title", ".1.1 Deep", "body  "}));
    EXPECT_TRUE(editor_.modified());
    editor_.undoLast();
    EXPECT_EQ(editor_.lineList(), (Lines{"", "Title", ".... Deep", "body  "}));

    // The date goes in at the caret; the selection is not replaced.
    editor_.setLines({"abc"});
    editor_.select(0, 0, 2);
    // A fixed date keeps the inserted text predictable. It goes in at column 2 without replacing
    // the selected "ab".
    runProcCommand(editor_, proc_id::kDateLong, platform::EncodeDateTime(2009, 6, 12, 9, 0, 0), {});
    EXPECT_EQ(editor_.lineList(), Lines{"ab2009.06.12c"});

    int exports = 0;
    // With 0 the export callback runs, with -1 it does not, so exports ends at 1.
    GbtnProcClick(editor_, {proc_id::kHtml}, 0, [&] { ++exports; });
    GbtnProcClick(editor_, {proc_id::kHtml}, -1, [&] { ++exports; });
    EXPECT_EQ(exports, 1);
}

}  // namespace
}  // namespace sorvane::editor

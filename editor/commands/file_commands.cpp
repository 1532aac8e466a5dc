/*
 * Carries out the editor window's document commands through the references in EdDocumentParts, so
 * every change to pathZust, dirLast or the editor text lands in the window's own members. Each
 * command returns at once while busy_ is set, and busy_ is set only while BusyScope waits for the
 * external editor. Reads and writes of the document go through loadDocument and writeLines, which
 * record the path and its FileIdentity in keptPath_ and kept_. mayWrite compares that record with
 * the disk before a save. The HTML export and the round trip never touch that record.
 */
#include "editor/commands/file_commands.h"

#include "editor/commands/html_export.h"
#include "lib/cmn/external_editor.h"
#include "lib/cmn/zu_parts.h"
#include "platform/app/application.h"
#include "platform/app/dialogs.h"
#include "platform/core/cp932.h"
#include "platform/core/errors.h"
#include "platform/core/pascal.h"
#include "platform/core/stringlist.h"
#include "platform/editctl/editor.h"
#include "platform/fs/files.h"
#include "platform/fs/workfiles.h"
#include "platform/process/command_line.h"
#include "platform/process/program_lookup.h"
#include "platform/process/starter.h"

namespace sorvane::editor {

using platform::ansi;
using platform::ModalResult;

std::string discardQuestion() {
    return ansi("テキストは更新されています、廃棄していいですか ?") + "\r\n" +
           ansi("必要でしたら保存して下さい");
}

std::string saveQuestion() {
    return ansi("変更があります 保存しますか ?");
}

std::string editorClosedMessage() {
    return ansi("エディターが閉じられました");
}

std::string changedOnDiskQuestion(const std::string& path) {
    return ansi("ファイル「") + path +
           ansi("」は読み込みまたは保存の後にほかで変更されています。上書きしますか?");
}

std::string htmlWrittenMessage(const std::string& path) {
    return ansi("HTML を出力しました") + "\r\n" + path;
}

std::string htmlOverDocumentMessage() {
    return ansi("HTML出力先が文書と同じファイルです");
}

namespace {

// Two empty names count as different, so an unnamed document is never matched by name; otherwise
// the names are compared after ExpandFileName, so two spellings it expands alike count as one.
bool samePath(const std::string& a, const std::string& b) {
    return !a.empty() && !b.empty() && platform::ExpandFileName(a) == platform::ExpandFileName(b);
}

// While it lives the window takes no input: no command, no menu, no shortcut; the close handler
// asks busy() and refuses.
class BusyScope final {
public:
    // The earlier enabled state is remembered so the destructor restores it rather than forcing
    // the window on; a window already disabled stays disabled.
    BusyScope(QWidget& window, bool& busy) : window_(window), busy_(busy), wasEnabled_(window.isEnabled()) {
        busy_ = true;
        window_.setEnabled(false);
    }
    // Runs on any exit from the enclosing block, an exception from startAndWait included, so busy_
    // and the disabled window never outlive the wait.
    ~BusyScope() {
        window_.setEnabled(wasEnabled_);
        busy_ = false;
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    QWidget& window_;
    bool& busy_;
    bool wasEnabled_;
};

}  // namespace

std::string htmlOutputPath(const std::string& pathZust) {
    // An unnamed document gives "" before ChangeFileExt is reached, which sends the HTML export to
    // the save dialog.
    if (pathZust.empty()) return {};
    return platform::ChangeFileExt(pathZust, ".html");
}

bool isDocumentFile(const std::string& path, const std::string& pathZust) {
    if (path.empty() || pathZust.empty()) return false;
    // The name test is tried first; the identity test then catches a link or another path to the
    // same file on the disk.
    return samePath(path, pathZust) ||
           platform::fileIdentity(path).sameEntry(platform::fileIdentity(pathZust));
}

std::string EdFileCommands::startFolder() {
    // The first request falls back to dirProgD and stores it, so later dialogs start there until a
    // chosen file moves dirLast.
    if (p_.dirLast.empty()) p_.dirLast = p_.globals.dirProgD;
    return p_.dirLast;
}

void EdFileCommands::showDocumentName() {
    p_.nameZust = platform::ExtractFileName(p_.globals.pathZust);
    // The title reads titleEd, " - ", then the file name without its folder; the application title
    // gets the bare name.
    p_.window.setWindowTitle(platform::qs(p_.globals.titleEd + " - " + p_.nameZust));
    if (auto* app = platform::Application::instance()) app->setTitle(p_.nameZust);
}

void EdFileCommands::loadDocument(const std::string& path) {
    // Who the file is before the read: a change while it is read is a change since.
    const platform::FileIdentity before = platform::fileIdentity(path);
    p_.editor.loadFromFile(path);
    p_.editor.setModified(false);
    // Recorded only after loadFromFile returned, so a throwing read leaves the earlier record and
    // mayWrite keeps checking against it.
    keptPath_ = path;
    kept_ = before;
}

bool EdFileCommands::mayWrite(const std::string& path) {
    const std::string& document = p_.globals.pathZust;
    // Only what was kept for the document itself counts (a host may name another one).
    if (document.empty() || keptPath_ != document || !kept_.exists) return true;
    const platform::FileIdentity now = platform::fileIdentity(document);
    // A file unchanged since it was kept needs no question.
    if (kept_.unchanged(now)) return true;
    // A write to another file overwrites nothing of the document, so it goes ahead even when the
    // document changed on the disk.
    if (!isDocumentFile(path, document)) return true;
    platform::MessageRequest question;
    question.kind = platform::MessageKind::Confirmation;
    question.text = changedOnDiskQuestion(document);
    question.buttons = {ModalResult::Yes, ModalResult::No};
    // No is the default, so the changed file is written over only when Yes is chosen.
    question.defaultButton = ModalResult::No;
    return platform::messageBox(question) == ModalResult::Yes;
}

void EdFileCommands::writeLines(const std::string& path) {
    p_.editor.listToFile(path);
    p_.editor.setModified(false);
    keptPath_ = path;
    // The identity is taken after the write, so the next save compares against the file as this
    // window left it.
    kept_ = platform::fileIdentity(path);
}

std::string EdFileCommands::zustSave(const std::string& name) {
    // The control writes lines, never wrapped rows, so word wrap need not be switched off here.
    if (!name.empty()) {
        if (!mayWrite(name)) return {};
        writeLines(name);
        return name;
    }
    platform::FileRequest request;
    request.folder = startFolder();
    const std::optional<std::string> chosen = platform::saveFileName(request);
    // A cancelled dialog and a refused overwrite both return "", so callers treat them alike and
    // leave pathZust as it is.
    if (!chosen || !mayWrite(*chosen)) return {};
    writeLines(*chosen);
    // dirLast moves only on the dialog path; a save under the existing name leaves it where it
    // was.
    p_.dirLast = platform::ExtractFilePath(*chosen);
    return *chosen;
}

void EdFileCommands::acFileOpenExecute() {
    if (busy_) return;
    // Only Yes goes on; No and Cancel both return with the changed text kept.
    if (p_.editor.modified() && platform::askYesNoCancel(discardQuestion()) != ModalResult::Yes) return;
    p_.globals.pathZust.clear();
    platform::FileRequest request;
    request.folder = startFolder();
    const std::optional<std::string> chosen = platform::openFileName(request);
    if (!chosen) return;
    // A file that cannot be read leaves the text as it was and the document unnamed.
    loadDocument(*chosen);
    p_.globals.pathZust = *chosen;
    p_.dirLast = platform::ExtractFilePath(*chosen);
    // Each hook is optional; the contents are rebuilt before the tree is expanded, and the
    // expansion only when flgExpand is set.
    if (p_.tocMake) p_.tocMake();
    if (p_.flgExpand && p_.expandAll) p_.expandAll();
    showDocumentName();
}

void EdFileCommands::acFileNewExecute() {
    if (busy_) return;
    if (p_.editor.modified() && platform::askYesNoCancel(discardQuestion()) != ModalResult::Yes) return;
    // With the name cleared the next save goes through the dialog; kept_ stays, but mayWrite
    // ignores it while pathZust is empty.
    p_.globals.pathZust.clear();
    if (p_.clearTree) p_.clearTree();
    p_.editor.setLines({});
    p_.editor.setModified(false);
}

void EdFileCommands::acFileSaveExecute() {
    if (busy_) return;
    // A save not made keeps the document's name (an unnamed one stays unnamed).
    const std::string written = zustSave(p_.globals.pathZust);
    if (!written.empty()) p_.globals.pathZust = written;
}

void EdFileCommands::acFileSaveAsExecute() {
    if (busy_) return;
    platform::FileRequest request;
    request.folder = startFolder();
    const std::optional<std::string> chosen = platform::saveFileName(request);
    // mayWrite asks only when the chosen name is the document's file; any other name is written
    // without a question.
    if (!chosen || !mayWrite(*chosen)) return;
    writeLines(*chosen);
    // Unlike acFileSaveExecute, the document always takes the chosen name and the title follows
    // it.
    p_.globals.pathZust = *chosen;
    p_.dirLast = platform::ExtractFilePath(*chosen);
    showDocumentName();
}

bool EdFileCommands::saveForClosing() {
    try {
        const bool unnamed = p_.globals.pathZust.empty();
        const std::string written = zustSave(p_.globals.pathZust);
        if (written.empty()) return false;
        // Only an unnamed document takes the chosen name here; a named one was written under the
        // name it already had.
        if (unnamed) {
            p_.globals.pathZust = written;
            showDocumentName();
        }
        return true;
    } catch (const platform::RuntimeError& e) {
        platform::error(e.message());
        return false;
    }
}

bool EdFileCommands::FormClose() {
    if (busy_) return false;
    if (p_.editor.modified()) {
        switch (platform::askYesNoCancel(saveQuestion())) {
            case ModalResult::Yes:
                if (!saveForClosing()) return false;
                break;
            case ModalResult::No:
                break;
            // Cancel and any other answer keep the window open.
            default:
                return false;
        }
    }
    // Set only when the close goes ahead.
    p_.globals.edFormState = 3;
    return true;
}

void EdFileCommands::cmnExit() {
    if (busy_) return;
    lib::TraceScope scope(p_.globals.objParts, "cmnExit()");
    if (p_.globals.objParts) p_.globals.objParts->Track("cmnExit():P10:pathZust=" + p_.globals.pathZust);
    if (p_.editor.modified()) {
        const ModalResult answer = platform::askYesNoCancel(saveQuestion());
        if (answer == ModalResult::Yes && !saveForClosing()) return;
        if (answer != ModalResult::Yes && answer != ModalResult::No) return;
    }
    // Cleared before close(), so the close handler FormClose finds no change and does not ask a
    // second time.
    p_.editor.setModified(false);
    p_.window.close();
}

void EdFileCommands::acEditorExecute() {
    if (busy_) return;
    const std::string& document = p_.globals.pathZust;
    const std::string folder = platform::privateWorkFolder(platform::temporaryFolder(p_.dirTmp));
    // The copy goes to a folder of this process's own, so it is never the document itself, and a
    // later start removes it should this process end before the round trip does.
    const std::string name = document.empty() ? std::string("temp.txt") : platform::ExtractFileName(document);

    std::string command = p_.pathEditor;
    command = platform::StringReplaceAll(command, "[$LINE$]", std::to_string(p_.editor.caretLine() + 1));
    std::vector<std::string> argv = platform::splitProgramLine(lib::ExternalEditorCommand(command));

    // Locked while the round trip runs, removed with its folder once it ends, on every path.
    const platform::EditCopy copy(folder, name, p_.editor.text());
    // The copy's path is one argv element of its own, so a path with blanks stays a single
    // argument.
    argv.push_back(copy.path());
    platform::StartResult result;
    {
        const BusyScope busy(p_.window, busy_);
        result = platform::startAndWait(argv);
    }
    // A failed start leaves the text and the modified flag as they were.
    if (!result) {
        platform::error(lib::ExternalEditorNotStartedMessage(p_.pathEditor, result.error, p_.globals.pathIni,
                                                             p_.globals.nameProg));
        return;
    }
    platform::showMessage(editorClosedMessage());
    // Read with loadFromFile rather than loadDocument, so keptPath_ and kept_ stay and the next
    // save still checks the document against its own last read or write; modified is set so the
    // edited text must be saved.
    p_.editor.loadFromFile(copy.path());
    p_.editor.setModified(true);
    if (p_.tocMake) p_.tocMake();
    if (p_.flgExpand && p_.expandAll) p_.expandAll();
}

void EdFileCommands::acHtmlMakeExecute() {
    if (busy_) return;
    const std::string& document = p_.globals.pathZust;
    std::string out = htmlOutputPath(document);
    if (isDocumentFile(out, document)) {
        // The page beside the document would be the document itself (named .html, or a link to
        // it): said, then another name is asked for.
        platform::error(htmlOverDocumentMessage());
        out.clear();
    }
    if (out.empty()) {
        platform::FileRequest request;
        request.folder = startFolder();
        // The dialog suggests the document's file name with ".html", or nothing for an unnamed
        // document.
        request.fileName = document.empty()
                               ? std::string()
                               : platform::ExtractFileName(platform::ChangeFileExt(document, ".html"));
        const std::optional<std::string> chosen = platform::saveFileName(request);
        if (!chosen) return;
        // A chosen name that is the document ends the command without a second dialog.
        if (isDocumentFile(*chosen, document)) {
            platform::error(htmlOverDocumentMessage());
            return;
        }
        out = *chosen;
    }
    platform::StringList head;
    platform::StringList foot;
    // dirHtml is joined straight to the file name, so it has to end with a path separator.
    head.LoadFromFile(p_.globals.dirHtml + std::string(kHtmlHeadFile));
    foot.LoadFromFile(p_.globals.dirHtml + std::string(kHtmlFootFile));
    const std::vector<std::string> page =
        htmlPage(p_.editor.lineList(), head.lines(), foot.lines(), p_.flg2Space);
    std::string bytes;
    // Every line, the last one included, ends with CR LF.
    for (const std::string& line : page) {
        bytes += line;
        bytes += "\r\n";
    }
    platform::replaceFileAtomically(out, bytes);
    platform::information(htmlWrittenMessage(out));
}

}  // namespace sorvane::editor

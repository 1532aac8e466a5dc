#pragma once
// The editor window's document commands on its parts: open, new, save, save as, the questions
// before a changed text is dropped or the window left, the round trip through the external
// editor and the HTML export.

#include <QWidget>
#include <functional>
#include <string>

#include "lib/cmn/ap00_cmn.h"
#include "platform/fs/file_identity.h"

namespace sorvane::platform {
class TEditor;
}

namespace sorvane::editor {

// What the commands use of the window. References stay the window's own members.
struct EdDocumentParts {
    QWidget& window;
    platform::TEditor& editor;
    lib::AppGlobals& globals;  // pathZust, titleEd, dirProgD, dirHtml, edFormState
    std::string& dirLast;
    std::string& nameZust;
    const bool& flgExpand;
    const bool& flg2Space;
    const std::string& dirTmp;
    const std::string& pathEditor;
    std::function<void()> tocMake;    // rebuild the table of contents from the lines
    std::function<void()> expandAll;  // expand the whole tree
    std::function<void()> clearTree;  // empty the tree
};

// The questions and messages of the document commands (code page 932).
std::string discardQuestion();  // open, new
std::string saveQuestion();     // closing
std::string editorClosedMessage();
// Before a save onto the document's file when that file was changed (or is gone) since the
// window last read or wrote it.
std::string changedOnDiskQuestion(const std::string& path);
// After the HTML export: where the page went.
std::string htmlWrittenMessage(const std::string& path);
// When the HTML page would be written over the document.
std::string htmlOverDocumentMessage();

// The HTML page of a document: its path with the extension ".html"; "" when it has no name.
std::string htmlOutputPath(const std::string& pathZust);
// Whether writing `path` would write the document's file: the same name, or the same file on the
// disk (device and inode, links followed), whatever the names.
bool isDocumentFile(const std::string& path, const std::string& pathZust);

// The commands keep who the document's file is on the disk (platform/fs/file_identity.h) after
// they read it and after each write of it. Just before a save writes that file (保存, the save on
// closing, 別名保存 onto it), a file changed since, or gone, asks changedOnDiskQuestion first; No
// writes nothing. The round trip's copy is no read of the document.
class EdFileCommands final {
public:
    explicit EdFileCommands(EdDocumentParts parts) : p_(std::move(parts)) {}

    // Reads the document's file `path` into the editor (modified flag cleared) and keeps who it
    // is. Throws IoError or ComponentError (too large): then the editor and what is kept stay.
    void loadDocument(const std::string& path);

    // Writes the lines to `name`, or, when it is empty, to a file chosen in the save dialog
    // (dirLast follows it); clears the modified flag when written. Returns the name written ("" when
    // the dialog was cancelled or the question before writing over a changed file was answered No).
    std::string zustSave(const std::string& name);

    void acFileOpenExecute();
    void acFileNewExecute();
    void acFileSaveExecute();
    void acFileSaveAsExecute();

    // The window's close handler: true when the window may close (then edFormState := 3). A changed
    // text asks the save question: Yes saves (an unnamed document through the save dialog; a
    // cancelled dialog or a failed write keeps the window open), No closes, Cancel keeps it open.
    // While the external editor runs the window never closes.
    bool FormClose();
    // The exit command: the same question, then the window closes without asking again.
    void cmnExit();

    // The round trip through the external editor: a copy in the private work folder, the editor
    // started with the copy as one argument and waited for while every command and the close are
    // blocked, the copy loaded back (modified) and removed.
    void acEditorExecute();
    bool busy() const noexcept { return busy_; }

    // The HTML page beside the document, from the two templates of the html folder.
    void acHtmlMakeExecute();

private:
    std::string startFolder();
    void showDocumentName();
    // Yes on the save question: true when the text was written.
    bool saveForClosing();
    // False when `path` is the document's file, changed since it was kept, and the user will not
    // have it written over.
    bool mayWrite(const std::string& path);
    // Writes the lines to `path`, clears the modified flag and keeps who the file is now.
    void writeLines(const std::string& path);

    EdDocumentParts p_;
    bool busy_ = false;
    // The file last read or written as the document, and who it was then.
    std::string keptPath_;
    platform::FileIdentity kept_;
};

}  // namespace sorvane::editor

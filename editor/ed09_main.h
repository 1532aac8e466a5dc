#pragma once
// TEd09Form1: the tree-text editor window. It is the whole of Orrindel (and of Quirel and
// Quirview, its other names) and is embedded, hidden until opened, in the host programs that
// show their ReadMe documents in it.
//
// The window wires its widgets to the pure parts: the start-up decisions (ed09_startup.h), the
// table of contents (toc.h), the panel geometry (ed09_layout.h) and the play actions (play.h), and
// to its commands (editor/commands/): the document files and the external editor, search and
// replace, and the processing list. The application globals it reads and fills are the program's
// own ap00Cmn.

#include <QPointer>
#include <memory>
#include <string>
#include <vector>

#include "editor/commands/file_commands.h"
#include "editor/commands/search_commands.h"
#include "editor/ed09_layout.h"
#include "editor/ed09_startup.h"
#include "editor/play.h"
#include "editor/toc.h"
#include "lib/link/ap00_link.h"
#include "platform/editctl/editor.h"
#include "platform/editctl/tree_view.h"
#include "platform/gui/form.h"

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QMenuBar;
class QSpinBox;

namespace sorvane::controls {
class TplButton;
class TShellSystemMenu;
}  // namespace sorvane::controls

namespace sorvane::platform {
class ImageButton;
class MenuBarToggle;
class Panel;
class Splitter;
}  // namespace sorvane::platform

namespace sorvane::editor {

class TEd09Form1 final : public platform::Form {
    Q_OBJECT
public:
    // FormCreate: builds the window and runs the start-up (cmnFormInit, ed09_cmnIniFirst,
    // FormCreateProc). A bad "-Ini" file stops the program in order (SilentAbort).
    explicit TEd09Form1(QWidget* parent = nullptr);
    ~TEd09Form1() override;

    // The set-up routine: reads the ini section, fills the lists, lays out the window, loads the
    // start document (modes 1-3) or pathZust (mode 4) and builds the table of contents. Hosts run
    // it again for every ReadMe; each run starts from empty lists.
    void FormCreateProc();

    // The mode the window's start-up decided from the program name (edMode as ed09_cmnIniFirst set
    // it, before a host put its own globals back).
    int startMode() const noexcept { return startMode_; }

    // --- table of contents (tree-text format) ------------------------------------------------
    void tocMake();
    void apCmnJump(const std::string& text);
    void TreeView1Click();
    void btnBaseLineClick();
    void btnIndexClick();
    void imgExpandClick();
    void imgCollapseClick();
    void imgExpand2Click();
    const TocTable& tocTable() const noexcept { return toc_; }

    // --- inline commands and play actions ---------------------------------------------------
    void acJumpExecute();
    void acPlayExe1Execute();
    void acPlayExe2Execute();
    void acPlayExe5Execute();
    void apFlgExt(bool style);
    void btnExtClick() { apFlgExt(!flgExt); }

    // --- document files, external editor, HTML export -------------------------------------
    void acFileOpenExecute();
    void acFileNewExecute();
    void acFileSaveExecute();
    void acFileSaveAsExecute();
    void btnSaveClick() { acFileSaveExecute(); }
    // The exit command (acExit, btnExit): asks about a changed text, then closes the window.
    void cmnExit();
    void acEditorExecute();
    void btnEditClick() { acEditorExecute(); }
    void acHtmlMakeExecute();
    EdFileCommands& fileCommands() noexcept { return *files_; }

    // --- search and replace ---------------------------------------------------------------
    void acSearchReplaceExecute();
    void btnSearchClick() { acSearchReplaceExecute(); }
    void acSearchDownExecute();
    // Whether the replace buttons replace: only in Orrindel, and in Quirel in edit mode.
    bool replaceAllowed() const noexcept;
    EdSearchCommands& searchCommands() noexcept { return *search_; }

    // --- text processing --------------------------------------------------------------------
    // Runs the processing command of the item chosen in GcboxProc (also on choosing an item).
    void GbtnProcClick();
    void GcboxProcChange() { GbtnProcClick(); }
    void acWordExecute();

    // --- layout and window commands --------------------------------------------------------
    void btnDisp();
    void acEditExecute();
    void cmnMenuOnOff();
    void acHorizontalExecute();
    void acVirticalExecute();
    void setFontSize(int size);
    void modWordWrap();
    void cmnIniSave();
    void cmnHelp();
    void cmnReadMe();
    void cmnIniDisp();
    void cmnAbout();
    void btnToolClick();
    // The window's system commands (100 about, 101 ReadMe, 102 help, 105 save ini, 106 menu bar).
    bool WMSysCommand(int command);
    // Files dropped on the window or the editor.
    void WMDropFiles(const platform::FileDrop& drop);
    void Editor9DblClick();

    // dirProgD + "../param/" + name when that file exists, else "".
    std::string cmnIcon(const std::string& name) const;
    // Loads the document's file into the editor (modified flag cleared); the file commands keep
    // who the file is. Throws IoError.
    void edtLoadFile(const std::string& path);

    // --- the window's own variables -------------------------------------------------------
    bool flgMenu = false;
    std::string fontName;
    bool flgWrap = false;
    bool flgExpand = true;
    bool flg2Space = true;
    int idxBaseKind = 2;
    std::string idxBaseText;
    std::string dirTmp;
    std::string pathEditor;
    int preLines = 0;
    std::string jumpText;
    std::vector<int> procIds;
    int procCount = 0;
    int tocWidth = kMinDefaultTocWidth;
    int tocHeight = 100;
    bool flgHorizontal = false;
    bool flgExt = true;
    std::string dirLast;
    std::string nameZust;
    int tabSpaceCount = 4;
    int wrapByte = 80;

    // --- controls (named as the window names them) ---------------------------------------
    QMenuBar* ActionMainMenuBar1 = nullptr;
    platform::Panel* Panel2 = nullptr;
    platform::Panel* Panel17 = nullptr;
    platform::Panel* Panel20 = nullptr;
    platform::Panel* Panel30 = nullptr;
    platform::Panel* Panel31 = nullptr;
    platform::Panel* Panel34 = nullptr;
    platform::Splitter* Splitter31 = nullptr;  // tree beside or above the editor
    platform::TreeView* TreeView1 = nullptr;
    platform::TEditor* Editor9 = nullptr;

    controls::TplButton* btnBaseLine = nullptr;
    controls::TplButton* btnWrap = nullptr;
    controls::TplButton* btnSearch = nullptr;
    controls::TplButton* btnJump = nullptr;
    controls::TplButton* btnExt = nullptr;
    controls::TplButton* btnTool = nullptr;
    controls::TplButton* btnExit = nullptr;
    controls::TplButton* btnIndex = nullptr;
    controls::TplButton* GbtnProc = nullptr;
    controls::TplButton* btnCmdExe5 = nullptr;
    controls::TplButton* btnCmdExe1 = nullptr;
    controls::TplButton* btnCmdExe2 = nullptr;
    controls::TplButton* btnSave = nullptr;
    controls::TplButton* btnEdit = nullptr;
    QComboBox* GcboxCmd = nullptr;
    QComboBox* GcboxProc = nullptr;
    QLabel* lblSize = nullptr;
    QSpinBox* edtSize = nullptr;  // with its up-down control
    QLabel* lblPoint = nullptr;
    QSpinBox* edtPoint = nullptr;  // numbering depth
    platform::ImageButton* imgCollapse = nullptr;
    platform::ImageButton* imgExpand2 = nullptr;
    platform::ImageButton* imgExpand = nullptr;
    platform::ImageButton* imgUndo = nullptr;
    QMenu* PopupMenu2 = nullptr;
    controls::TShellSystemMenu* ShellSystemMenu1 = nullptr;

    QAction* acEdit = nullptr;
    QAction* acMenu = nullptr;
    QAction* acIniSave = nullptr;
    QAction* acIniDisp = nullptr;
    QAction* acHelp = nullptr;
    QAction* acReadMe = nullptr;
    QAction* acVersion = nullptr;
    QAction* acHorizontal = nullptr;
    QAction* acVirtical = nullptr;
    QAction* acUndu = nullptr;
    QAction* acJump = nullptr;
    QAction* acPlayExe1 = nullptr;
    QAction* acPlayExe2 = nullptr;
    QAction* acPlayExe5 = nullptr;
    QAction* acExit = nullptr;
    QAction* acFileOpen = nullptr;
    QAction* acFileNew = nullptr;
    QAction* acFileSave = nullptr;
    QAction* acFileSaveAs = nullptr;
    QAction* acSearchReplace = nullptr;
    QAction* acSearchDown = nullptr;
    QAction* acWord = nullptr;
    QAction* acHtmlMake = nullptr;
    QAction* acEditor = nullptr;
    QMenu* menuFile = nullptr;
    QMenu* menuEdit = nullptr;
    QMenu* menuSearch = nullptr;
    QMenu* menuLayout = nullptr;
    QMenu* menuTool = nullptr;
    QMenu* menuProgram = nullptr;
    QMenu* menuHelp = nullptr;

protected:
    // Files dropped on the window outside the editor.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // FormClose: a changed text asks the save question first; Cancel keeps the window open.
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void buildActions();
    void buildCommands();
    void clearToc();
    void cmnFormInit();
    void ed09_cmnIniFirst();
    void cmnIniGet();
    void layoutPanel();
    // What the panel's texts need in the fonts of their controls.
    PanelTexts measuredTexts() const;
    // The document step of FormCreateProc: loads pathZust, builds the table of contents and makes
    // the first jump. At start-up a failed load is shown and leaves the window without a
    // document; otherwise it raises.
    void openStartDocument(bool atStartUp);
    void jumpToEntry(int entryNo, bool topRowAlways);
    // The editor's lines for the table of contents and the play actions; `scratch` holds an edited line.
    LineSource editorLines(std::string& scratch) const;
    PlayContext playContext() const;
    void track(const std::string& text) const;

    platform::MenuBarToggle* menuToggle_ = nullptr;
    int startMode_ = 0;
    bool constructing_ = false;
    PanelMetrics metrics_;
    TocTable toc_;
    std::vector<QTreeWidgetItem*> topNodes_;  // the top-level nodes, at most kTocMaxTopLevel
    EdIniGet iniGet_;
    std::unique_ptr<EdFileCommands> files_;
    std::unique_ptr<EdSearchCommands> search_;
};

}  // namespace sorvane::editor

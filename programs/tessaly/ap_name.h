#pragma once
// TApNameForm1: Tessaly's main window, the renamer. Full paths of files and folders are collected
// into a read-only path list; beside it the editor control holds one new name per line. After
// editing the names (by hand, with the text operations, or in an external text editor) "リネーム"
// renames each path, in its own folder, to the name on the same line.

#include <QMargins>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/ed09_readme.h"
#include "lib/cmn/readme_guard.h"
#include "platform/editctl/file_drops.h"
#include "platform/gui/form.h"
#include "programs/tessaly/ap_settings.h"
#include "programs/tessaly/name_layout.h"
#include "programs/tessaly/rename_plan.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QTreeWidgetItem;

namespace sorvane::controls {
class TDirTreeView;
class TZutAboutBox;
class TplButton;
}  // namespace sorvane::controls

namespace sorvane::editor {
class EdSearchCommands;
class TEd09Form1;
}  // namespace sorvane::editor

namespace sorvane::platform {
class FolderLister;
class ImageButton;
class ListBox;
class Memo;
class MenuBarToggle;
class Panel;
class Splitter;
class StepSpinBox;
class TEditor;
class WindowMenu;
}  // namespace sorvane::platform

namespace sorvane::tessaly {

// What a program that carries the window as one of its tool windows (the calendar program) gives
// it: the settings from its own ini section, its size class and character size, the window
// commands it answers, and where it hears that the window was closed (3) or shown again (4).
struct NameFormHost {
    TessalySettings settings;  // editor, hand-over file, placement, pane widths, ModExt, sizes
    QMargins frame;            // the host window's frame, for the outer size of this one
    std::function<void(int)> onState;
    std::function<bool(int)> sysCommand;  // window commands 100, 101, 102
};

class TApNameForm1 final : public platform::Form {
    Q_OBJECT
public:
    // FormCreate: builds the window and runs the whole start-up. A bad "-Ini" file stops the
    // program in order (throws platform::SilentAbort after hiding the window).
    explicit TApNameForm1(QWidget* parent = nullptr);
    // The hosted window: no start-up of its own (no ini file, folders, about box or window menu
    // items); its settings and commands come from the host; closing only hides it; the size box,
    // its label and the exit button are hidden and the menu bar stays hidden.
    explicit TApNameForm1(NameFormHost host, QWidget* parent = nullptr);
    ~TApNameForm1() override;

    // The embedded editor window that shows the ReadMe document (made by the main block after
    // this window; none in a window without it). Its start-up names the program after the
    // executable and picks its own ini file and about box: Tessaly's own come back here.
    void setReadmeWindow(editor::TEd09Form1* window);
    // Makes that window when it is first wanted (the main block leaves it until this window has
    // painted); this window's globals are kept around its making.
    void setReadmeMaker(std::function<editor::TEd09Form1*()> make);
    // The ReadMe window, made first when it is not yet; none in a window without it.
    editor::TEd09Form1* readmeWindow();

    // --- controls ---
    platform::Panel* PanelTool = nullptr;
    platform::Panel* PanelMain = nullptr;
    platform::Splitter* Splitter1 = nullptr;
    platform::Splitter* SplitterDir = nullptr;
    controls::TDirTreeView* DirTree2 = nullptr;
    platform::ListBox* FileListBox1 = nullptr;
    platform::Memo* memoPath = nullptr;
    platform::TEditor* Editor1 = nullptr;
    controls::TplButton* btnAddFile = nullptr;
    controls::TplButton* BtnAddDir = nullptr;
    controls::TplButton* BtnDel = nullptr;
    controls::TplButton* BtnClear = nullptr;
    controls::TplButton* BtnRename = nullptr;
    controls::TplButton* BtnExit = nullptr;
    controls::TplButton* BtnEdit = nullptr;
    controls::TplButton* btnNew = nullptr;
    controls::TplButton* btnSearch = nullptr;
    controls::TplButton* btnProc = nullptr;
    controls::TplButton* btnDispExt = nullptr;
    QLabel* lblSize = nullptr;
    platform::StepSpinBox* edtSize = nullptr;  // the size box with its up-down arrows (6 to 24)
    QComboBox* cboxProc = nullptr;
    QLineEdit* edtText = nullptr;
    platform::ImageButton* imgUndo = nullptr;
    QMenuBar* ActionMainMenuBar1 = nullptr;
    platform::WindowMenu* SystemMenu = nullptr;

    // --- actions ---
    QAction* acExit = nullptr;
    QAction* acEditor = nullptr;
    QAction* acHelp = nullptr;
    QAction* acReadMe = nullptr;
    QAction* acVersion = nullptr;
    QAction* acMenu = nullptr;

    // --- handlers ---
    void btnAddFileClick();
    void BtnAddDirClick();
    void WMDropFiles(const std::vector<std::string>& files);
    void BtnDelClick();
    void BtnClearClick();
    void BtnEditClick();
    void BtnRenameClick();
    void btnDispExtClick();
    void DirTree2Change(QTreeWidgetItem* node);
    void DirTree2Click();
    // Shows the files of `folder` in the file list: at once, or when a slow folder answers.
    void showFiles(const std::string& folder);
    void FileListBox1Change();
    void btnNewClick();
    void edtSizeChange();
    void setFontSize(int size);
    // The character size of the lists when paths are added.
    int listFontSize() const;
    void memoPathMouseDown(int line);
    void memoPathMouseUp(int line);
    void BtnExitClick();
    void btnProcClick();
    void btnSearchClick();
    void imgUndoClick();
    void Editor1DblClick();
    void ReadMe();
    // The window menu's commands by number; true when taken.
    bool WMSysCommand(int command);

    // --- state ---
    const std::vector<std::string>& paths() const noexcept { return paths_; }
    // The folder whose files the file list shows.
    const std::string& fileListFolder() const noexcept { return fileListFolder_; }
    bool extMode() const noexcept { return flgExt; }
    bool hosted() const noexcept { return host_.has_value(); }
    bool busy() const noexcept { return busy_; }
    const NameLayout& layout() const noexcept { return layout_; }
    // The search state of the window: its own search and replace texts and option word.
    editor::EdSearchCommands& searchCommands() noexcept { return *search_; }
    // The state INI保存 writes.
    SavedState savedState() const;
    void setMenuShown(bool shown);

    TessalySettings settings;  // the ini section as read at start-up
    std::string startFolder;   // the folder the window started on
    int frameWidth = 0;        // window size less client size, measured at start-up
    int frameHeight = 0;
    bool flgExt = false;   // extension mode: "Ext様式" when on, "File様式" when off
    bool flgMenu = false;  // the action menu bar is shown

    // Files dragged over and dropped on the window (its lists and the editor pass them on).
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildActions();
    void detachTree();
    void FormCreate();
    void FormCreateHosted();
    void FormCreateProc();
    void fillOperationList();
    void placeTools();
    // What the texts of the tool panel need in the window's fonts.
    platform::PanelTexts measuredTexts() const;
    void placePanes(int dirWidth, int pathWidth);
    // Appends the paths to the path list and their shown names to the name list, each list in one
    // go; a path holding a line break is left out, and the user is told once which were.
    void appendPaths(const std::vector<std::string>& candidates);
    // The folder tree's nodes of the folders that hold renamed entries, read again at once.
    void refreshRenamedFolders(const std::vector<RenameStep>& done);
    void showPaths();
    // Re-derive rule: every name from its path; the count message when the lists differ.
    void rederive();
    void setNames(const std::vector<std::string>& names);
    // The name list, one name a line, converted without loss.
    std::vector<std::string> nameLines() const;
    void applyExtCaption();
    void enableListButtons(bool on);
    void traceRows(const char* routine);

    std::vector<std::string> paths_;
    std::optional<NameFormHost> host_;      // set for the hosted window
    std::string renameCaption_ = "ReName";  // caption of the rename boxes
    std::string fileListFolder_;
    platform::FolderLister* fileLister_ = nullptr;  // lists the file list's folder off the window thread
    int fileListGeneration_ = 0;                    // an answer for an earlier folder is dropped
    QTreeWidgetItem* dirNode_ = nullptr;            // the tree node last chosen that has a file-system path
    int memoPathStRow = 0;
    int memoPathEndRow = 0;
    bool memoPathSelected_ = false;
    bool busy_ = false;
    NameLayout layout_;
    platform::MenuBarToggle* menuToggle_ = nullptr;
    std::unique_ptr<editor::EdSearchCommands> search_;
    editor::HostReadme readme_;
    lib::KeptGlobals identity_;  // the globals as this window's start-up left them
};

}  // namespace sorvane::tessaly

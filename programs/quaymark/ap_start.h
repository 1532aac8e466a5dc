#pragma once
// TApStartForm1: the launcher's one window. Play mode (the program's own name) shows the run
// lists of a group in the grid beside the tree of their headings and starts the chosen row; Start
// mode (any other name) shows one fixed run list as a tree and starts a node's command on a
// double-click. The window wires its widgets to the pure parts: the reader (runlist.h), the groups
// (groups.h), the heading tree (heading_tree.h), the launch lines (launch.h) and the start-up
// decisions (settings.h).

#include <memory>
#include <string>
#include <vector>

#include "platform/fs/listing.h"
#include "platform/fs/workfiles.h"
#include "platform/gui/form.h"
#include "programs/quaymark/groups.h"
#include "programs/quaymark/heading_tree.h"
#include "programs/quaymark/runlist.h"
#include "programs/quaymark/settings.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QSpinBox;
class QTreeWidgetItem;

namespace sorvane::controls {
class TplButton;
class TShellSystemMenu;
}  // namespace sorvane::controls

namespace sorvane::editor {
class TEd09Form1;
}

namespace sorvane::grid {
class TStrColGrid;
}

namespace sorvane::platform {
class ImageButton;
class MenuBarToggle;
class Panel;
class Splitter;
class StatusLine;
class TreeView;
struct FileDrop;
}  // namespace sorvane::platform

namespace sorvane::quaymark {

class NotifyIcon;

class TApStartForm1 final : public platform::Form {
    Q_OBJECT
public:
    // FormCreate: builds the window and runs the whole start-up. A missing fixed run list, a bad
    // "-Ini" file or no group to offer ends the program in order (throws platform::SilentAbort).
    explicit TApStartForm1(QWidget* parent = nullptr);
    ~TApStartForm1() override;

    // --- controls ---
    platform::Panel* Panel2 = nullptr;
    controls::TplButton* Panel20 = nullptr;
    QLabel* lblSize = nullptr;
    QSpinBox* edtSize = nullptr;
    platform::ImageButton* imgExpand = nullptr;
    platform::ImageButton* imgCollapse = nullptr;
    platform::ImageButton* imgExpand2 = nullptr;
    QLabel* lblCount = nullptr;
    QLineEdit* edtCount = nullptr;
    QComboBox* cboxGroup = nullptr;
    controls::TplButton* btnP12 = nullptr;
    controls::TplButton* btnExe = nullptr;
    controls::TplButton* btnCtrlExit = nullptr;
    QLineEdit* edtPoint = nullptr;
    QComboBox* GcboxProc = nullptr;
    platform::Panel* Panel3 = nullptr;
    platform::Splitter* Splitter1 = nullptr;
    platform::Panel* PanelToc = nullptr;
    platform::TreeView* TreeView1 = nullptr;
    platform::Panel* Panel34 = nullptr;
    platform::Panel* Panel35 = nullptr;
    grid::TStrColGrid* SGrid1 = nullptr;
    QMenuBar* ActionMainMenuBar1 = nullptr;
    platform::StatusLine* StatusBar = nullptr;
    controls::TShellSystemMenu* ShellSystemMenu1 = nullptr;

    // --- actions of the menu bar ---
    QAction* acHelp = nullptr;
    QAction* acIniSave = nullptr;
    QAction* acMenu = nullptr;
    QAction* acReadMe = nullptr;
    QAction* acVersion = nullptr;

    // --- state ---
    bool startMode = false;
    std::string target;
    int targetKind = kTargetNone;
    bool treeTextMode = false;
    bool expandAll = false;
    std::string dirStart;       // the current folder when the program started: rows run there
    std::string dirCurrent;     // the folder the launcher last made current
    bool commandChoice = true;  // "P1": the command cell; "P2": the second command when not blank
    std::string dirTmp;         // the TmpDir key ("" when it names no folder)
    std::vector<TYP_GROUP> groups;
    int selectedGroup = 1;
    std::string titleWindow;  // the Title key: first part of the caption
    int diagnostic = 0;
    QuaymarkSettings settings;
    bool flgMenu = false;  // the menu bar is shown
    int frameWidth = 0;

    // The rows of the grid (row k of the grid is rows[k - 1]) and the tree built from them.
    const std::vector<RunRow>& rows() const noexcept { return rows_; }
    const TocPlan& tocPlan() const noexcept { return toc_; }

    // --- start-up routines ---
    void FormCreateProc();
    void cmnSetInitial();
    void cmnIniFirst();
    void cmnIniGet();

    // --- run lists (the grid) ---
    void gridClear();
    void cmnCsvAppend(const std::string& path);
    void cmnCsvDir(const std::string& folder, const std::string& head);
    bool fileLoadDir(const std::string& folder, const std::string& head);

    // --- heading tree ---
    void indexMake();
    void tocMake();
    void TocSelect1();
    void TocSelect2(int entry);
    void cmnRunInProgDir(const std::string& command);
    void TreeView1Click();
    void TreeView1DblClick();
    void imgExpandClick();
    void imgCollapseClick();
    void imgExpand2Click();

    // --- launching and the window's commands ---
    void SGrid1DblClick();
    void btnExeClick();
    void btnP12Click();
    void WMDropFiles(const platform::FileDrop& drop);
    void Panel20DblClick();
    void cboxGroupChange();
    void edtSizeChange();
    void FormResize();
    void btnCtrlExitClick();
    // The window menu's commands by number; true when taken.
    bool WMSysCommand(int command);
    void cmnIniSave();
    void cmnMenuOnOff();
    void cmnDispHelp();
    void cmnDispVersion();
    void cmnReadMe();
    void setFontSize(int size);

    // The notification-area icon (trayIconAdd on Panel20's double-click).
    NotifyIcon* notifyIcon() const noexcept { return tray_; }
    void setNotifyIcon(NotifyIcon* icon);
    // The embedded editor window of the ReadMe, built on first use.
    editor::TEd09Form1* readmeWindow() const noexcept { return readme_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildControls();
    void buildMenuBar();
    void buildGrid();
    void layoutControls();
    // The window's font for a size class (a point less than the class's character height); returns
    // the character height in points.
    int setSizeClassFont(int scType);
    void showRows();
    void runLine(const std::string& line, const std::string& rowCommand);
    RunListReading reading() const noexcept { return RunListReading{startMode, treeTextMode}; }
    // The heading-number depth in edtPoint (the TocPoint setting when it holds no number).
    int headingDepth() const;
    // One message naming every list that could not be read; nothing when none.
    void reportUnreadable(const std::vector<UnreadableList>& lists);
    void track(const std::string& text) const;

    std::vector<RunRow> rows_;
    TocPlan toc_;
    std::vector<QTreeWidgetItem*> nodes_;  // the tree's nodes by plan index
    std::vector<QTreeWidgetItem*> topNodes_;
    platform::MenuBarToggle* menuToggle_ = nullptr;
    NotifyIcon* tray_ = nullptr;
    editor::TEd09Form1* readme_ = nullptr;
    platform::HandOverLists playLists_;  // the window's own folder for the play lists it hands over
};

}  // namespace sorvane::quaymark

#pragma once
// TAp03Form1: Calforge's one window. The year and season of the week-season calendar, the
// skeleton and output files, and "作成", which expands the skeleton into the output file.

#include <QImage>
#include <string>

#include "platform/app/dialogs.h"
#include "platform/gui/form.h"
#include "programs/calforge/ap03_rules.h"

class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QAction;

namespace sorvane::controls {
class TplButton;
}

namespace sorvane::platform {
class MenuBarToggle;
class Panel;
class PictureView;
class StatusLine;
class WindowMenu;
}  // namespace sorvane::platform

namespace sorvane::calforge {

class TREdit;
class TREditUpDown;

class TAp03Form1 final : public platform::Form {
    Q_OBJECT
public:
    // FormCreate: the whole start-up. An ini file or picture that stops the program ends it in
    // order (throws platform::SilentAbort after hiding the window).
    explicit TAp03Form1(QWidget* parent = nullptr);
    ~TAp03Form1() override;

    // --- controls ---
    platform::Panel* Panel2 = nullptr;
    platform::Panel* Panel15 = nullptr;
    platform::Panel* Panel20 = nullptr;
    platform::PictureView* Image1 = nullptr;
    QLabel* lblYear = nullptr;
    TREdit* edtYear = nullptr;
    TREditUpDown* UpDnYear = nullptr;
    QLabel* lblKi = nullptr;
    TREdit* edtKi = nullptr;
    TREditUpDown* UpDnKi = nullptr;
    controls::TplButton* btnSave = nullptr;
    controls::TplButton* btn07 = nullptr;
    controls::TplButton* btnHelp = nullptr;
    QLabel* lblFileSkl = nullptr;
    QLineEdit* edtFileSkl = nullptr;
    controls::TplButton* btnRefSkl = nullptr;
    QLabel* lblFileZust = nullptr;
    QLineEdit* edtFileZust = nullptr;
    controls::TplButton* btnRefZust = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QMenuBar* ActionMainMenuBar1 = nullptr;
    platform::StatusLine* StatusBar = nullptr;
    platform::WindowMenu* SystemMenu = nullptr;
    platform::FileRequest OpenDialogSkl;
    platform::FileRequest OpenDialogZust;

    // --- actions ---
    QAction* acExit = nullptr;
    QAction* acHelp = nullptr;
    QAction* acMenu = nullptr;
    QAction* acVersion = nullptr;
    QAction* acReadMe = nullptr;

    // --- handlers ---
    void TimeSet();
    void btnSaveClick();
    void btn07Click();
    void btnHelpClick();
    void btnRefSklClick();
    void btnRefZustClick();
    void edtKiChange();
    // Before a step of the season arrows; true when it made the step itself.
    bool UpDnKiChangingEx(int direction);
    void edtYearChange();
    void Image1DblClick();
    // The window menu's commands by number; true when taken.
    bool WMSysCommand(int command);

    // zustMake: expands the skeleton into the output file (year and season read at the block's end).
    void zustMake(const std::string& pathSkl, const std::string& pathZust);

    // The menu bar's toggle flag (false at start): true while the bar is shown.
    bool menuShown() const noexcept { return flgMenu; }
    void setMenuShown(bool shown);

    // The window frame measured at start-up (window size less client size).
    int frameWidth = 0;
    int frameHeight = 0;
    bool flgMenu = false;

private:
    void buildControls();
    void buildActions();
    void FormCreate();
    void placeControls();
    // The window's font for a size class (the layout's form font; the design font where it has
    // none); returns the layout.
    Ap03Layout setSizeClassFont(int scType);

    platform::MenuBarToggle* menuToggle_ = nullptr;
    std::string zustConfirmed_;  // the output the save dialog returned (it asked about replacing)
    int panelHeight_ = 0;        // the client height without the menu bar
};

}  // namespace sorvane::calforge

#pragma once
// The window menu: each top-level window carries its own (window managers own the title-bar
// menu here), opened from the window's context menu and with Alt+Space or Ctrl+Alt+Space. It holds
// the program's items at the top in table order and the standard items Restore, Move, Size,
// Minimize, Maximize and Close below them. A chosen item goes by number to the window's handler;
// numbers the handler does not take do their standard action.

#include <QObject>
#include <QPoint>
#include <functional>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QShortcut;
class QWidget;

namespace sorvane::platform {

// Command numbers the programs put into their window menus, and their texts (code page 932).
namespace syscmd {
inline constexpr int kAbout = 100;        // "バージョン情報"
inline constexpr int kReadMe = 101;       // "ReadMe表示"
inline constexpr int kHelp = 102;         // "ヘルプ"
inline constexpr int kSaveIni = 105;      // "INI保存"
inline constexpr int kMenuBar = 106;      // "MENU表示" while the bar is hidden, "MENU後退" while shown
inline constexpr int kTimerWindow = 107;  // handled only (Calmira's timer window), no item
inline constexpr int kRelayout = 111;     // handled only (re-layout), no item
inline constexpr int kControlShow = 113;  // "制御表示", no action
}  // namespace syscmd

// Text of a command number ("" for numbers that never stand in a menu).
std::string systemCommandText(int id);
// Text of item 106 for the bar's state.
std::string menuBarCommandText(bool barShown);

// The standard items, numbered as the system commands they stand for.
enum class StandardCommand : int {
    Size = 0xF000,
    Move = 0xF010,
    Minimize = 0xF020,
    Maximize = 0xF030,
    Close = 0xF060,
    Restore = 0xF120,
};
// Hint of a standard item (code page 932), " " for any other number.
std::string standardCommandHint(int id);

class WindowMenu final : public QObject {
    Q_OBJECT
public:
    // Throws ComponentError "TShSystemMenu は同一フォーム上に1つ以上置けません。" when `window`
    // already carries one; the first stays in charge.
    explicit WindowMenu(QWidget* window);
    ~WindowMenu() override;

    // The menu a window carries (nullptr when none).
    static WindowMenu* of(const QWidget* window);
    QWidget* window() const noexcept { return window_; }

    // --- the program's items (texts and hints in code page 932; separators have id 0) ---------
    void addItem(int id, const std::string& text, const std::string& hint = {});
    void addSeparator();
    // Inserts before item `beforeId`; when that item is absent, after the program's last item.
    void insertItem(int beforeId, int id, const std::string& text, const std::string& hint = {});
    bool deleteItem(int id);
    bool renameItem(int id, const std::string& text);
    bool hasItem(int id) const;
    std::string itemText(int id) const;
    // Ids from the top, separators as 0.
    std::vector<int> itemIds() const;
    // Item 106 deleted and inserted again before `beforeId` with the text for `barShown`.
    void setMenuBarItem(bool barShown, int beforeId);

    // --- standard items ----------------------------------------------------------------------
    // Removed items are hidden (Close stays, greyed) and their border-button hints dropped.
    // Changing the set keeps the program's items.
    void setRemoved(const std::vector<StandardCommand>& removed);
    bool isRemoved(StandardCommand command) const;

    // --- commands ----------------------------------------------------------------------------
    // The window's one handler: true when it took the number.
    void setHandler(std::function<bool(int id)> handler) { handler_ = std::move(handler); }
    // Runs a number: the handler first, the standard action for a standard number it left.
    void dispatch(int id);

    // --- the menu ----------------------------------------------------------------------------
    // The menu, built afresh from the items each time it opens.
    QMenu* menu() const noexcept { return menu_; }
    void rebuild();
    QAction* actionFor(int id) const;
    void popup(const QPoint& screenPoint);
    // Opened from the keyboard: at the top-left corner of the window's client area.
    void popupFromKeyboard();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Item {
        int id = 0;
        std::string text;
        std::string hint;
        bool separator() const noexcept { return id == 0; }
    };

    void runStandard(StandardCommand command);
    void applyFlags();
    void hovered(QAction* action);
    std::vector<Item>::iterator find(int id);
    std::vector<Item>::const_iterator find(int id) const;

    QWidget* window_ = nullptr;
    QMenu* menu_ = nullptr;
    QShortcut* altSpace_ = nullptr;
    QShortcut* ctrlAltSpace_ = nullptr;
    std::vector<Item> items_;
    unsigned removed_ = 0;  // bits by StandardCommand index
    bool moveUnsupported_ = false;
    bool sizeUnsupported_ = false;
    std::function<bool(int)> handler_;
};

}  // namespace sorvane::platform

#pragma once
// Message boxes and file dialogs behind one interface. The programs call the free functions below;
// the real service shows Qt dialogs, tests put a ScriptedDialogs in place (ScopedDialogService).
// Every text is code page 932.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app/modal_result.h"

namespace sorvane::platform {

enum class MessageKind {
    Plain,  // no icon (ShowMessage)
    Information,
    Warning,
    Error,
    Confirmation,
};

struct MessageRequest {
    MessageKind kind = MessageKind::Plain;
    std::string text;
    std::string caption;                                // empty: the program's name
    std::vector<ModalResult> buttons{ModalResult::Ok};  // in the order shown
    ModalResult defaultButton = ModalResult::None;      // None: the first button
    std::optional<QPoint> at;                           // top-left at this screen point, kept on screen
    // Entries shown as a list below the text (several notices in one box): each wraps between
    // words, and a name in 「」 stays on one line where the screen is wide enough for it.
    std::vector<std::string> items;
};

struct FileRequest {
    std::string caption;         // empty: the dialog's own
    std::string folder;          // start folder
    std::string fileName;        // proposed name
    std::string filter;          // "Text (*.TXT)|*.TXT|All (*.*)|*.*"; empty: every file
    int filterIndex = 1;         // 1-based, as the class library counted
    bool confirmReplace = true;  // save: ask before replacing an existing file
};

class DialogService {
public:
    virtual ~DialogService() = default;
    // The button chosen; Cancel when the box was closed without one.
    virtual ModalResult message(const MessageRequest& request) = 0;
    // The chosen file (code page 932, through the name conversion), nothing when cancelled.
    virtual std::optional<std::string> openFile(const FileRequest& request) = 0;
    virtual std::optional<std::string> saveFile(const FileRequest& request) = 0;
    // Whether a box reaches the user: false where no window shows (an offscreen platform), so
    // that what must be told goes elsewhere instead of waiting for a click that never comes.
    virtual bool canShow() const { return true; }
};

// The service in use (the Qt one unless a test put another in place).
DialogService& dialogs();

// Puts `service` in place for its lifetime, then the previous one back.
class ScopedDialogService final {
public:
    explicit ScopedDialogService(DialogService& service);
    ~ScopedDialogService();
    ScopedDialogService(const ScopedDialogService&) = delete;
    ScopedDialogService& operator=(const ScopedDialogService&) = delete;

private:
    DialogService* previous_ = nullptr;
};

// --- message boxes ---------------------------------------------------------------------------

// OK, the program's name as caption, no icon.
void showMessage(const std::string& text);
void information(const std::string& text, const std::string& caption = {});
void warning(const std::string& text, const std::string& caption = {});
void error(const std::string& text, const std::string& caption = {});
// Yes / No / Cancel.
ModalResult askYesNoCancel(const std::string& text, const std::string& caption = {},
                           ModalResult defaultButton = ModalResult::Yes,
                           std::optional<QPoint> at = std::nullopt);
// Yes / No / Cancel / All.
ModalResult askYesNoCancelAll(const std::string& text, const std::string& caption = {},
                              ModalResult defaultButton = ModalResult::Yes,
                              std::optional<QPoint> at = std::nullopt);
// Any set of buttons.
ModalResult messageBox(const MessageRequest& request);

// --- file dialogs ------------------------------------------------------------------------------

std::optional<std::string> openFileName(const FileRequest& request);
std::optional<std::string> saveFileName(const FileRequest& request);

// --- helpers shared by the services --------------------------------------------------------------

// The name every box without a caption of its own carries, for a program whose name is fixed
// whatever its executable is called (Calforge); empty (as at start): the name it was started
// under. Code page 932.
void setProgramCaption(std::string cp932Name);

// The caption a box shows: its own, else the program's name (the fixed one, else the name as
// started, platform/fs/program.h: Quirel and Quirview as themselves), else the application title.
// Never a document's name: a box from document work is titled like any other.
std::string effectiveCaption(const MessageRequest& request);

// Where a box of `size` goes so that its top-left is at `at`, kept inside `screen` with a margin
// on every side (a box larger than the screen keeps its top-left corner on screen).
QPoint placeOnScreen(QPoint at, QSize size, const QRect& screen, int margin = 4);

// The class library's filter text ("desc|*.a;*.b|desc|*.c") as Qt name filters. Patterns match
// case-sensitively here, so each pattern is listed in its lower- and upper-case forms as well
// ("*.ZUST" -> "*.ZUST *.zust"). An empty filter gives no filters.
QStringList nameFilters(std::string_view cp932Filter);

}  // namespace sorvane::platform

/*
 * Routes every message box and file dialog through one DialogService. The free functions build a
 * MessageRequest or pass a FileRequest on to dialogs(), which returns the service a
 * ScopedDialogService put in place, or else a Qt service made on first use. The shared `current`
 * pointer is the only switch: each scope remembers the pointer it replaced, so nested scopes must
 * end in reverse order. The helpers at the end serve every service: choosing a caption, keeping a
 * box on screen, and turning the class library's filter text into Qt name filters.
 */
#include "platform/app/dialogs.h"

#include <QCoreApplication>
#include <algorithm>

#include "platform/app/application.h"
#include "platform/app/qt_dialogs.h"
#include "platform/core/cp932.h"
#include "platform/core/pascal.h"
#include "platform/fs/program.h"

namespace sorvane::platform {

namespace {

DialogService& qtService() {
    // A function-local static, so the Qt service is built on the first call that needs it and
    // lives to the end of the program.
    static QtDialogService service;
    return service;
}

// Null means the Qt service; only ScopedDialogService sets and restores it.
DialogService* current = nullptr;

std::string& programCaption() {
    static std::string caption;
    return caption;
}

ModalResult ask(MessageKind kind, const std::string& text, const std::string& caption,
                std::vector<ModalResult> buttons, ModalResult defaultButton, std::optional<QPoint> at) {
    MessageRequest request;
    request.kind = kind;
    request.text = text;
    request.caption = caption;
    request.buttons = std::move(buttons);
    request.defaultButton = defaultButton;
    request.at = at;
    // Going through dialogs() lets a scoped test service receive the same requests the Qt one
    // would.
    return dialogs().message(request);
}

// Pieces of `text` between separators that are not the second byte of a double-byte character.
std::vector<std::string_view> splitChars(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // There is always one piece more than separators found: "" gives one empty piece, and "a||b"
    // gives "a", "" and "b".
    for (;;) {
        const std::size_t at = findChars(text, separator, start);
        if (at == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
}

// A description without a trailing "(...)" of its own; Qt reads the patterns from the last one.
std::string withoutPatternList(std::string_view description) {
    std::string text = Trim(description);
    // "Text (*.TXT)" becomes "Text". "(x)" becomes empty, and nameFilters then uses the pattern
    // list as the description.
    if (!text.empty() && text.back() == ')') {
        const std::size_t open = text.rfind('(');
        if (open != std::string::npos) text = Trim(std::string_view(text).substr(0, open));
    }
    return text;
}

}  // namespace

DialogService& dialogs() {
    return current ? *current : qtService();
}

ScopedDialogService::ScopedDialogService(DialogService& service) : previous_(current) {
    current = &service;
}

ScopedDialogService::~ScopedDialogService() {
    current = previous_;
}

void showMessage(const std::string& text) {
    ask(MessageKind::Plain, text, {}, {ModalResult::Ok}, ModalResult::Ok, std::nullopt);
}

void information(const std::string& text, const std::string& caption) {
    ask(MessageKind::Information, text, caption, {ModalResult::Ok}, ModalResult::Ok, std::nullopt);
}

void warning(const std::string& text, const std::string& caption) {
    ask(MessageKind::Warning, text, caption, {ModalResult::Ok}, ModalResult::Ok, std::nullopt);
}

void error(const std::string& text, const std::string& caption) {
    ask(MessageKind::Error, text, caption, {ModalResult::Ok}, ModalResult::Ok, std::nullopt);
}

ModalResult askYesNoCancel(const std::string& text, const std::string& caption, ModalResult defaultButton,
                           std::optional<QPoint> at) {
    return ask(MessageKind::Confirmation, text, caption,
               {ModalResult::Yes, ModalResult::No, ModalResult::Cancel}, defaultButton, at);
}

ModalResult askYesNoCancelAll(const std::string& text, const std::string& caption, ModalResult defaultButton,
                              std::optional<QPoint> at) {
    return ask(MessageKind::Confirmation, text, caption,
               {ModalResult::Yes, ModalResult::No, ModalResult::Cancel, ModalResult::All}, defaultButton, at);
}

ModalResult messageBox(const MessageRequest& request) {
    return dialogs().message(request);
}

std::optional<std::string> openFileName(const FileRequest& request) {
    return dialogs().openFile(request);
}

std::optional<std::string> saveFileName(const FileRequest& request) {
    return dialogs().saveFile(request);
}

void setProgramCaption(std::string cp932Name) {
    programCaption() = std::move(cp932Name);
}

std::string effectiveCaption(const MessageRequest& request) {
    // The order is the request's own caption, the fixed program caption, the name as started, the
    // application title, then Qt's application name; an empty string comes back only when none of
    // these exists.
    if (!request.caption.empty()) return request.caption;
    if (!programCaption().empty()) return programCaption();
    // The program's own name as it was started (Quirel, Quirview: not the name of the program
    // behind the link, nor a document's).
    if (std::string name = programName(); !name.empty()) return name;
    if (const Application* app = Application::instance()) return app->title();
    if (QCoreApplication::instance()) return fromQString(QCoreApplication::applicationName());
    return {};
}

QPoint placeOnScreen(QPoint at, QSize size, const QRect& screen, int margin) {
    const QRect area = screen.adjusted(margin, margin, -margin, -margin);
    // The max steps come after the min steps, so a box larger than the area keeps its top-left
    // corner. With screen (0,0,1920x1080) and margin 4, right+1 is 1916; a 300x200 box at
    // (1800,50) gives x = min(1800, 1616) = 1616, then y = 50, so (1616,50).
    int x = std::min(at.x(), area.right() + 1 - size.width());
    int y = std::min(at.y(), area.bottom() + 1 - size.height());
    x = std::max(x, area.left());
    y = std::max(y, area.top());
    return {x, y};
}

QStringList nameFilters(std::string_view cp932Filter) {
    QStringList filters;
    if (cp932Filter.empty()) return filters;
    const auto parts = splitChars(cp932Filter, "|");
    // The pieces go in pairs of description and patterns; an odd trailing description without
    // patterns is dropped.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (std::string_view part : splitChars(parts[i + 1], ";")) {
            const std::string trimmed = Trim(part);
            if (trimmed.empty()) continue;
            // "*.*" is every file, also those without a dot.
            const std::string pattern = trimmed == "*.*" ? std::string(1, '*') : trimmed;
            // For "*" all three forms are equal, and the contains check keeps a single entry.
            for (const std::string& form : {pattern, LowerCase(pattern), UpperCase(pattern)}) {
                const QString text = toQString(form);
                if (!patterns.contains(text)) patterns.append(text);
            }
        }
        // A pair whose patterns are all blank adds no filter.
        if (patterns.isEmpty()) continue;
        QString description = toQString(withoutPatternList(parts[i]));
        if (description.isEmpty()) description = patterns.join(u' ');
        // "Text (*.TXT)|*.TXT" gives "Text (*.TXT *.txt)".
        filters.append(description + QStringLiteral(" (") + patterns.join(u' ') + u')');
    }
    return filters;
}

}  // namespace sorvane::platform

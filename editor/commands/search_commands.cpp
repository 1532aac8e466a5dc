/*
 * Connects the replace loop to the editor control and the replace dialog. EdSearchCommands runs
 * the dialog, keeps its result in last_ for the repeated search and replaceOne, and drives
 * runReplaceLoop with an EditorReplaceTarget. While the loop runs, a HitStyleScope swaps the Caret
 * hit style for Draw. EditorReplaceTarget searches and replaces through the control and asks
 * through a message box placed by questionTopLeft. For replace-all it works on a copy of the
 * lines, which applyLines writes back as one edit step, changing only the block between the
 * unchanged head and tail.
 */
#include "editor/commands/search_commands.h"

#include <QApplication>
#include <QFontMetrics>
#include <algorithm>

#include "editor/ed09_startup.h"
#include "platform/app/dialogs.h"
#include "platform/app/screens.h"
#include "platform/core/cp932.h"
#include "platform/editctl/editor.h"

namespace sorvane::editor {

using platform::ansi;
using platform::ModalResult;
using platform::TextPos;
using namespace platform::search_option;

std::string replaceQuestion(std::string_view text, std::string_view replacement) {
    // Built from code page 932 bytes through ansi, so the question joins the byte texts unchanged.
    return " " + std::string(text) + " " + ansi("  を") + "\r\n" + " " + std::string(replacement) + " " +
           ansi("  に 置き換えますか？");
}

std::string notFoundMessage(std::string_view text) {
    return ansi("検索文字列  ' ") + std::string(text) + " '" + "\r\n" + ansi("は見つかりませんでした。");
}

QPoint questionTopLeft(const QRect& caretOnScreen, int rowHeight, QSize box, const QRect& screen) {
    // For example, caret top 50, box height 200 and row height 16 give -166. That is above a
    // screen top of 0, so the box moves below the caret, to 66.
    int top = caretOnScreen.top() - box.height() - rowHeight;
    if (top < screen.top()) top = caretOnScreen.top() + rowHeight;
    int left = caretOnScreen.left() + 2;
    // For example, caret left 900 gives 902. A box 340 wide would end at 1242, past a 1024-wide
    // screen, so left becomes 1024 - 340 - 4 = 680.
    if (left + box.width() > screen.x() + screen.width()) left = screen.width() - box.width() - 4;
    return {left, top};
}

namespace {

// The question box's size as the message box will show it: two text lines beside an icon, a row
// of buttons below (the box is placed before it exists).
QSize estimatedQuestionSize(const std::string& question) {
    const QFontMetrics metrics(QApplication::font());
    int textWidth = 0;
    for (const QString& line : platform::qs(question).split(QStringLiteral("\r\n")))
        textWidth = std::max(textWidth, metrics.horizontalAdvance(line));
    // The width never falls below 340: text 200 wide gives 340, and text 300 wide gives 410.
    return {std::max(textWidth + 110, 340), 2 * metrics.lineSpacing() + 100};
}

// The hit style "caret" shows nothing to confirm: the command draws hits while it runs.
class HitStyleScope final {
public:
    // The saved style is restored in the destructor on every way out of the command. Copying is
    // deleted so the restore happens exactly once.
    explicit HitStyleScope(platform::TEditor& editor) : editor_(editor), saved_(editor.hitStyle()) {
        if (saved_ == platform::HitStyle::Caret) editor_.setHitStyle(platform::HitStyle::Draw);
    }
    ~HitStyleScope() { editor_.setHitStyle(saved_); }
    HitStyleScope(const HitStyleScope&) = delete;
    HitStyleScope& operator=(const HitStyleScope&) = delete;

private:
    platform::TEditor& editor_;
    platform::HitStyle saved_;
};

}  // namespace

// --- the editor as a target -------------------------------------------------------------------------

bool EditorReplaceTarget::findNext(std::string_view text, unsigned options) {
    return editor_.search(text, options);
}

void EditorReplaceTarget::replaceOne(std::string_view replacement, unsigned options) {
    // Unless hits are already shown as a selection, the hit is turned into one, so setSelText
    // replaces the hit.
    if (editor_.hitStyle() != platform::HitStyle::Select) editor_.hitToSelection();
    // The start is taken before setSelText changes the selection.
    const TextPos start = editor_.hasSelection() ? editor_.selStart() : editor_.caret();
    editor_.setSelText(replacement);
    // After a backward search the caret goes to the start of the replacement, as ReplaceTarget
    // requires.
    if ((options & kForward) == 0) editor_.setCaret(start.line, start.col);
}

ReplaceAnswer EditorReplaceTarget::ask(std::string_view text, std::string_view replacement, bool offerAll) {
    platform::MessageRequest request;
    request.kind = platform::MessageKind::Confirmation;
    request.text = replaceQuestion(text, replacement);
    request.buttons = {ModalResult::Yes, ModalResult::No, ModalResult::Cancel};
    if (offerAll) request.buttons.push_back(ModalResult::All);
    request.defaultButton = ModalResult::Yes;
    request.at = questionTopLeft(editor_.caretScreenRect(), editor_.rowHeight(),
                                 estimatedQuestionSize(request.text), platform::screens().geometry());
    // Any other result, such as closing the box, counts as Cancel.
    switch (platform::messageBox(request)) {
        case ModalResult::Yes:
            return ReplaceAnswer::Yes;
        case ModalResult::No:
            return ReplaceAnswer::No;
        case ModalResult::All:
            return ReplaceAnswer::All;
        default:
            return ReplaceAnswer::Cancel;
    }
}

void EditorReplaceTarget::replaceRemaining(std::string_view text, std::string_view replacement,
                                           unsigned options) {
    // Hit after hit on a copy of the lines, then the changed lines into the editor at once: the
    // same hits and caret as replacing one by one, without a widget edit per hit.
    const std::vector<std::string> before = editor_.lineList();
    std::vector<std::string> after = before;
    LinesReplaceTarget lines(after, editor_.caret());
    lines.replaceRemaining(text, replacement, options);
    // With no replacement made, the editor and its caret are left untouched.
    if (lines.stats().replacements == 0) return;
    applyLines(editor_, before, after);
    // The caret is set after the lines change, at the place the copy's caret reached.
    editor_.setCaret(lines.caret().line, lines.caret().col);
}

void EditorReplaceTarget::notFound(std::string_view text) {
    platform::showMessage(notFoundMessage(text));
}

void applyLines(platform::TEditor& editor, const std::vector<std::string>& before,
                const std::vector<std::string>& after) {
    const std::size_t n0 = before.size();
    const std::size_t n1 = after.size();
    std::size_t head = 0;
    while (head < n0 && head < n1 && before[head] == after[head])
        ++head;
    // Identical line lists open no edit step.
    if (head == n0 && head == n1) return;
    std::size_t tail = 0;
    // tail is limited to what is left after head, so the two never overlap. For example, before
    // {a,b,c} and after {a,X,Y,c} give head 1 and tail 1.
    while (tail < n0 - head && tail < n1 - head && before[n0 - 1 - tail] == after[n1 - 1 - tail])
        ++tail;
    const std::size_t oldEnd = n0 - tail;
    const std::size_t newEnd = n1 - tail;
    const int first = static_cast<int>(head);

    platform::TEditor::EditStep step(editor);
    if (oldEnd > head && newEnd > head) {
        // The old block's length is its bytes plus one for each line break between its lines. In
        // the example, line "b" gives length 1, and it is replaced by "X\r\nY".
        std::size_t length = oldEnd - head - 1;
        for (std::size_t k = head; k < oldEnd; ++k)
            length += before[k].size();
        std::string text;
        for (std::size_t k = head; k < newEnd; ++k) {
            if (k > head) text += "\r\n";
            text += after[k];
        }
        editor.select(first, 0, static_cast<int>(length));
        editor.setSelText(text);
    } else if (oldEnd > head) {
        // Only deletions: lines are removed from last to first, so the remaining indices do not
        // shift.
        for (std::size_t k = oldEnd; k-- > head;)
            editor.deleteLine(static_cast<int>(k));
    } else {
        // Only insertions: each line is inserted at `first`, last one first, so they end up in
        // order.
        for (std::size_t k = newEnd; k-- > head;)
            editor.insertLine(first, after[k]);
    }
}

bool replaceAllowed(int edMode, bool flgEdit) noexcept {
    // These two modes never replace. The third mode replaces only while editing is switched on.
    if (edMode == kModeQuirview || edMode == kModeEmbedded) return false;
    return edMode != kModeQuirel || flgEdit;
}

// --- the commands -------------------------------------------------------------------------------------

void EdSearchCommands::acSearchReplaceExecute(bool replaceAllowed) {
    // The caret goes to the start of the selection, so the search can find the selected text
    // itself.
    if (editor_.hasSelection()) editor_.caretToSelStart();
    ReplaceRequest request;
    ReplaceFlags flags;
    // Tells the dialog whether to convert the replace text for a document.
    flags.intoDocument = editor_.textForm() == platform::TEditor::TextForm::Document;
    if (!dialog_(request.searchText, request.replaceText, request.options, flags)) return;
    // When replacing is not allowed, the command only searches, whatever button was pressed.
    request.replaceMode = flags.replaceMode && replaceAllowed;
    request.replaceAllMode = flags.replaceAllMode;
    // The request is stored before the loop runs, because the loop updates last_.options (an All
    // answer) for later repeats.
    last_ = request;

    const HitStyleScope hitStyle(editor_);
    EditorReplaceTarget target(editor_);
    runReplaceLoop(target, last_);
}

void EdSearchCommands::acSearchDownExecute(bool replaceAllowed) {
    // With no search remembered yet, F3 opens the full dialog.
    if (last_.searchText.empty()) {
        acSearchReplaceExecute(replaceAllowed);
        return;
    }
    searchNext();
}

bool EdSearchCommands::searchNext() {
    EditorReplaceTarget target(editor_);
    if (target.findNext(last_.searchText, last_.options)) return true;
    target.notFound(last_.searchText);
    return false;
}

void EdSearchCommands::replaceOne() {
    // Uses the remembered option word, so the direction decides where the caret ends.
    EditorReplaceTarget(editor_).replaceOne(last_.replaceText, last_.options);
}

}  // namespace sorvane::editor

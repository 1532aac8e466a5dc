#pragma once
// The editor window's search commands on its editor control: the search-and-replace command
// (Ctrl+F, the search button), the repeated search (F3), and the question before a replacement
// placed beside the caret.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <functional>
#include <string>
#include <vector>

#include "editor/commands/replace_loop.h"
#include "editor/commands/search_dialogs.h"

namespace sorvane::platform {
class TEditor;
}

namespace sorvane::editor {

// The question before a replacement: " " + text + " " + "  を" CR LF " " + replacement + " " +
// "  に 置き換えますか？".
std::string replaceQuestion(std::string_view text, std::string_view replacement);
// "検索文字列  ' " + text + " '" CR LF "は見つかりませんでした。"
std::string notFoundMessage(std::string_view text);

// Where the question box goes: above the caret (its height and one row higher), or below the
// caret (one row lower) when that would pass the top of the screen; left at the caret + 2, or the
// screen width - its width - 4 when its right edge would pass the screen's.
QPoint questionTopLeft(const QRect& caretOnScreen, int rowHeight, QSize box, const QRect& screen);

// The editor control as a replace target: searches with the control (the hit shown by its hit
// style), replaces through its selection (one undo step each), asks with a scripted-or-real
// message box beside the caret, and replaces all remaining hits in one go on its lines.
class EditorReplaceTarget final : public ReplaceTarget {
public:
    explicit EditorReplaceTarget(platform::TEditor& editor) : editor_(editor) {}

    bool findNext(std::string_view text, unsigned options) override;
    void replaceOne(std::string_view replacement, unsigned options) override;
    ReplaceAnswer ask(std::string_view text, std::string_view replacement, bool offerAll) override;
    void replaceRemaining(std::string_view text, std::string_view replacement, unsigned options) override;
    void notFound(std::string_view text) override;

private:
    platform::TEditor& editor_;
};

// Makes the editor's lines `after` where they differ from `before` (its lines now), as one undo
// step; unchanged lines keep their bytes.
void applyLines(platform::TEditor& editor, const std::vector<std::string>& before,
                const std::vector<std::string>& after);

// Whether the search-and-replace command may replace: not in modes 3 (viewer) and 4 (embedded),
// nor in mode 2 while the edit mode is off.
bool replaceAllowed(int edMode, bool flgEdit) noexcept;

// The search state of one window and its two commands.
class EdSearchCommands final {
public:
    // The dialog the command runs; tests put a scripted one in place.
    using ReplaceDialog = std::function<bool(std::string&, std::string&, unsigned&, ReplaceFlags&)>;

    explicit EdSearchCommands(platform::TEditor& editor) : editor_(editor) {}

    // Ctrl+F and the search button. `replaceAllowed` is false in modes 3 and 4, and in mode 2
    // while the edit mode is off: the command then only searches.
    void acSearchReplaceExecute(bool replaceAllowed);
    // F3: repeats the last search; without one it runs acSearchReplaceExecute.
    void acSearchDownExecute(bool replaceAllowed);
    // One search with the remembered text and option word; the not-found message when it fails.
    bool searchNext();
    // Replaces the current hit with the remembered replace text.
    void replaceOne();

    const ReplaceRequest& last() const noexcept { return last_; }
    void setReplaceDialog(ReplaceDialog dialog) { dialog_ = std::move(dialog); }

private:
    platform::TEditor& editor_;
    ReplaceRequest last_;
    ReplaceDialog dialog_ = &ed09_ReplaceDialog;
};

}  // namespace sorvane::editor

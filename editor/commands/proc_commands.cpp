/*
 * Runs one entry of the editor window's processing list against the editor control. Id kHtml is
 * handed to the `htmlMake` callback. When insertionText gives text for the id, that text goes
 * straight into the control at the caret. Any other id runs as a line command on a
 * RecordingDocument, which holds a copy of the control's lines, and the changes it records are
 * then replayed on the control inside one EditStep. Reading and writing are kept apart because,
 * inside an undo step, the control reads back its old lines. GbtnProcClick only checks the index
 * and supplies the current time.
 */
#include "editor/commands/proc_commands.h"

#include "editor/commands/text_commands.h"
#include "platform/editctl/editor.h"

namespace sorvane::editor {

namespace {

// The lines of the editor as a list, with every change recorded, so that the changes reach the
// editor afterwards as one undo step. (Inside one undo step the control's lines read back as
// they were before it, so a command must not read the editor while it changes it.)
class RecordingDocument final : public LineDocument {
public:
    explicit RecordingDocument(std::vector<std::string> lines) : lines_(std::move(lines)) {}
    int lineCount() const override { return lines_.lineCount(); }
    std::string line(int index) const override { return lines_.line(index); }
    void replaceLine(int index, std::string_view text) override {
        // An unchanged line is not recorded, so replaying never rewrites its bytes or adds a
        // useless edit.
        if (lines_.line(index) == text) return;
        lines_.replaceLine(index, text);
        changes_.push_back({Change::Replace, index, std::string(text)});
    }
    void insertLine(int index, std::string_view text) override {
        lines_.insertLine(index, text);
        changes_.push_back({Change::Insert, index, std::string(text)});
    }
    void deleteLine(int index) override {
        // Each change records the index as it was at the time of the call, so replaying the list
        // in the same order reproduces the same lines.
        lines_.deleteLine(index);
        changes_.push_back({Change::Delete, index, {}});
    }

    void replayOn(platform::TEditor& editor) const {
        // With no recorded changes, no edit step is opened at all.
        if (changes_.empty()) return;
        // The step lives until the end of this method, so every replayed change joins one undo
        // step.
        const platform::TEditor::EditStep step(editor);
        for (const Change& c : changes_) {
            switch (c.kind) {
                case Change::Replace:
                    editor.replaceLine(c.index, c.text);
                    break;
                case Change::Insert:
                    editor.insertLine(c.index, c.text);
                    break;
                case Change::Delete:
                    editor.deleteLine(c.index);
                    break;
            }
        }
    }

private:
    struct Change {
        enum Kind { Replace, Insert, Delete } kind;
        int index;
        std::string text;
    };
    VectorDocument lines_;
    std::vector<Change> changes_;
};

}  // namespace

void runProcCommand(platform::TEditor& editor, int id, platform::DateTime now,
                    const std::function<void()>& htmlMake) {
    if (id == proc_id::kHtml) {
        if (htmlMake) htmlMake();
        return;
    }
    const platform::TextPos caret = editor.caret();
    const std::string insertion = insertionText(id, now);
    if (!insertion.empty()) {
        // Setting the caret to where it already is collapses any selection, so insertAtCaret adds
        // text beside the selection instead of replacing it.
        editor.setCaret(caret.line, caret.col);
        editor.insertAtCaret(insertion);
        editor.setFocus();
        return;
    }
    // The selection is cleared before the lines are copied, so the line command starts from a
    // plain caret.
    editor.setCaret(caret.line, caret.col);
    RecordingDocument doc(editor.lineList());
    // The recorded changes reach the editor only when runLineCommand reports true.
    if (runLineCommand(id, doc)) doc.replayOn(editor);
}

void GbtnProcClick(platform::TEditor& editor, const std::vector<int>& procIds, int index,
                   const std::function<void()>& htmlMake) {
    // A negative index (no item chosen) or one past the end of `procIds` does nothing.
    if (index < 0 || index >= static_cast<int>(procIds.size())) return;
    runProcCommand(editor, procIds[static_cast<std::size_t>(index)], platform::clock().now(), htmlMake);
}

}  // namespace sorvane::editor

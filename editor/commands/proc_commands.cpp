#include "editor/commands/proc_commands.h"

#include "editor/commands/text_commands.h"
#include "platform/editctl/editor.h"

namespace sorvane::editor {

int EditorLineDocument::lineCount() const {
    return editor_.lineCount();
}

std::string EditorLineDocument::line(int index) const {
    return editor_.lineText(index);
}

void EditorLineDocument::replaceLine(int index, std::string_view text) {
    editor_.replaceLine(index, text);
}

void EditorLineDocument::insertLine(int index, std::string_view text) {
    editor_.insertLine(index, text);
}

void EditorLineDocument::deleteLine(int index) {
    editor_.deleteLine(index);
}

void runProcCommand(platform::TEditor& editor, int id, platform::DateTime now,
                    const std::function<void()>& htmlMake) {
    if (id == proc_id::kHtml) {
        if (htmlMake) htmlMake();
        return;
    }
    const platform::TextPos caret = editor.caret();
    const std::string insertion = insertionText(id, now);
    if (!insertion.empty()) {
        editor.setCaret(caret.line, caret.col);
        editor.insertAtCaret(insertion);
        editor.setFocus();
        return;
    }
    EditorLineDocument doc(editor);
    const platform::TEditor::EditStep step(editor);
    editor.setCaret(caret.line, caret.col);
    runLineCommand(id, doc);
}

void GbtnProcClick(platform::TEditor& editor, const std::vector<int>& procIds, int index,
                   const std::function<void()>& htmlMake) {
    if (index < 0 || index >= static_cast<int>(procIds.size())) return;
    runProcCommand(editor, procIds[static_cast<std::size_t>(index)], platform::clock().now(), htmlMake);
}

}  // namespace sorvane::editor

// The editor control's file load on arbitrary bytes, followed by edits the input chooses and
// their undo. Invariants:
//  - the loaded document saves back as the file with every line break made CR LF (and one added
//    after a last line without it): byte for byte, whatever the bytes;
//  - the lines are those of the string-list rule, and no block of the control holds much more than
//    a piece of a long line, so no line is ever laid out whole;
//  - after the edits, undoing them all gives back every byte, and the control is unmodified.

#include <QApplication>
#include <QTextBlock>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/core/cp932.h"
#include "platform/core/stringlist.h"
#include "platform/editctl/editor.h"

namespace sp = sorvane::platform;

namespace {

const std::string& documentFile() {
    static const std::string path = fuzz_support::scratchFolder("editor") + "doc.zurm";
    return path;
}

// What the control writes for the bytes of a file: each line followed by CR LF.
std::string savedForm(const std::string& bytes) {
    std::string out;
    for (const std::string& line : sp::splitLines(bytes)) {
        out += line;
        out += "\r\n";
    }
    return out;
}

}  // namespace

FUZZ_OFFSCREEN_QT(QApplication)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t kPlan = 5;
    if (size < kPlan) return 0;
    // The first bytes choose the edits; the rest is the file.
    const std::uint8_t* plan = data;
    const std::string bytes(reinterpret_cast<const char*>(data + kPlan), size - kPlan);
    fuzz_support::writeScratch(documentFile(), bytes);
    static sp::TEditor* editor = new sp::TEditor;
    editor->loadFromFile(documentFile());
    const std::string saved = savedForm(bytes);
    FUZZ_CHECK(editor->text() == saved);
    FUZZ_CHECK(editor->lineList() == sp::splitLines(bytes));
    for (QTextBlock b = editor->document()->begin(); b.isValid(); b = b.next())
        FUZZ_CHECK(b.length() <= 2200);

    // Edits: each plan byte is one, at a place the next byte picks.
    const int lines = std::max(editor->lineCount(), 1);
    int edits = 0;
    for (int k = 0; k < 3; ++k) {
        const int line = plan[k + 1] % lines;
        const int col = plan[k + 1] * 37;
        switch (plan[k] % 6) {
            case 0:
                editor->insertLine(line, "new\x93\xFA");
                break;
            case 1:
                editor->deleteLine(line);
                break;
            case 2:
                editor->replaceLine(line, "x");
                break;
            case 3:
                editor->select(line, col, plan[k + 2] * 97);
                editor->setSelText("\r\nA");
                break;
            case 4:
                editor->setCaret(line, col);
                editor->insertAtCaret("\x95\x5C");
                break;
            default:
                editor->select(line, col, plan[k + 2] * 131);
                editor->setSelText("");
                break;
        }
        ++edits;
        FUZZ_CHECK(editor->lineCount() >= 0);
    }
    while (editor->canUndo())
        editor->undoLast();
    FUZZ_CHECK(editor->text() == saved);
    FUZZ_CHECK(!editor->modified());
    (void)edits;
    return 0;
}

#include "platform/editctl/editor.h"

#include <QAbstractTextDocumentLayout>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextDocument>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "platform/core/cp932.h"
#include "platform/editctl/byte_text.h"
#include "platform/editctl/colouring.h"
#include "platform/fs/files.h"

namespace sorvane::platform {

namespace {

// Appends `text` with its line breaks ("\r\n", "\n", a lone "\r") as the document's "\n".
void appendWithNewlines(std::string& out, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += text[i];
        }
    }
}

std::string withNewlines(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    appendWithNewlines(out, text);
    return out;
}

bool isIndentChar(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c.unicode() == 0x3000;
}

// The leading ASCII of a block as bytes (the colouring rule looks only at ASCII markers).
std::string asciiPrefix(const QString& text) {
    std::string out;
    for (const QChar c : text) {
        if (c.unicode() >= 0x80) break;
        out += static_cast<char>(c.unicode());
    }
    return out;
}

class QuoteHighlighter final : public QSyntaxHighlighter {
public:
    QuoteHighlighter(QTextDocument* document, const std::string& marker)
        : QSyntaxHighlighter(document), marker_(marker) {
        quote_.setForeground(QColor(0x00, 0x80, 0x00));
        heading_.setForeground(QColor(0x80, 0x00, 0x00));
    }
    void setMarker(const std::string& marker) {
        marker_ = marker;
        rehighlight();
    }

protected:
    void highlightBlock(const QString& text) override {
        switch (lineColour(asciiPrefix(text), marker_)) {
            case LineColour::Quote:
                setFormat(0, static_cast<int>(text.size()), quote_);
                break;
            case LineColour::Heading:
                setFormat(0, static_cast<int>(text.size()), heading_);
                break;
            case LineColour::Plain:
                break;
        }
    }

private:
    std::string marker_;
    QTextCharFormat quote_;
    QTextCharFormat heading_;
};

}  // namespace

// --- construction ----------------------------------------------------------------------------------

TEditor::TEditor(QWidget* parent) : QPlainTextEdit(parent) {
    setTabChangesFocus(false);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setWordWrapMode(QTextOption::WrapAnywhere);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    fontFamily_ = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    fontPoints_ = 10;
    applyFontLook();
    slots_.resize(1);
    slots_[0].touched = true;
    rowCounts_.assign(1, -1);
    connect(document(), &QTextDocument::contentsChange, this, &TEditor::onContentsChange);
    connect(document(), &QTextDocument::modificationChanged, this, &TEditor::modifiedChanged);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        if (!settingHit_) clearHit();
    });
}

TEditor::~TEditor() = default;

// --- content -----------------------------------------------------------------------------------

void TEditor::loadFromFile(const std::string& cp932Path) {
    const std::string bytes = readFileBytes(cp932Path);
    // The string-list rule in one pass: CR LF, LF and a lone CR each end a line, and a final line
    // break opens no line; every line is followed by "\n" in the buffer.
    std::string buffer;
    buffer.reserve(bytes.size() + 1);
    appendWithNewlines(buffer, bytes);
    if (!buffer.empty() && buffer.back() != '\n') buffer += '\n';
    loadBuffer(std::move(buffer));
}

void TEditor::setLines(const std::vector<std::string>& lines) {
    std::size_t total = 0;
    for (const std::string& line : lines)
        total += line.size() + 1;
    std::string buffer;
    buffer.reserve(total);
    for (const std::string& line : lines) {
        // A line break inside a line would shift every line after it: it ends the line.
        appendWithNewlines(buffer, line);
        buffer += '\n';
    }
    loadBuffer(std::move(buffer));
}

QString TEditor::shown(std::string_view bytes) const {
    return textForm_ == TextForm::Names ? toQString(bytes) : toQStringText(bytes);
}

void TEditor::loadBuffer(std::string buffer) {
    loadedBytes_ = std::move(buffer);
    loadedText_ = shown(loadedBytes_);
    removed_.clear();

    // The colouring runs once from the event loop after the load, not once per inserted block.
    if (highlighter_ != nullptr) highlighter_->setDocument(nullptr);
    // The document itself, not the widget's setPlainText: that one also re-formats every character.
    loading_ = true;
    document()->setUndoRedoEnabled(false);
    document()->setPlainText(loadedText_);
    document()->setUndoRedoEnabled(true);
    loading_ = false;
    if (highlighter_ != nullptr) highlighter_->setDocument(document());
    setTextCursor(QTextCursor(document()));
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);

    const auto blocks = static_cast<std::size_t>(document()->blockCount());
    slots_.assign(blocks, Slot{});
    rowCounts_.assign(blocks, -1);
    // A character the document takes for a block break (none of code page 932 is one, but a
    // user-defined pair may stand for one) shifts the blocks: then the texts decide.
    const auto lineCount =
        static_cast<std::size_t>(std::count(loadedBytes_.begin(), loadedBytes_.end(), '\n'));
    const bool aligned = blocks == lineCount + 1;
    QTextBlock block = document()->begin();
    std::size_t byte = 0;
    qsizetype text = 0;
    for (std::size_t i = 0; i < lineCount && i < blocks; ++i) {
        const std::size_t byteEnd = loadedBytes_.find('\n', byte);
        const qsizetype textEnd = loadedText_.indexOf(QLatin1Char('\n'), text);
        Slot& slot = slots_[i];
        slot = Slot{byte, byteEnd - byte, text, textEnd - text, true, false};
        if (!aligned) {
            slot.touched = !isOriginalText(slot, block.text());
            block = block.next();
        }
        byte = byteEnd + 1;
        text = textEnd + 1;
    }
    rowsDirty_ = true;
    clearHit();
    document()->setModified(false);
}

void TEditor::listToFile(const std::string& cp932Path) const {
    replaceFileAtomically(cp932Path, text());
}

int TEditor::blockCount() const {
    return document()->blockCount();
}

int TEditor::lineCount() const {
    const int blocks = blockCount();
    return document()->lastBlock().text().isEmpty() ? blocks - 1 : blocks;
}

std::optional<std::string_view> TEditor::unchangedBytes(int block) const {
    const auto& slot = slots_[static_cast<std::size_t>(block)];
    if (!slot.hasOriginal || slot.touched) return std::nullopt;
    return std::string_view(loadedBytes_).substr(slot.byteOffset, slot.byteLength);
}

std::string TEditor::blockBytes(int block) const {
    if (const auto unchanged = unchangedBytes(block)) return std::string(*unchanged);
    return fromQStringBestFit(document()->findBlockByNumber(block).text());
}

bool TEditor::isOriginalText(const Slot& slot, const QString& text) const {
    return slot.hasOriginal && QStringView(loadedText_).mid(slot.textOffset, slot.textLength) == text;
}

void TEditor::bury(const Slot& slot) {
    if (!slot.hasOriginal) return;
    if (removed_.size() >= kRemovedKept) removed_.clear();
    removed_.emplace(qHash(QStringView(loadedText_).mid(slot.textOffset, slot.textLength)), slot);
}

std::optional<TEditor::Slot> TEditor::exhume(const QString& text) {
    const auto [begin, end] = removed_.equal_range(qHash(QStringView(text)));
    for (auto it = begin; it != end; ++it) {
        if (isOriginalText(it->second, text)) {
            Slot slot = it->second;
            slot.touched = false;
            removed_.erase(it);
            return slot;
        }
    }
    return std::nullopt;
}

std::string TEditor::lineText(int line) const {
    if (line < 0 || line >= lineCount()) return {};
    return blockBytes(line);
}

std::vector<std::string> TEditor::lineList() const {
    std::vector<std::string> lines;
    const int count = lineCount();
    lines.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        lines.push_back(blockBytes(i));
    return lines;
}

std::string TEditor::text() const {
    std::string out;
    out.reserve(loadedBytes_.size() + loadedBytes_.size() / 16);
    const int count = lineCount();
    for (int i = 0; i < count; ++i) {
        if (const auto unchanged = unchangedBytes(i)) {
            out += *unchanged;
        } else {
            out += blockBytes(i);
        }
        out += "\r\n";
    }
    return out;
}

bool TEditor::hasUnencodable() const {
    const int count = lineCount();
    for (int i = 0; i < count; ++i) {
        if (unchangedBytes(i)) continue;
        bool lossy = false;
        fromQStringBestFit(document()->findBlockByNumber(i).text(), &lossy);
        if (lossy) return true;
    }
    return false;
}

void TEditor::clearText() {
    QTextCursor cursor(document());
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
}

bool TEditor::modified() const {
    return document()->isModified();
}

void TEditor::setModified(bool on) {
    document()->setModified(on);
}

// Keeps one slot per block across a change. The blocks from `first` to the block holding the end of
// the inserted text replace the blocks the removed text spanned; each new block takes the slot
// whose original text it equals (matching from the front, then from the back), else the slot in
// its place, marked touched.
void TEditor::onContentsChange(int position, int removed, int added) {
    (void)removed;
    if (!settingHit_) clearHit();
    if (loading_) return;
    rowsDirty_ = true;
    QTextDocument* doc = document();
    const int newCount = doc->blockCount();
    const int oldCount = static_cast<int>(slots_.size());
    const QTextBlock firstBlock = doc->findBlock(position);
    const QTextBlock lastBlock = doc->findBlock(position + added);
    int first = firstBlock.isValid() ? firstBlock.blockNumber() : newCount - 1;
    int addedBreaks = (lastBlock.isValid() ? lastBlock.blockNumber() : newCount - 1) - first;
    int removedBreaks = addedBreaks - (newCount - oldCount);
    if (addedBreaks < 0 || removedBreaks < 0 || first + removedBreaks >= oldCount) {
        first = 0;  // a report that does not add up: realign everything
        addedBreaks = newCount - 1;
        removedBreaks = oldCount - 1;
    }

    const auto oldBegin = slots_.begin() + first;
    const std::vector<Slot> old(oldBegin, oldBegin + removedBreaks + 1);
    const auto n = old.size();
    const auto m = static_cast<std::size_t>(addedBreaks) + 1;
    std::vector<QString> texts(m);
    QTextBlock block = doc->findBlockByNumber(first);
    for (std::size_t j = 0; j < m; ++j, block = block.next())
        texts[j] = block.text();

    std::vector<Slot> fresh(m);
    std::vector<bool> used(n, false);
    std::size_t head = 0;
    while (head < n && head < m && isOriginalText(old[head], texts[head])) {
        fresh[head] = old[head];
        fresh[head].touched = false;
        used[head] = true;
        ++head;
    }
    std::size_t tail = 0;
    while (tail < n - head && tail < m - head && isOriginalText(old[n - 1 - tail], texts[m - 1 - tail])) {
        fresh[m - 1 - tail] = old[n - 1 - tail];
        fresh[m - 1 - tail].touched = false;
        used[n - 1 - tail] = true;
        ++tail;
    }
    for (std::size_t j = head; j < m - tail; ++j) {
        if (j < n - tail) {
            fresh[j] = old[j];
            used[j] = true;
        }
        fresh[j].touched = !isOriginalText(fresh[j], texts[j]);
    }
    // Lines that went away are kept aside, so that a line brought back (by undo, say) gets its
    // bytes again.
    for (std::size_t k = 0; k < n; ++k) {
        if (!used[k]) bury(old[k]);
    }
    for (std::size_t j = head; j < m - tail; ++j) {
        if (!fresh[j].touched) continue;
        if (const std::optional<Slot> found = exhume(texts[j])) {
            bury(fresh[j]);
            fresh[j] = *found;
        }
    }

    // Typing within a line keeps the block count: replace in place rather than shift the rest.
    const auto rowBegin = rowCounts_.begin() + first;
    if (n == m) {
        std::move(fresh.begin(), fresh.end(), oldBegin);
        std::fill(rowBegin, rowBegin + static_cast<std::ptrdiff_t>(m), -1);
        return;
    }
    slots_.erase(oldBegin, oldBegin + removedBreaks + 1);
    slots_.insert(slots_.begin() + first, std::make_move_iterator(fresh.begin()),
                  std::make_move_iterator(fresh.end()));
    rowCounts_.erase(rowBegin, rowBegin + removedBreaks + 1);
    rowCounts_.insert(rowCounts_.begin() + first, m, -1);
}

// --- editing -----------------------------------------------------------------------------------

TEditor::EditStep::EditStep(TEditor& editor) : cursor_(editor.document()) {
    cursor_.beginEditBlock();
}

TEditor::EditStep::~EditStep() {
    cursor_.endEditBlock();
}

void TEditor::insertDocText(QTextCursor& cursor, std::string_view text) {
    cursor.insertText(shown(withNewlines(text)));
}

void TEditor::insertLine(int line, std::string_view text) {
    line = std::clamp(line, 0, lineCount());
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    if (line < blockCount()) {
        cursor.setPosition(document()->findBlockByNumber(line).position());
        insertDocText(cursor, std::string(text) + "\n");
    } else {
        cursor.movePosition(QTextCursor::End);
        insertDocText(cursor, "\n" + std::string(text));
    }
    cursor.endEditBlock();
}

void TEditor::replaceLine(int line, std::string_view text) {
    if (line < 0 || line >= lineCount()) return;
    const QTextBlock block = document()->findBlockByNumber(line);
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    cursor.setPosition(block.position());
    cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
    insertDocText(cursor, text);
    cursor.endEditBlock();
}

void TEditor::deleteLine(int line) {
    if (line < 0 || line >= lineCount()) return;
    const QTextBlock block = document()->findBlockByNumber(line);
    QTextCursor cursor(document());
    if (block.next().isValid()) {
        cursor.setPosition(block.position());
        cursor.setPosition(block.next().position(), QTextCursor::KeepAnchor);
    } else if (block.previous().isValid()) {
        cursor.setPosition(block.previous().position() + block.previous().length() - 1);
        cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
    } else {
        cursor.setPosition(block.position());
        cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
    }
    cursor.removeSelectedText();
}

void TEditor::deleteRow(int row) {
    deleteLine(rowToLines(row));
}

void TEditor::undoLast() {
    undo();
}

bool TEditor::canUndo() const {
    return document()->isUndoAvailable();
}

// --- rows ------------------------------------------------------------------------------------------

double TEditor::halfWidthAdvance() const {
    const double advance = QFontMetricsF(font()).horizontalAdvance(QLatin1Char('0'));
    return advance > 0 ? advance : 1.0;
}

int TEditor::wrapColumns() const {
    if (!wordWrap_) return 0;
    if (wrapByte_ > 0) return wrapByte_;
    const double width = viewport()->width() - 2 * document()->documentMargin() - cursorWidth();
    return std::max(1, static_cast<int>(width / halfWidthAdvance()));
}

void TEditor::ensureRows() const {
    const int columns = wrapColumns();
    if (columns != rowsColumns_ || tabSpaceCount_ != rowsTab_) {
        std::fill(rowCounts_.begin(), rowCounts_.end(), -1);
        rowsColumns_ = columns;
        rowsTab_ = tabSpaceCount_;
        rowsDirty_ = true;
    }
    if (!rowsDirty_) return;
    const int blocks = static_cast<int>(rowCounts_.size());
    rowFirst_.resize(static_cast<std::size_t>(blocks) + 1);
    int row = 0;
    for (int i = 0; i < blocks; ++i) {
        int& count = rowCounts_[static_cast<std::size_t>(i)];
        if (count < 0) {
            if (columns <= 0) {
                count = 1;
            } else if (const auto unchanged = unchangedBytes(i)) {  // no copy of an unedited line
                count = rowCountOf(*unchanged, columns, tabSpaceCount_);
            } else {
                count = rowCountOf(blockBytes(i), columns, tabSpaceCount_);
            }
        }
        rowFirst_[static_cast<std::size_t>(i)] = row;
        row += count;
    }
    rowFirst_[static_cast<std::size_t>(blocks)] = row;
    rowsDirty_ = false;
}

int TEditor::rowsBefore(int block) const {
    ensureRows();
    return rowFirst_[static_cast<std::size_t>(std::clamp(block, 0, blockCount()))];
}

int TEditor::rowCount() const {
    return rowsBefore(blockCount());
}

int TEditor::linesToRow(int line) const {
    return rowsBefore(std::clamp(line, 0, blockCount() - 1));
}

int TEditor::rowToLines(int row) const {
    ensureRows();
    row = std::clamp(row, 0, rowCount() - 1);
    const auto it = std::upper_bound(rowFirst_.begin(), rowFirst_.end() - 1, row);
    return static_cast<int>(it - rowFirst_.begin()) - 1;
}

int TEditor::rowStartColumn(int row) const {
    row = std::clamp(row, 0, rowCount() - 1);
    const int line = rowToLines(row);
    const int index = row - linesToRow(line);
    if (index == 0) return 0;
    const std::vector<int> starts = rowStarts(blockBytes(line), wrapColumns(), tabSpaceCount_);
    return starts[static_cast<std::size_t>(
        std::min<std::size_t>(static_cast<std::size_t>(index), starts.size() - 1))];
}

int TEditor::topRow() const {
    const int value = verticalScrollBar()->value();
    const QTextBlock block = document()->findBlockByLineNumber(value);
    if (!block.isValid()) return 0;
    const int line = block.blockNumber();
    const int sub = value - block.firstLineNumber();
    const int rows = rowsBefore(line + 1) - rowsBefore(line);
    return rowsBefore(line) + std::clamp(sub, 0, rows - 1);
}

void TEditor::setTopRow(int row) {
    row = std::clamp(row, 0, rowCount() - 1);
    const int line = rowToLines(row);
    const QTextBlock block = document()->findBlockByNumber(line);
    const int sub = std::clamp(row - linesToRow(line), 0, std::max(block.lineCount(), 1) - 1);
    verticalScrollBar()->setValue(block.firstLineNumber() + sub);
}

void TEditor::showRow(int row) {
    row = std::clamp(row, 0, rowCount() - 1);
    const int top = topRow();
    const int visible = std::max(1, viewport()->height() / std::max(rowHeight(), 1));
    if (row < top) {
        setTopRow(row);
    } else if (row >= top + visible) {
        setTopRow(row - visible + 1);
    }
}

void TEditor::scrollRows(int rows) {
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->value() + rows);
}

void TEditor::setRowMark(int mark, int row) {
    if (mark < 0 || mark >= kRowMarks) return;
    rowMarks_[static_cast<std::size_t>(mark)] = std::clamp(row, 0, rowCount() - 1);
}

int TEditor::rowMark(int mark) const {
    if (mark < 0 || mark >= kRowMarks) return -1;
    return rowMarks_[static_cast<std::size_t>(mark)];
}

void TEditor::gotoRowMark(int mark) {
    const int row = rowMark(mark);
    if (row < 0) return;
    setRowCol(row, 0);
    showRow(row);
}

QRect TEditor::caretScreenRect() const {
    const QRect local = cursorRect();
    return QRect(viewport()->mapToGlobal(local.topLeft()), local.size());
}

int TEditor::rowHeight() const {
    return static_cast<int>(std::ceil(QFontMetricsF(font()).lineSpacing()));
}

// --- caret and selection -------------------------------------------------------------------------

int TEditor::positionOf(TextPos pos) const {
    const int line = std::clamp(pos.line, 0, blockCount() - 1);
    const QTextBlock block = document()->findBlockByNumber(line);
    return block.position() + byteToCharIndex(block.text(), std::max(pos.col, 0));
}

TextPos TEditor::posOf(int position) const {
    const QTextBlock block = document()->findBlock(position);
    if (!block.isValid()) return {};
    return {block.blockNumber(), charIndexToByte(block.text(), position - block.position())};
}

TextPos TEditor::advance(TextPos pos, int bytes) const {
    const int last = blockCount() - 1;
    pos.line = std::clamp(pos.line, 0, last);
    std::string line = blockBytes(pos.line);
    pos.col = charStartColumn(line, pos.col);
    while (bytes > 0) {
        const int rest = static_cast<int>(line.size()) - pos.col;
        if (bytes <= rest) {
            const int target = pos.col + bytes;
            const int start = charStartColumn(line, target);
            pos.col = start == target ? target : std::min(start + 2, static_cast<int>(line.size()));
            return pos;
        }
        if (pos.line >= last) {
            pos.col = static_cast<int>(line.size());
            return pos;
        }
        bytes -= rest + 1;
        ++pos.line;
        pos.col = 0;
        line = blockBytes(pos.line);
    }
    return pos;
}

void TEditor::setCaret(int line, int col) {
    QTextCursor cursor = textCursor();
    const int clampedLine = std::clamp(line, 0, blockCount() - 1);
    cursor.setPosition(positionOf({clampedLine, charStartColumn(blockBytes(clampedLine), col)}));
    setTextCursor(cursor);
}

TextPos TEditor::caret() const {
    return posOf(textCursor().position());
}

void TEditor::setRowCol(int row, int col) {
    row = std::clamp(row, 0, rowCount() - 1);
    const int line = rowToLines(row);
    setCaret(line, rowStartColumn(row) + std::max(col, 0));
}

int TEditor::caretRow() const {
    const TextPos pos = caret();
    const int first = linesToRow(pos.line);
    const int columns = wrapColumns();
    if (columns <= 0) return first;
    const std::vector<int> starts = rowStarts(blockBytes(pos.line), columns, tabSpaceCount_);
    const auto it = std::upper_bound(starts.begin(), starts.end(), pos.col);
    return first + static_cast<int>(it - starts.begin()) - 1;
}

int TEditor::caretRowCol() const {
    return caret().col - rowStartColumn(caretRow());
}

void TEditor::caretBack(int bytes) {
    TextPos pos = caret();
    while (bytes > 0) {
        if (bytes <= pos.col) {
            pos.col -= bytes;
            break;
        }
        if (pos.line == 0) {
            pos.col = 0;
            break;
        }
        bytes -= pos.col + 1;
        --pos.line;
        pos.col = static_cast<int>(blockBytes(pos.line).size());
    }
    setCaret(pos.line, pos.col);
}

void TEditor::caretToSelStart() {
    QTextCursor cursor = textCursor();
    cursor.setPosition(cursor.selectionStart());
    setTextCursor(cursor);
}

void TEditor::select(int line, int col, int length) {
    const int clampedLine = std::clamp(line, 0, blockCount() - 1);
    const TextPos from{clampedLine, charStartColumn(blockBytes(clampedLine), col)};
    const TextPos to = advance(from, std::max(length, 0));
    QTextCursor cursor = textCursor();
    cursor.setPosition(positionOf(from));
    cursor.setPosition(positionOf(to), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void TEditor::setSelLength(int length) {
    QTextCursor cursor = textCursor();
    if (length <= 0) {
        cursor.clearSelection();
        setTextCursor(cursor);
        return;
    }
    const TextPos from = posOf(cursor.position());
    cursor.setPosition(positionOf(from));
    cursor.setPosition(positionOf(advance(from, length)), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

bool TEditor::hasSelection() const {
    return textCursor().hasSelection();
}

TextPos TEditor::selStart() const {
    return posOf(textCursor().selectionStart());
}

TextPos TEditor::selEnd() const {
    return posOf(textCursor().selectionEnd());
}

std::string TEditor::bytesBetween(TextPos from, TextPos to) const {
    std::string out;
    for (int line = from.line; line <= to.line; ++line) {
        const std::string bytes = blockBytes(line);
        const auto begin = static_cast<std::size_t>(line == from.line ? from.col : 0);
        const auto end = line == to.line ? static_cast<std::size_t>(to.col) : bytes.size();
        if (begin < end) out.append(bytes, begin, end - begin);
        if (line < to.line) out += "\r\n";
    }
    return out;
}

std::string TEditor::selText() const {
    if (!hasSelection()) return {};
    return bytesBetween(selStart(), selEnd());
}

void TEditor::setSelText(std::string_view text) {
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    insertDocText(cursor, text);
    cursor.endEditBlock();
    setTextCursor(cursor);
}

void TEditor::insertAtCaret(std::string_view text) {
    QTextCursor cursor = textCursor();
    cursor.clearSelection();
    cursor.beginEditBlock();
    insertDocText(cursor, text);
    cursor.endEditBlock();
    setTextCursor(cursor);
}

void TEditor::selectRunAroundCaret(int maxRight, int maxLeft) {
    const TextPos pos = caret();
    const QTextBlock block = document()->findBlockByNumber(pos.line);
    const QString text = block.text();
    const int at = textCursor().position() - block.position();
    // A character above the blank: not a control character or blank of the byte form (every
    // non-ASCII character, the full-width blank included, is one).
    const auto isRunChar = [&](qsizetype i) {
        return text.at(i).unicode() > 32 && text.at(i).unicode() != 0x7F;
    };
    qsizetype right = at;
    for (int n = 0; n < maxRight && right < text.size() && isRunChar(right); ++n) {
        right += text.at(right).isHighSurrogate() && right + 1 < text.size() ? 2 : 1;
    }
    qsizetype left = at;
    for (int n = 0; n < maxLeft && left > 0 && isRunChar(left - 1); ++n) {
        left -= text.at(left - 1).isLowSurrogate() && left > 1 && text.at(left - 2).isHighSurrogate() ? 2 : 1;
    }
    QTextCursor cursor = textCursor();
    cursor.setPosition(block.position() + static_cast<int>(left));
    cursor.setPosition(block.position() + static_cast<int>(right), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

// --- wrap, tabs, look ----------------------------------------------------------------------------

void TEditor::setWordWrap(bool on) {
    wordWrap_ = on;
    applyWrap();
}

void TEditor::setWrapByte(int columns) {
    wrapByte_ = std::max(columns, 0);
    applyWrap();
}

void TEditor::setTabSpaceCount(int columns) {
    tabSpaceCount_ = std::max(columns, 1);
    setTabStopDistance(tabSpaceCount_ * QFontMetricsF(font()).horizontalAdvance(QLatin1Char(' ')));
    rowsDirty_ = true;
}

int TEditor::displayColumnOf(int line, int col) const {
    return displayColumn(lineText(line), col, tabSpaceCount_);
}

// The display wraps where the row model does: a fixed wrap column narrows the text area to that
// many half-width columns (the rest of the widget stays empty, where the wrap mark would be).
void TEditor::applyWrap() {
    rowsDirty_ = true;
    if (!wordWrap_) {
        setLineWrapMode(QPlainTextEdit::NoWrap);
        setViewportMargins(0, 0, 0, 0);
        return;
    }
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    if (wrapByte_ <= 0) {
        setViewportMargins(0, 0, 0, 0);
        return;
    }
    const int textWidth = static_cast<int>(
        std::ceil(wrapByte_ * halfWidthAdvance() + 2 * document()->documentMargin() + cursorWidth() + 1));
    const int available =
        width() - 2 * frameWidth() - (verticalScrollBar()->isVisible() ? verticalScrollBar()->width() : 0);
    setViewportMargins(0, 0, std::max(0, available - textWidth), 0);
}

void TEditor::setFontName(const QString& family) {
    fontFamily_ = family;
    applyFontLook();
}

void TEditor::setFontSize(int points) {
    if (points < 1) return;
    fontPoints_ = points;
    applyFontLook();
}

void TEditor::setViewerStyle(bool on) {
    viewerStyle_ = on;
    applyFontLook();
}

void TEditor::applyFontLook() {
    QFont f(fontFamily_);
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    f.setPointSize(viewerStyle_ ? fontPoints_ + 5 : fontPoints_);
    f.setBold(viewerStyle_);
    setFont(f);
    setTabStopDistance(tabSpaceCount_ * QFontMetricsF(f).horizontalAdvance(QLatin1Char(' ')));
    applyWrap();
}

void TEditor::setQuoteMarker(std::string marker) {
    quoteMarker_ = std::move(marker);
    if (quoteMarker_.empty()) {
        delete highlighter_;
        highlighter_ = nullptr;
    } else if (highlighter_ == nullptr) {
        highlighter_ = new QuoteHighlighter(document(), quoteMarker_);
    } else {
        static_cast<QuoteHighlighter*>(highlighter_)->setMarker(quoteMarker_);
    }
}

void TEditor::setHitStyle(HitStyle style) {
    hitStyle_ = style;
}

// --- search --------------------------------------------------------------------------------------

bool TEditor::search(std::string_view text, unsigned options) {
    // The last row (after a final line break) is searched too: the caret may stand there.
    const std::optional<SearchHit> hit = findText(
        blockCount(), [this](int line) { return blockBytes(line); }, text, options, caret());
    if (!hit) return false;
    showHit(*hit, (options & search_option::kForward) != 0);
    return true;
}

void TEditor::showHit(const SearchHit& hit, bool forward) {
    settingHit_ = true;
    const int start = positionOf(hit.start);
    const int end = positionOf(hit.end);
    QTextCursor cursor = textCursor();
    if (hitStyle_ == HitStyle::Select) {
        cursor.setPosition(forward ? start : end);
        cursor.setPosition(forward ? end : start, QTextCursor::KeepAnchor);
    } else {
        cursor.setPosition(forward ? end : start);
    }
    setTextCursor(cursor);
    QList<QTextEdit::ExtraSelection> extras;
    if (hitStyle_ == HitStyle::Draw) {
        QTextEdit::ExtraSelection drawn;
        drawn.cursor = QTextCursor(document());
        drawn.cursor.setPosition(start);
        drawn.cursor.setPosition(end, QTextCursor::KeepAnchor);
        drawn.format.setBackground(palette().highlight());
        drawn.format.setForeground(palette().highlightedText());
        extras.append(drawn);
    }
    setExtraSelections(extras);
    ensureCursorVisible();
    lastHit_ = hit;
    settingHit_ = false;
}

void TEditor::clearHit() {
    lastHit_.reset();
    if (!extraSelections().isEmpty()) setExtraSelections({});
}

std::optional<SearchHit> TEditor::lastHit() const {
    return lastHit_;
}

void TEditor::hitToSelection() {
    if (!lastHit_) return;
    const SearchHit hit = *lastHit_;
    settingHit_ = true;
    QTextCursor cursor = textCursor();
    cursor.setPosition(positionOf(hit.start));
    cursor.setPosition(positionOf(hit.end), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    settingHit_ = false;
}

// --- input ---------------------------------------------------------------------------------------

void TEditor::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && autoIndent_ && !isReadOnly() &&
        (event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) == Qt::NoModifier) {
        QTextCursor cursor = textCursor();
        const QString line = cursor.block().text();
        qsizetype n = 0;
        while (n < line.size() && isIndentChar(line.at(n)))
            ++n;
        n = std::min<qsizetype>(n, cursor.positionInBlock());
        cursor.insertText(QLatin1Char('\n') + line.left(n));
        setTextCursor(cursor);
        ensureCursorVisible();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TEditor::mouseDoubleClickEvent(QMouseEvent* event) {
    if (defaultWordSelection_) {
        QPlainTextEdit::mouseDoubleClickEvent(event);
    } else if (event->button() == Qt::LeftButton) {
        setTextCursor(cursorForPosition(event->position().toPoint()));
    }
    emit doubleClicked();
}

void TEditor::wheelEvent(QWheelEvent* event) {
    if (!wheelOneRow_) {
        QPlainTextEdit::wheelEvent(event);
        return;
    }
    scrollRows(event->angleDelta().y() <= 0 ? 1 : -1);
    event->accept();
}

void TEditor::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    if (wordWrap_) applyWrap();
}

void TEditor::dragEnterEvent(QDragEnterEvent* event) {
    if (!droppedFiles(event->mimeData()).empty()) {
        event->acceptProposedAction();
        return;
    }
    QPlainTextEdit::dragEnterEvent(event);
}

void TEditor::dragMoveEvent(QDragMoveEvent* event) {
    if (!droppedFiles(event->mimeData()).empty()) {
        event->acceptProposedAction();
        return;
    }
    QPlainTextEdit::dragMoveEvent(event);
}

void TEditor::dropEvent(QDropEvent* event) {
    std::vector<std::string> files = droppedFiles(event->mimeData());
    if (files.empty()) {
        QPlainTextEdit::dropEvent(event);
        return;
    }
    event->acceptProposedAction();
    emit filesDropped(FileDrop{std::move(files), event->modifiers()});
}

bool TEditor::canInsertFromMimeData(const QMimeData* source) const {
    return source != nullptr && source->hasText() && droppedFiles(source).empty();
}

void TEditor::insertFromMimeData(const QMimeData* source) {
    if (!canInsertFromMimeData(source)) return;
    QTextCursor cursor = textCursor();
    QString text = source->text();
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    cursor.insertText(text);
    setTextCursor(cursor);
    ensureCursorVisible();
}

}  // namespace sorvane::platform

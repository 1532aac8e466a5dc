#include "platform/editctl/editor.h"

#include <QAbstractTextDocumentLayout>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/app/dialogs.h"
#include "platform/core/cp932.h"
#include "platform/core/errors.h"
#include "platform/editctl/byte_text.h"
#include "platform/editctl/colouring.h"
#include "platform/fs/files.h"

namespace sorvane::platform {

namespace {

// A block with this property continues the line of the block before it: a long line is shown in
// blocks of about kPieceBytes, so that no block needs a layout of the whole line. The property
// travels with the block through edits, undo and redo.
constexpr int kSoftBreak = QTextFormat::UserProperty + 0x5B;
constexpr std::size_t kPieceBytes = 2048;

bool isSoftBlock(const QTextBlock& block) {
    return block.blockFormat().boolProperty(kSoftBreak);
}

// The format of a block that starts a line, derived from `format`.
QTextBlockFormat lineStartFormat(QTextBlockFormat format) {
    format.clearProperty(kSoftBreak);
    return format;
}

QTextBlockFormat softFormat(QTextBlockFormat format) {
    format.setProperty(kSoftBreak, true);
    return format;
}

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

// The same in place (the text only shrinks, so a large file is not copied), a run of bytes without
// CR at a time.
void toNewlines(std::string& text) {
    char* const data = text.data();
    const std::size_t size = text.size();
    std::size_t in = 0;
    std::size_t out = 0;
    while (in < size) {
        const auto* cr = static_cast<const char*>(std::memchr(data + in, '\r', size - in));
        const std::size_t end = cr != nullptr ? static_cast<std::size_t>(cr - data) : size;
        if (out != in) std::memmove(data + out, data + in, end - in);
        out += end - in;
        if (end == size) break;
        data[out++] = '\n';
        in = end + 1;
        if (in < size && data[in] == '\n') ++in;
    }
    text.resize(out);
}

std::string withNewlines(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    appendWithNewlines(out, text);
    return out;
}

// Characters besides the line feed that the document would take for a block break (only a
// user-defined pair can stand for one; CR and LF are never pairs): shown as U+FFFD, so that blocks
// and loaded pieces stay aligned.
bool isBlockBreakChar(char16_t c) noexcept {
    return c == 0x2029 || c == 0xFDD0 || c == 0xFDD1;
}

// Where a line longer than kPieceBytes is cut: at character starts (lead-byte rule) after about
// kPieceBytes bytes each. Appends the start offset of every piece after the first.
void pieceStarts(std::string_view line, std::vector<std::size_t>& starts) {
    std::size_t pieceStart = 0;
    std::size_t i = 0;
    while (i < line.size()) {
        if (i - pieceStart >= kPieceBytes) {
            starts.push_back(i);
            pieceStart = i;
        }
        i += isLeadByte(static_cast<unsigned char>(line[i])) && i + 1 < line.size() ? 2 : 1;
    }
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

QColor colourOf(LineColour colour) {
    return colour == LineColour::Quote ? QColor(0x00, 0x80, 0x00) : QColor(0x80, 0x00, 0x00);
}

}  // namespace

QString TEditor::shown(std::string_view bytes) const {
    QString text = textForm_ == TextForm::Names ? toQString(bytes) : toQStringText(bytes);
    for (QChar& c : text) {
        if (isBlockBreakChar(c.unicode())) c = QChar(0xFFFD);
    }
    return text;
}

std::string documentTooLargeMessage() {
    return ansi("ファイルが大きすぎます。") + std::to_string(kMaxDocumentBytes / (1024 * 1024)) +
           ansi(" MB を超える文書は開けません。");
}

std::string unsavableCharactersMessage(const std::u32string& characters) {
    // The names go through the name conversion, so the box shows each character itself.
    QString named;
    for (std::size_t i = 0; i < characters.size() && i < kUnsavableNamed; ++i) {
        if (i > 0) named += QLatin1Char(' ');
        named += QString::fromUcs4(&characters[i], 1);
    }
    std::string text = ansi("次の文字はこの文書に保存できないため〓にしました: ") + fromQString(named);
    if (characters.size() > kUnsavableNamed) text += ansi(" …");
    return text;
}

void tellUnsavableCharacters(const std::u32string& characters) {
    if (!characters.empty()) warning(unsavableCharactersMessage(characters));
}

// --- construction ----------------------------------------------------------------------------------

TEditor::TEditor(QWidget* parent) : QPlainTextEdit(parent) {
    setTabChangesFocus(false);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setWordWrapMode(QTextOption::WrapAnywhere);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    // A scroll bar that comes and goes changes the text width, and every width change lays out
    // every block again: with it always there, a long document is laid out only where it shows.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    fontFamily_ = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    fontPoints_ = 10;
    applyFontLook();
    slots_.resize(1);
    slots_[0].touched = true;
    rowCounts_.assign(1, -1);
    syncedRevision_ = document()->revision();
    connect(document(), &QTextDocument::contentsChange, this, &TEditor::onContentsChange);
    connect(document(), &QTextDocument::modificationChanged, this, &TEditor::modifiedChanged);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        if (!settingHit_) clearHit();
    });
}

TEditor::~TEditor() = default;

// --- content -----------------------------------------------------------------------------------

void TEditor::loadFromFile(const std::string& cp932Path) {
    std::string bytes;
    try {
        bytes = readFileBytes(cp932Path, kMaxDocumentBytes);
    } catch (const IoError& e) {
        if (e.errnoValue() == EFBIG) throw ComponentError(documentTooLargeMessage());
        throw;
    }
    // The string-list rule in one pass: CR LF, LF and a lone CR each end a line, and a final line
    // break opens no line; every line is followed by "\n" in the buffer.
    toNewlines(bytes);
    if (!bytes.empty() && bytes.back() != '\n') bytes += '\n';
    loadBuffer(std::move(bytes));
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

void TEditor::loadBuffer(std::string buffer) {
    loadedBytes_ = std::move(buffer);
    assembled_ = std::string();
    assembledFirst_ = -1;
    graveyard_.clear();
    removed_.clear();
    buried_ = 0;

    // The pieces: one per line, a long line cut into several. Runs of whole lines are converted in
    // one go (one call for an ordinary document); the pieces of a long line one by one as they go
    // into the document, so no converted copy of a long line is held beside it.
    slots_.clear();
    std::vector<std::size_t> cuts;
    QString text;
    text.reserve(static_cast<qsizetype>(loadedBytes_.size()));
    std::size_t runStart = 0;  // bytes of whole lines not converted yet start here
    const std::string_view all(loadedBytes_);
    auto flushRun = [&](std::size_t end) {
        if (end > runStart) text += shown(all.substr(runStart, end - runStart));
        runStart = end;
    };
    std::size_t lineStart = 0;
    while (lineStart < all.size()) {
        const std::size_t lineEnd = all.find('\n', lineStart);
        const std::string_view line = all.substr(lineStart, lineEnd - lineStart);
        cuts.clear();
        if (line.size() > kPieceBytes) pieceStarts(line, cuts);
        if (cuts.empty()) {
            slots_.push_back(Slot{lineStart, line.size(), true, false, false});
        } else {
            flushRun(lineStart);
            std::size_t from = 0;
            for (std::size_t k = 0; k <= cuts.size(); ++k) {
                const std::size_t to = k < cuts.size() ? cuts[k] : line.size();
                slots_.push_back(Slot{lineStart + from, to - from, true, false, k > 0});
                from = to;
            }
            runStart = lineEnd + 1;
        }
        lineStart = lineEnd + 1;
    }
    flushRun(all.size());
    slots_.push_back(Slot{});  // the block after the final line break (or the only, empty, one)

    // The document itself, not the widget's setPlainText (that one also re-formats every
    // character), filled in one edit block: the layout hears of the change once and lays out
    // nothing before it is shown. A piece that continues a line gets its mark as it is inserted.
    loading_ = true;
    document()->setUndoRedoEnabled(false);
    document()->clear();
    {
        QTextCursor cursor(document());
        cursor.beginEditBlock();
        const QTextBlockFormat lineStart = lineStartFormat(cursor.blockFormat());
        const QTextBlockFormat piece = softFormat(lineStart);
        const auto isPiece = [this](std::size_t k) {
            return slots_[k].soft || (k + 1 < slots_.size() && slots_[k + 1].soft);
        };
        qsizetype from = 0;
        for (std::size_t i = 0; i < slots_.size(); ++i) {
            // A run of whole lines goes in one call: its line breaks start blocks of the format
            // in force, which is a line start. A piece of a long line goes alone.
            if (i > 0) cursor.insertBlock(slots_[i].soft ? piece : lineStart);
            if (isPiece(i)) {
                cursor.insertText(originalText(slots_[i]));
                continue;
            }
            std::size_t j = i;
            while (j + 1 < slots_.size() && !isPiece(j + 1))
                ++j;
            qsizetype to = from;
            for (std::size_t k = i; k <= j; ++k) {
                to = text.indexOf(QLatin1Char('\n'), to);
                if (to < 0) to = text.size();
                if (k < j) ++to;
            }
            if (to > from) cursor.insertText(text.mid(from, to - from));
            from = to + 1;
            i = j;
        }
        cursor.endEditBlock();
    }
    text = QString();
    softCount_ = 0;
    for (const Slot& slot : slots_)
        softCount_ += slot.soft ? 1 : 0;
    document()->setUndoRedoEnabled(true);
    loading_ = false;
    setTextCursor(QTextCursor(document()));
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);

    rowCounts_.assign(slots_.size(), -1);
    rowsDirty_ = true;
    linesDirty_ = true;
    loadedAtWidth_ = viewport()->width();
    syncedRevision_ = document()->revision();
    clearHit();
    document()->setModified(false);
}

void TEditor::listToFile(const std::string& cp932Path) const {
    replaceFileAtomically(cp932Path, text());
}

int TEditor::blockCount() const {
    return document()->blockCount();
}

// --- lines and blocks ------------------------------------------------------------------------------

bool TEditor::synced() const {
    return document()->revision() == syncedRevision_;
}

void TEditor::ensureLines() const {
    if (!synced()) {
        // Inside an edit step the slots wait for its end: the document's marks tell.
        lineFirst_.clear();
        int b = 0;
        for (QTextBlock block = document()->begin(); block.isValid(); block = block.next(), ++b) {
            if (b == 0 || !isSoftBlock(block)) lineFirst_.push_back(b);
        }
        lineFirst_.push_back(b);
        linesDirty_ = true;
        return;
    }
    if (!linesDirty_) return;
    lineFirst_.clear();
    lineFirst_.reserve(slots_.size() - static_cast<std::size_t>(softCount_) + 1);
    for (std::size_t b = 0; b < slots_.size(); ++b) {
        if (b == 0 || !slots_[b].soft) lineFirst_.push_back(static_cast<int>(b));
    }
    lineFirst_.push_back(static_cast<int>(slots_.size()));
    linesDirty_ = false;
}

// Without pieces (softCount_ 0 at the last change; edits never make pieces) a line is a block.
int TEditor::lineTotal() const {
    if (softCount_ == 0) return blockCount();
    ensureLines();
    return static_cast<int>(lineFirst_.size()) - 1;
}

int TEditor::firstBlockOf(int line) const {
    if (softCount_ == 0) return std::clamp(line, 0, blockCount());
    ensureLines();
    return lineFirst_[static_cast<std::size_t>(std::clamp(line, 0, static_cast<int>(lineFirst_.size()) - 1))];
}

int TEditor::lineOfBlock(int block) const {
    block = std::clamp(block, 0, blockCount() - 1);
    if (softCount_ == 0) return block;
    ensureLines();
    const auto it = std::upper_bound(lineFirst_.begin(), lineFirst_.end() - 1, block);
    return static_cast<int>(it - lineFirst_.begin()) - 1;
}

int TEditor::lineCount() const {
    // The empty row after a final line break is no line.
    const int total = lineTotal();
    QTextBlock block = document()->lastBlock();
    if (block.length() > 1) return total;
    // The last block may be an empty piece of a long line: then the whole line counts.
    while (isSoftBlock(block)) {
        block = block.previous();
        if (block.length() > 1) return total;
    }
    return total - 1;
}

std::optional<std::string_view> TEditor::unchangedBytes(int block) const {
    // Inside an edit step the slots wait for its end: every block is read from the document.
    if (!synced() || block < 0 || static_cast<std::size_t>(block) >= slots_.size()) return std::nullopt;
    const auto& slot = slots_[static_cast<std::size_t>(block)];
    if (!slot.hasOriginal || slot.touched) return std::nullopt;
    return std::string_view(loadedBytes_).substr(slot.byteOffset, slot.byteLength);
}

std::string TEditor::blockBytes(int block) const {
    if (const auto unchanged = unchangedBytes(block)) return std::string(*unchanged);
    return fromQStringBestFit(document()->findBlockByNumber(block).text());
}

std::size_t TEditor::blockByteLength(int block) const {
    if (const auto unchanged = unchangedBytes(block)) return unchanged->size();
    return blockBytes(block).size();
}

std::optional<std::string_view> TEditor::loadedRun(int first, int end) const {
    std::optional<std::string_view> run = unchangedBytes(first);
    for (int b = first + 1; run && b < end; ++b) {
        const std::optional<std::string_view> next = unchangedBytes(b);
        if (!next || next->data() != run->data() + run->size()) return std::nullopt;
        run = std::string_view(run->data(), run->size() + next->size());
    }
    return run;
}

std::string_view TEditor::blocksView(int first, int end, std::string& scratch) const {
    if (end - first <= 1) {
        if (const auto unchanged = unchangedBytes(first)) return *unchanged;
        scratch = blockBytes(first);
        return scratch;
    }
    if (const auto run = loadedRun(first, end)) return *run;
    // Some piece was edited: the line is put together once and kept until the text changes (not
    // inside an edit step, where the text may change without a word).
    const bool keep = synced();
    if (keep && assembledFirst_ == first && assembledEnd_ == end) return assembled_;
    std::string& out = keep ? assembled_ : scratch;
    const QTextBlock firstBlock = document()->findBlockByNumber(first);
    std::size_t room = 0;
    QTextBlock block = firstBlock;
    for (int b = first; b < end; ++b, block = block.next()) {
        const auto unchanged = unchangedBytes(b);
        room += unchanged ? unchanged->size() : 2 * static_cast<std::size_t>(block.length());
    }
    out.clear();
    out.reserve(room);
    block = firstBlock;
    for (int b = first; b < end; ++b, block = block.next()) {
        if (const auto unchanged = unchangedBytes(b)) {
            out += *unchanged;
        } else {
            out += fromQStringBestFit(block.text());
        }
    }
    if (keep) {
        assembledFirst_ = first;
        assembledEnd_ = end;
    }
    return out;
}

std::string TEditor::lineBytes(int line) const {
    std::string scratch;
    const std::string_view bytes = blocksView(firstBlockOf(line), firstBlockOf(line + 1), scratch);
    return bytes.data() == scratch.data() ? std::move(scratch) : std::string(bytes);
}

std::string_view TEditor::lineView(int line, std::string& scratch) const {
    if (line < 0 || line >= lineTotal()) return {};
    return blocksView(firstBlockOf(line), firstBlockOf(line + 1), scratch);
}

QString TEditor::originalText(const Slot& slot) const {
    return shown(std::string_view(loadedBytes_).substr(slot.byteOffset, slot.byteLength));
}

bool TEditor::isOriginalText(const Slot& slot, const QString& text) const {
    return slot.hasOriginal && originalText(slot) == text;
}

void TEditor::bury(const Slot& slot) {
    if (!slot.hasOriginal) return;
    if (graveyard_.size() >= kRemovedKept) {
        graveyard_.clear();
        removed_.clear();
        buried_ = 0;
    }
    graveyard_.push_back(slot);
}

std::optional<TEditor::Slot> TEditor::exhume(const QString& text) {
    // The texts of removed lines are hashed only when a line may come back.
    for (; buried_ < graveyard_.size(); ++buried_)
        removed_.emplace(qHash(originalText(graveyard_[buried_])), buried_);
    const auto [begin, end] = removed_.equal_range(qHash(text));
    for (auto it = begin; it != end; ++it) {
        Slot& slot = graveyard_[it->second];
        if (isOriginalText(slot, text)) {
            Slot found = slot;
            found.touched = false;
            slot.hasOriginal = false;  // taken: never handed out twice
            removed_.erase(it);
            return found;
        }
    }
    return std::nullopt;
}

std::string TEditor::lineText(int line) const {
    if (line < 0 || line >= lineCount()) return {};
    return lineBytes(line);
}

QString TEditor::lineDisplayText(int line) const {
    if (line < 0 || line >= lineCount()) return {};
    const int end = firstBlockOf(line + 1);
    QString out;
    for (QTextBlock b = document()->findBlockByNumber(firstBlockOf(line));
         b.isValid() && b.blockNumber() < end; b = b.next())
        out += b.text();
    return out;
}

std::vector<std::string> TEditor::lineList() const {
    std::vector<std::string> lines;
    const int count = lineCount();
    lines.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        lines.push_back(lineBytes(i));
    return lines;
}

std::string TEditor::text() const {
    std::string out;
    out.reserve(loadedBytes_.size() + loadedBytes_.size() / 16);
    const int count = lineCount();
    for (int line = 0; line < count; ++line) {
        const int end = firstBlockOf(line + 1);
        for (int b = firstBlockOf(line); b < end; ++b) {
            if (const auto unchanged = unchangedBytes(b)) {
                out += *unchanged;
            } else {
                out += blockBytes(b);
            }
        }
        out += "\r\n";
    }
    return out;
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
//
// Whether a block continues the line before it: the first block of the change keeps what the
// block in its place was (the break in front of it is not part of the change); the others carry
// it in their format (every break the editor inserts starts a line; undo and redo bring back the
// formats as they were). Where the document merged blocks so that the first one shows the format
// of a removed one, the format is set right within the same undo step.
void TEditor::onContentsChange(int position, int removed, int added) {
    (void)removed;
    assembledFirst_ = -1;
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
    std::vector<bool> softs(m, false);
    QTextBlock block = doc->findBlockByNumber(first);
    for (std::size_t j = 0; j < m; ++j, block = block.next()) {
        texts[j] = block.text();
        softs[j] = j == 0 ? first > 0 && old[0].soft : isSoftBlock(block);
    }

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
    // Pieces that went away are kept aside, so that a piece brought back (by undo, say) gets its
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
    keepLoadedOrder(fresh, texts);
    int softChange = 0;
    for (std::size_t j = 0; j < m; ++j) {
        fresh[j].soft = softs[j];
        softChange += softs[j] ? 1 : 0;
    }
    for (const Slot& slot : old)
        softChange -= slot.soft ? 1 : 0;
    softCount_ += softChange;
    if (softChange != 0 || n != m || softCount_ > 0) linesDirty_ = true;

    // Typing within a line keeps the block count: replace in place rather than shift the rest.
    const auto rowBegin = rowCounts_.begin() + first;
    if (n == m) {
        std::move(fresh.begin(), fresh.end(), oldBegin);
        std::fill(rowBegin, rowBegin + static_cast<std::ptrdiff_t>(m), -1);
    } else {
        slots_.erase(oldBegin, oldBegin + removedBreaks + 1);
        slots_.insert(slots_.begin() + first, std::make_move_iterator(fresh.begin()),
                      std::make_move_iterator(fresh.end()));
        rowCounts_.erase(rowBegin, rowBegin + removedBreaks + 1);
        rowCounts_.insert(rowCounts_.begin() + first, m, -1);
    }

    const QTextBlock changed = doc->findBlockByNumber(first);
    if (isSoftBlock(changed) != softs[0]) {
        // (The document reports no change made while it reports one: the slots already say it.)
        QTextCursor cursor(changed);
        cursor.joinPreviousEditBlock();
        cursor.setBlockFormat(softs[0] ? softFormat(changed.blockFormat())
                                       : lineStartFormat(changed.blockFormat()));
        cursor.endEditBlock();
    }
    syncedRevision_ = doc->revision();
}

// Blocks of the same text may have come from different bytes (an NEC and a JIS code of one
// character): whichever way the matching paired them, the bytes go back in the order they were
// loaded in, as undo puts the lines back where they were.
void TEditor::keepLoadedOrder(std::vector<Slot>& fresh, const std::vector<QString>& texts) {
    std::vector<std::size_t> kept;  // blocks with loaded bytes, by text, then by place
    for (std::size_t k = 0; k < fresh.size(); ++k) {
        if (!fresh[k].touched && fresh[k].hasOriginal) kept.push_back(k);
    }
    std::sort(kept.begin(), kept.end(), [&texts](std::size_t a, std::size_t b) {
        const int order = texts[a].compare(texts[b]);
        return order != 0 ? order < 0 : a < b;
    });
    std::vector<Slot> loaded;
    for (std::size_t from = 0; from < kept.size();) {
        std::size_t to = from + 1;
        while (to < kept.size() && texts[kept[to]] == texts[kept[from]])
            ++to;
        if (to - from > 1) {
            loaded.clear();
            for (std::size_t i = from; i < to; ++i)
                loaded.push_back(fresh[kept[i]]);
            std::sort(loaded.begin(), loaded.end(),
                      [](const Slot& a, const Slot& b) { return a.byteOffset < b.byteOffset; });
            for (std::size_t i = from; i < to; ++i)
                fresh[kept[i]] = loaded[i - from];
        }
        from = to;
    }
}

// --- editing -----------------------------------------------------------------------------------

TEditor::EditStep::EditStep(TEditor& editor) : cursor_(editor.document()) {
    cursor_.beginEditBlock();
}

TEditor::EditStep::~EditStep() {
    cursor_.endEditBlock();
}

void TEditor::insertQText(QTextCursor& cursor, const QString& text) {
    // Every line break starts a line: the new block never takes over the soft mark of the block
    // it was split from.
    if (cursor.hasSelection()) cursor.removeSelectedText();
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text.indexOf(QLatin1Char('\n'), from);
        const QStringView part = QStringView(text).mid(from, (at < 0 ? text.size() : at) - from);
        if (!part.isEmpty()) cursor.insertText(part.toString());
        if (at < 0) break;
        cursor.insertBlock(lineStartFormat(cursor.blockFormat()));
        from = at + 1;
    }
}

void TEditor::insertDocText(QTextCursor& cursor, std::string_view text) {
    insertQText(cursor, shown(withNewlines(text)));
}

int TEditor::lineStartPosition(int line) const {
    return document()->findBlockByNumber(firstBlockOf(line)).position();
}

int TEditor::lineEndPosition(int line) const {
    const QTextBlock last = document()->findBlockByNumber(firstBlockOf(line + 1) - 1);
    return last.position() + last.length() - 1;
}

void TEditor::insertLine(int line, std::string_view text) {
    line = std::clamp(line, 0, lineCount());
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    if (line < lineTotal()) {
        cursor.setPosition(lineStartPosition(line));
        insertDocText(cursor, std::string(text) + "\n");
    } else {
        cursor.movePosition(QTextCursor::End);
        insertDocText(cursor, "\n" + std::string(text));
    }
    cursor.endEditBlock();
}

void TEditor::replaceLine(int line, std::string_view text) {
    if (line < 0 || line >= lineCount()) return;
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    cursor.setPosition(lineStartPosition(line));
    cursor.setPosition(lineEndPosition(line), QTextCursor::KeepAnchor);
    insertDocText(cursor, text);
    cursor.endEditBlock();
}

void TEditor::deleteLine(int line) {
    if (line < 0 || line >= lineCount()) return;
    QTextCursor cursor(document());
    if (line + 1 < lineTotal()) {
        cursor.setPosition(lineStartPosition(line));
        cursor.setPosition(lineStartPosition(line + 1), QTextCursor::KeepAnchor);
    } else if (line > 0) {
        cursor.setPosition(lineEndPosition(line - 1));
        cursor.setPosition(lineEndPosition(line), QTextCursor::KeepAnchor);
    } else {
        cursor.setPosition(lineStartPosition(line));
        cursor.setPosition(lineEndPosition(line), QTextCursor::KeepAnchor);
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
    if (!synced()) {
        // Inside an edit step: counted from the document, kept for nothing.
        rowFirst_.clear();
        int row = 0;
        for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
            rowFirst_.push_back(row);
            row += columns <= 0 ? 1 : rowCountOf(fromQStringBestFit(block.text()), columns, tabSpaceCount_);
        }
        rowFirst_.push_back(row);
        rowsDirty_ = true;
        return;
    }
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
            } else if (const auto unchanged = unchangedBytes(i)) {  // no copy of an unedited piece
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

int TEditor::rowsBeforeBlock(int block) const {
    ensureRows();
    return rowFirst_[static_cast<std::size_t>(std::clamp(block, 0, blockCount()))];
}

int TEditor::blockOfRow(int row) const {
    ensureRows();
    row = std::clamp(row, 0, rowCount() - 1);
    const auto it = std::upper_bound(rowFirst_.begin(), rowFirst_.end() - 1, row);
    return static_cast<int>(it - rowFirst_.begin()) - 1;
}

int TEditor::bytesBeforeBlock(int block) const {
    std::size_t bytes = 0;
    for (int b = firstBlockOf(lineOfBlock(block)); b < block; ++b)
        bytes += blockByteLength(b);
    return static_cast<int>(std::min<std::size_t>(bytes, std::numeric_limits<int>::max()));
}

int TEditor::rowCount() const {
    return rowsBeforeBlock(blockCount());
}

int TEditor::linesToRow(int line) const {
    return rowsBeforeBlock(firstBlockOf(std::clamp(line, 0, lineTotal() - 1)));
}

int TEditor::rowToLines(int row) const {
    return lineOfBlock(blockOfRow(row));
}

int TEditor::rowStartColumn(int row) const {
    row = std::clamp(row, 0, rowCount() - 1);
    const int block = blockOfRow(row);
    const int index = row - rowsBeforeBlock(block);
    int column = bytesBeforeBlock(block);
    if (index == 0) return column;
    const std::vector<int> starts = rowStarts(blockBytes(block), wrapColumns(), tabSpaceCount_);
    column += starts[std::min<std::size_t>(static_cast<std::size_t>(index), starts.size() - 1)];
    return column;
}

int TEditor::topRow() const {
    const int value = verticalScrollBar()->value();
    const QTextBlock block = document()->findBlockByLineNumber(value);
    if (!block.isValid()) return 0;
    const int b = block.blockNumber();
    const int sub = value - block.firstLineNumber();
    const int rows = rowsBeforeBlock(b + 1) - rowsBeforeBlock(b);
    return rowsBeforeBlock(b) + std::clamp(sub, 0, rows - 1);
}

void TEditor::setTopRow(int row) {
    row = std::clamp(row, 0, rowCount() - 1);
    const int b = blockOfRow(row);
    const QTextBlock block = document()->findBlockByNumber(b);
    const int sub = std::clamp(row - rowsBeforeBlock(b), 0, std::max(block.lineCount(), 1) - 1);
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
    const int line = std::clamp(pos.line, 0, lineTotal() - 1);
    const int end = firstBlockOf(line + 1);
    int col = std::max(pos.col, 0);
    for (int b = firstBlockOf(line);; ++b) {
        const int length = static_cast<int>(blockByteLength(b));
        if (col <= length || b + 1 >= end) {
            const QTextBlock block = document()->findBlockByNumber(b);
            return block.position() + byteToCharIndex(block.text(), col);
        }
        col -= length;
    }
}

TextPos TEditor::posOf(int position) const {
    const QTextBlock block = document()->findBlock(position);
    if (!block.isValid()) return {};
    const int b = block.blockNumber();
    return {lineOfBlock(b), bytesBeforeBlock(b) + charIndexToByte(block.text(), position - block.position())};
}

TextPos TEditor::advance(TextPos pos, int bytes) const {
    const int last = lineTotal() - 1;
    pos.line = std::clamp(pos.line, 0, last);
    std::string scratch;
    std::string_view line = lineView(pos.line, scratch);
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
        line = lineView(pos.line, scratch);
    }
    return pos;
}

void TEditor::setCaret(int line, int col) {
    QTextCursor cursor = textCursor();
    const int clampedLine = std::clamp(line, 0, lineTotal() - 1);
    std::string scratch;
    cursor.setPosition(positionOf({clampedLine, charStartColumn(lineView(clampedLine, scratch), col)}));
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
    const QTextCursor cursor = textCursor();
    const QTextBlock block = cursor.block();
    const int first = rowsBeforeBlock(block.blockNumber());
    const int columns = wrapColumns();
    if (columns <= 0) return first;
    const int col = charIndexToByte(block.text(), cursor.position() - block.position());
    const std::vector<int> starts = rowStarts(blockBytes(block.blockNumber()), columns, tabSpaceCount_);
    const auto it = std::upper_bound(starts.begin(), starts.end(), col);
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
        std::string scratch;
        pos.col = static_cast<int>(lineView(pos.line, scratch).size());
    }
    setCaret(pos.line, pos.col);
}

void TEditor::caretToSelStart() {
    QTextCursor cursor = textCursor();
    cursor.setPosition(cursor.selectionStart());
    setTextCursor(cursor);
}

void TEditor::select(int line, int col, int length) {
    const int clampedLine = std::clamp(line, 0, lineTotal() - 1);
    std::string scratch;
    const TextPos from{clampedLine, charStartColumn(lineView(clampedLine, scratch), col)};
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
    std::string scratch;
    for (int line = from.line; line <= to.line; ++line) {
        const std::string_view bytes = lineView(line, scratch);
        const auto begin = std::min(static_cast<std::size_t>(line == from.line ? from.col : 0), bytes.size());
        const auto end =
            line == to.line ? std::min(static_cast<std::size_t>(to.col), bytes.size()) : bytes.size();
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
    if (marker == quoteMarker_) return;
    quoteMarker_ = std::move(marker);
    // Every block is coloured afresh when it shows next.
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        block.setUserState(-1);
    viewport()->update();
}

// The colouring is applied to the blocks about to be painted, and to each only once per revision
// of its text (kept in the block's user state): a document of a million lines costs nothing
// before it is scrolled through.
void TEditor::colourVisibleBlocks() {
    const QPointF offset = contentOffset();
    const qreal bottom = viewport()->height();
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        if (blockBoundingGeometry(block).translated(offset).top() > bottom) break;
        if (block.userState() == block.revision()) continue;
        const LineColour colour =
            quoteMarker_.empty()
                ? LineColour::Plain
                : lineColour(asciiPrefix(isSoftBlock(block) ? QString() : block.text()), quoteMarker_);
        QTextLayout* layout = block.layout();
        if (colour == LineColour::Plain) {
            if (!layout->formats().isEmpty()) layout->clearFormats();
        } else {
            QTextLayout::FormatRange range;
            range.start = 0;
            range.length = static_cast<int>(block.text().size());
            range.format.setForeground(colourOf(colour));
            layout->setFormats({range});
        }
        block.setUserState(block.revision());
    }
}

void TEditor::paintEvent(QPaintEvent* event) {
    colourVisibleBlocks();
    QPlainTextEdit::paintEvent(event);
}

void TEditor::setHitStyle(HitStyle style) {
    hitStyle_ = style;
}

// --- search --------------------------------------------------------------------------------------

bool TEditor::search(std::string_view text, unsigned options) {
    // The last row (after a final line break) is searched too: the caret may stand there.
    const std::optional<SearchHit> hit = findText(
        lineTotal(), [this](int line) { return lineBytes(line); }, text, options, caret());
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
    // Enter (with Shift too) always starts a line; auto-indent keeps the caret line's indent.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !isReadOnly() &&
        (event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) == Qt::NoModifier) {
        QTextCursor cursor = textCursor();
        QString indent;
        if (autoIndent_) {
            const QString line = cursor.block().text();
            qsizetype n = 0;
            while (n < line.size() && isIndentChar(line.at(n)))
                ++n;
            indent = line.left(std::min<qsizetype>(n, cursor.positionInBlock()));
        }
        cursor.beginEditBlock();
        insertQText(cursor, QLatin1Char('\n') + indent);
        cursor.endEditBlock();
        setTextCursor(cursor);
        ensureCursorVisible();
        return;
    }
    // Backspace at the start of a piece of a long line, or Delete at the end of one, takes the
    // character on the other side of the cut (the cut itself is no character).
    const bool plain = (event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) == Qt::NoModifier;
    const bool backspace = plain && event->key() == Qt::Key_Backspace;
    const bool forwardDelete = plain && event->key() == Qt::Key_Delete;
    QTextCursor cursor = textCursor();
    if ((backspace || forwardDelete) && !isReadOnly() && !cursor.hasSelection()) {
        bool moved = false;
        if (backspace) {
            while (cursor.atBlockStart() && isSoftBlock(cursor.block()) &&
                   cursor.movePosition(QTextCursor::PreviousCharacter))
                moved = true;
        } else {
            while (cursor.atBlockEnd() && isSoftBlock(cursor.block().next()) &&
                   cursor.movePosition(QTextCursor::NextCharacter))
                moved = true;
        }
        if (moved) {
            if (backspace) {
                cursor.deletePreviousChar();
            } else {
                cursor.deleteChar();
            }
            setTextCursor(cursor);
            ensureCursorVisible();
            return;
        }
    }
    if (textForm_ == TextForm::Document && !isReadOnly() && !event->text().isEmpty()) {
        const QString text = entering(event->text());
        if (text != event->text()) {
            QKeyEvent entered(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
                              event->nativeVirtualKey(), event->nativeModifiers(), text,
                              event->isAutoRepeat(), static_cast<quint16>(event->count()), event->device());
            QPlainTextEdit::keyPressEvent(&entered);
            event->setAccepted(entered.isAccepted());
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TEditor::inputMethodEvent(QInputMethodEvent* event) {
    if (textForm_ == TextForm::Document && !isReadOnly() && !event->commitString().isEmpty()) {
        const QString commit = entering(event->commitString());
        if (commit != event->commitString()) {
            QInputMethodEvent entered(event->preeditString(), event->attributes());
            entered.setCommitString(commit, event->replacementStart(), event->replacementLength());
            QPlainTextEdit::inputMethodEvent(&entered);
            event->setAccepted(entered.isAccepted());
            return;
        }
    }
    QPlainTextEdit::inputMethodEvent(event);
}

QString TEditor::entering(const QString& text) {
    if (textForm_ != TextForm::Document) return text;
    std::u32string replaced;
    QString in = toDocumentText(text, &replaced);
    if (!replaced.empty()) noteUnsavable(replaced);
    return in;
}

// The box comes once the event that brought the characters in is done (a box inside a key, input
// method or drop event would take the focus in the middle of it), and names what came in meanwhile.
void TEditor::noteUnsavable(const std::u32string& characters) {
    const bool boxDue = !unsavable_.empty();
    for (const char32_t c : characters) {
        if (unsavable_.size() > kUnsavableNamed) break;  // enough to say there are more
        if (unsavable_.find(c) == std::u32string::npos) unsavable_ += c;
    }
    if (boxDue) return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            const std::u32string characters = std::move(unsavable_);
            unsavable_.clear();
            tellUnsavableCharacters(characters);
        },
        Qt::QueuedConnection);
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
        acceptNameDrop(*event);
        return;
    }
    QPlainTextEdit::dragEnterEvent(event);
}

void TEditor::dragMoveEvent(QDragMoveEvent* event) {
    if (!droppedFiles(event->mimeData()).empty()) {
        acceptNameDrop(*event);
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
    if (!acceptNameDrop(*event)) return;
    emit filesDropped(FileDrop{std::move(files), event->modifiers()});
}

bool TEditor::canInsertFromMimeData(const QMimeData* source) const {
    return source != nullptr && source->hasText() && droppedFiles(source).empty();
}

void TEditor::insertFromMimeData(const QMimeData* source) {
    if (!canInsertFromMimeData(source)) return;
    QTextCursor cursor = textCursor();
    QString text = entering(source->text());
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    cursor.beginEditBlock();
    insertQText(cursor, text);
    cursor.endEditBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
}

// Copied and dragged text carries the line breaks of the lines, never the cuts of a long line.
QMimeData* TEditor::createMimeDataFromSelection() const {
    const QTextCursor cursor = textCursor();
    QString text;
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    for (QTextBlock block = document()->findBlock(start); block.isValid() && block.position() <= end;
         block = block.next()) {
        if (block.position() > start && !isSoftBlock(block)) text += QLatin1Char('\n');
        const int from = std::max(start - block.position(), 0);
        const int to = std::min(end - block.position(), static_cast<int>(block.text().size()));
        if (to > from) text += block.text().mid(from, to - from);
    }
    auto* data = new QMimeData;
    data->setText(text);
    return data;
}

}  // namespace sorvane::platform

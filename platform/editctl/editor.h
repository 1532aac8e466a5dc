#pragma once
// The text editor control of the editor window and the renamer windows: a plain-text widget that
// holds code page 932 lines.
//
// Terms: a line is a logical line of the document; a row is a display row (a line wraps into
// several rows when word wrap is on). Columns and lengths are bytes of the code page 932 form (a
// double-byte character counts 2, a tab 1); display columns expand tabs.
//
// The line list follows the string-list rule: "a\nb\n" holds two lines; the empty row after a final
// line break is a row the caret can reach but no line. Every line or row argument is clamped, since
// callers keep indexes across edits. A line that was not edited keeps its original bytes, so a
// document loaded and saved untouched is written back byte for byte (NEC/IBM duplicates and stray
// bytes included); edited lines are written in code page 932, and every line ends with CR LF.
//
// A line longer than about 2 KB is held in several blocks of the text document, each shown as rows
// of its own, so that no line is ever laid out whole: a document that is one 50 MB line opens as
// fast as one of short lines. Lines, columns, selections, copies and saves never see the cuts.
// The colouring is applied to the rows about to be painted only.
//
// Each program command is one undo step (EditStep) and sets the modified flag, like typing.

#include <QPlainTextEdit>
#include <QString>
#include <QTextCursor>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/editctl/file_drops.h"
#include "platform/editctl/search_matcher.h"

namespace sorvane::platform {

// The largest document the control opens (bytes of the file).
inline constexpr std::uint64_t kMaxDocumentBytes = 256ull * 1024 * 1024;
// The message of a document over kMaxDocumentBytes (code page 932).
std::string documentTooLargeMessage();

// At most this many characters are named in unsavableCharactersMessage.
inline constexpr std::size_t kUnsavableNamed = 10;
// The notice after characters without a code page 932 code became the geta mark on their way into
// a document (code page 932): the first kUnsavableNamed of `characters` by blanks, " …" after
// them when there are more.
std::string unsavableCharactersMessage(const std::u32string& characters);
// Shows that notice in a box.
void tellUnsavableCharacters(const std::u32string& characters);

// How a search hit is shown: selected; drawn (highlighted without a selection, the caret placed);
// or only the caret placed. In every style the caret is left after a forward hit and at the start
// of a backward one.
enum class HitStyle { Select, Draw, Caret };

class TEditor : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TEditor(QWidget* parent = nullptr);
    ~TEditor() override;

    // --- content -----------------------------------------------------------------------------

    // What the lines hold, which decides how their bytes show: document text shows each
    // user-defined character of code page 932 as itself (toQStringText); names that came from the
    // file system show the characters their user-defined pairs stand for (toQString), as a list of
    // names to rename does. Set before the text is loaded.
    //
    // A document holds only what code page 932 holds: text that enters it from the keyboard, an
    // input method, the clipboard or a drop of text has each character without a code made the
    // geta mark (toDocumentText) as part of the same edit, and a box names them once the event is
    // done (one box for what came in meanwhile). Bytes given to the control (a load, the line and
    // selection functions) are taken as they are: user-defined characters stay themselves. Names
    // keep every character (as a pair in their bytes).
    enum class TextForm { Document, Names };
    void setTextForm(TextForm form) noexcept { textForm_ = form; }
    TextForm textForm() const noexcept { return textForm_; }

    // Loads a file (code page 932 path) as bytes; CR LF, LF and a lone CR end lines. Clears the
    // undo list and the modified flag. Throws IoError when the file cannot be read and
    // ComponentError (documentTooLargeMessage) for a file over kMaxDocumentBytes; the text stays as
    // it was. Fill the control at its final width: a change of width lays out every block again.
    void loadFromFile(const std::string& cp932Path);
    // The width of the text area when the text was last loaded (a later change of width laid
    // every line out again).
    int loadedAtWidth() const noexcept { return loadedAtWidth_; }
    // Replaces the text by these lines, as a load does (undo list and modified flag cleared). A line
    // break inside a line ends it there.
    void setLines(const std::vector<std::string>& lines);
    // Writes every line followed by CR LF (never the wrapped rows) through the atomic writer: a
    // failed write leaves the old file whole. Throws IoError.
    void listToFile(const std::string& cp932Path) const;

    // Number of lines by the string-list rule.
    int lineCount() const;
    // Line `line` as bytes (the original bytes while it is unedited); empty when out of range.
    std::string lineText(int line) const;
    // The same without a copy where the line is unedited (a long line too: its pieces are read
    // where the load left them). An edited long line is put together once and kept until the next
    // change. The view lasts until the next change or load, the next call with the same `scratch`
    // (which holds an edited short line and is left alone otherwise) or the next call for another
    // edited long line.
    std::string_view lineView(int line, std::string& scratch) const;
    // Line `line` as the widget shows it (a name's characters without a code page 932 code stay
    // as they are); empty when out of range.
    QString lineDisplayText(int line) const;
    std::vector<std::string> lineList() const;
    // All lines, each followed by CR LF.
    std::string text() const;

    // Empties the text as one undo step (sets the modified flag).
    void clearText();

    // Set by every change; cleared by a load, by setModified(false) and by undoing back to the
    // state of the last clear.
    bool modified() const;
    void setModified(bool on);

    // --- editing (each call is one undo step unless inside an EditStep) ----------------------

    // Inserts a line before `line` (clamped to 0..lineCount()).
    void insertLine(int line, std::string_view text);
    // Replaces the text of a line (no change when out of range).
    void replaceLine(int line, std::string_view text);
    // Deletes a line with its line break (no change when out of range).
    void deleteLine(int line);
    // Deletes the line that holds `row`.
    void deleteRow(int row);

    // Joins every change made while it lives into one undo step.
    class EditStep final {
    public:
        explicit EditStep(TEditor& editor);
        ~EditStep();
        EditStep(const EditStep&) = delete;
        EditStep& operator=(const EditStep&) = delete;

    private:
        QTextCursor cursor_;
    };

    void undoLast();
    bool canUndo() const;
    // The undo list is not limited (the class library's editor kept 64 steps).

    // Enter keeps the leading blanks and tabs of the caret line.
    void setAutoIndent(bool on) { autoIndent_ = on; }
    bool autoIndent() const noexcept { return autoIndent_; }

    // --- rows and scrolling ------------------------------------------------------------------

    int rowCount() const;
    // First row of a line (clamped).
    int linesToRow(int line) const;
    // Line that holds a row (clamped).
    int rowToLines(int row) const;
    // Byte column in its line where a row starts.
    int rowStartColumn(int row) const;

    int topRow() const;
    // Makes `row` (clamped) the top row.
    void setTopRow(int row);
    // Scrolls so that the row is visible.
    void showRow(int row);
    // Scrolls by `rows` rows (positive: down), the caret stays.
    void scrollRows(int rows);
    // One row per wheel step (down when the delta is <= 0) instead of the platform's step.
    void setWheelOneRow(bool on) { wheelOneRow_ = on; }

    // Row marks 0..9: a mark remembers a row; going to it puts the caret there and shows it.
    static constexpr int kRowMarks = 10;
    void setRowMark(int mark, int row);
    void gotoRowMark(int mark);
    // -1 when the mark is not set.
    int rowMark(int mark) const;

    // The caret's rectangle in screen coordinates and the height of one row in pixels.
    QRect caretScreenRect() const;
    int rowHeight() const;

    // --- caret and selection -----------------------------------------------------------------

    // Caret at a byte column counted from the start of `row` (clamped to the line's end), no
    // selection. The free caret past the end of a line is not kept.
    void setRowCol(int row, int col);
    // Caret row and byte column counted from that row's start.
    int caretRow() const;
    int caretRowCol() const;
    // Caret at (line, byte column of the line), clamped, no selection.
    void setCaret(int line, int col);
    TextPos caret() const;
    int caretLine() const { return caret().line; }
    int caretColumn() const { return caret().col; }
    // Moves the caret back by `bytes` bytes (across line breaks, each counting 1), no selection.
    void caretBack(int bytes);
    // Puts the caret at the start of the selection, no selection.
    void caretToSelStart();

    // Selects `length` bytes from (line, col); a line break counts 1 byte.
    void select(int line, int col, int length);
    // Selects from the caret over `length` bytes; 0 removes the selection (the caret stays).
    void setSelLength(int length);
    bool hasSelection() const;
    TextPos selStart() const;
    TextPos selEnd() const;
    // Selected text as bytes, line breaks as CR LF.
    std::string selText() const;
    // Replaces the selection (or inserts at the caret) with `text`; "\r\n", "\n" and "\r" become
    // line breaks. One undo step. The caret ends after the inserted text.
    void setSelText(std::string_view text);
    // Inserts at the caret without replacing the selection.
    void insertAtCaret(std::string_view text);

    // Selects the run of characters above the blank (byte > 32) around the caret on its line:
    // up to `maxRight` characters from the caret and `maxLeft` before it. The double-click rule
    // of the windows (the full-width blank counts as a word character).
    void selectRunAroundCaret(int maxRight = 200, int maxLeft = 100);
    // When off (the default) a double-click selects nothing by itself; doubleClicked is emitted.
    void setDefaultWordSelection(bool on) { defaultWordSelection_ = on; }

    // --- wrap, tabs, columns -----------------------------------------------------------------

    void setWordWrap(bool on);
    bool wordWrap() const noexcept { return wordWrap_; }
    // Wrap column in half-width columns; 0 wraps at the widget's width.
    void setWrapByte(int columns);
    int wrapByte() const noexcept { return wrapByte_; }
    // The wrap column in force: wrapByte, or the columns that fit the viewport; 0 without wrap.
    int wrapColumns() const;
    void setTabSpaceCount(int columns);
    int tabSpaceCount() const noexcept { return tabSpaceCount_; }
    // Display column of a byte column of a line, tabs expanded.
    int displayColumnOf(int line, int col) const;

    // --- look --------------------------------------------------------------------------------

    void setFontName(const QString& family);
    void setFontSize(int points);
    // Viewer look: every style bold and the size raised by 5. (The plain-text layout has no line
    // spacing of its own, so the viewer's extra line margin is not drawn.)
    void setViewerStyle(bool on);
    bool viewerStyle() const noexcept { return viewerStyle_; }
    // The quotation marker ("|"): a line starting with it is coloured as a quotation, and a heading
    // line (a run of dots, behind an optional "#", ";" or "//") whose marker holds it is coloured
    // as a coloured heading. Empty: no colouring.
    void setQuoteMarker(std::string marker);
    const std::string& quoteMarker() const noexcept { return quoteMarker_; }

    void setHitStyle(HitStyle style);
    HitStyle hitStyle() const noexcept { return hitStyle_; }

    // --- search ------------------------------------------------------------------------------

    // Searches `text` (bytes) from the caret with the option word (search_matcher.h). A hit is
    // shown by the hit style; true when found.
    bool search(std::string_view text, unsigned options);
    // The last hit, while nothing moved the caret since.
    std::optional<SearchHit> lastHit() const;
    // Turns the last hit into the selection (no change when there is none).
    void hitToSelection();

signals:
    void modifiedChanged(bool modified);
    void doubleClicked();
    void filesDropped(const sorvane::platform::FileDrop& drop);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;

private:
    // The bytes of the text as the widget shows them, by the text form (a character the document
    // would take for a block break, which only a user-defined pair can stand for, as U+FFFD).
    QString shown(std::string_view bytes) const;
    // Text on its way in from the user as the text form takes it (toDocumentText for a document),
    // the characters it replaced noted for the box.
    QString entering(const QString& text);
    void noteUnsavable(const std::u32string& characters);

    TextForm textForm_ = TextForm::Document;

    // What the editor knows of each block: where its loaded bytes lie in loadedBytes_ (a block
    // whose text was not edited is written with those bytes), and whether it continues the line of
    // the block before it (a piece of a long line).
    struct Slot {
        std::size_t byteOffset = 0;
        std::size_t byteLength = 0;
        bool hasOriginal = false;
        bool touched = true;  // the text differs from the loaded text (or there is none)
        bool soft = false;    // continues the line of the block before it
    };

    void loadBuffer(std::string buffer);
    void onContentsChange(int position, int removed, int added);
    // The loaded bytes of an unedited block; nullopt when it was edited or added since.
    std::optional<std::string_view> unchangedBytes(int block) const;
    std::string blockBytes(int block) const;
    std::size_t blockByteLength(int block) const;
    QString originalText(const Slot& slot) const;
    bool isOriginalText(const Slot& slot, const QString& text) const;
    // Slots of removed blocks, found again by their loaded text.
    void bury(const Slot& slot);
    std::optional<Slot> exhume(const QString& text);
    static void keepLoadedOrder(std::vector<Slot>& fresh, const std::vector<QString>& texts);
    int blockCount() const;

    // Whether the slots follow the document: not between the edits of an edit step and its end.
    bool synced() const;
    // Lines and blocks: a line is a block that starts a line with the blocks that continue it.
    void ensureLines() const;
    // Lines including the row after a final line break.
    int lineTotal() const;
    // First block of `line` (clamped to 0..lineTotal(); lineTotal() gives blockCount()).
    int firstBlockOf(int line) const;
    int lineOfBlock(int block) const;
    std::string lineBytes(int line) const;
    // The loaded bytes of blocks [first, end) when each is unedited and they follow one another
    // in loadedBytes_ (the pieces of a line as loaded); nullopt otherwise.
    std::optional<std::string_view> loadedRun(int first, int end) const;
    // The bytes of blocks [first, end): read in place where they are loaded, else put together
    // (in assembled_ for several blocks, in `scratch` for one).
    std::string_view blocksView(int first, int end, std::string& scratch) const;
    // Bytes of the blocks of its line before `block`.
    int bytesBeforeBlock(int block) const;
    int lineStartPosition(int line) const;
    int lineEndPosition(int line) const;

    void applyWrap();
    void ensureRows() const;
    int rowsBeforeBlock(int block) const;
    int blockOfRow(int row) const;
    int positionOf(TextPos pos) const;
    TextPos posOf(int position) const;
    TextPos advance(TextPos pos, int bytes) const;
    std::string bytesBetween(TextPos from, TextPos to) const;
    // Inserts text whose line breaks are "\n"; every break starts a line.
    void insertQText(QTextCursor& cursor, const QString& text);
    void insertDocText(QTextCursor& cursor, std::string_view text);
    void clearHit();
    void showHit(const SearchHit& hit, bool forward);
    void applyFontLook();
    double halfWidthAdvance() const;
    void colourVisibleBlocks();

    std::string loadedBytes_;  // the lines of the last load, each followed by "\n"
    std::vector<Slot> slots_;
    int softCount_ = 0;  // blocks that continue a line
    int loadedAtWidth_ = -1;
    int syncedRevision_ = -1;             // the document's revision the slots were last brought up to
    mutable std::vector<int> lineFirst_;  // first block of each line, plus blockCount() (when softCount_ > 0)
    mutable bool linesDirty_ = true;
    // The last line of several blocks put together from edited pieces (blocks [assembledFirst_,
    // assembledEnd_)), kept until the text changes; assembledFirst_ is -1 when there is none.
    mutable std::string assembled_;
    mutable int assembledFirst_ = -1;
    mutable int assembledEnd_ = -1;
    static constexpr std::size_t kRemovedKept = 1 << 17;
    std::vector<Slot> graveyard_;                                // slots of removed blocks, oldest first
    std::size_t buried_ = 0;                                     // graveyard_ entries already in removed_
    std::unordered_multimap<std::size_t, std::size_t> removed_;  // text hash -> graveyard_ index
    mutable std::vector<int> rowCounts_;  // display rows of each block, -1 while unknown
    mutable std::vector<int> rowFirst_;   // first row of each block, plus the total at the end
    mutable bool rowsDirty_ = true;
    mutable int rowsColumns_ = -1;
    mutable int rowsTab_ = -1;
    bool settingHit_ = false;
    bool wordWrap_ = false;
    int wrapByte_ = 80;
    int tabSpaceCount_ = 4;
    bool autoIndent_ = false;
    bool wheelOneRow_ = false;
    bool defaultWordSelection_ = false;
    bool viewerStyle_ = false;
    int fontPoints_ = 10;
    QString fontFamily_;
    std::string quoteMarker_;
    HitStyle hitStyle_ = HitStyle::Select;
    std::optional<SearchHit> lastHit_;
    std::array<int, kRowMarks> rowMarks_ = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    bool loading_ = false;
    // Characters made the geta mark since the last box (at most kUnsavableNamed + 1 of them).
    std::u32string unsavable_;
};

}  // namespace sorvane::platform

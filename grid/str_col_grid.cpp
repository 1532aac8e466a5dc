/*
 * Implements the string column grid. Per-cell settings live in a collection of cell parameters,
 * created on the first write to a cell. Cell fonts live in a collection of named fonts that
 * parameters refer to by name. Drawing, editor setup and selection all look up the cell's
 * parameter and fall back to grid-wide values when there is none. Setters check the cell against
 * the grid size, then change the parameter through changeCellParam. SelectCell keeps
 * prevCol_/prevRow_ as the last accepted cell, and fireCellEvents treats that as the cell being
 * left.
 */
#include "grid/str_col_grid.h"

#include "platform/core/errors.h"

namespace sorvane::grid {

// --- TStrColGrid: properties -------------------------------------------------------------------

TStrColGrid::TStrColGrid(QWidget* parent)
    : platform::StringGrid(parent),
      cellParams_(std::make_unique<TSCGCellParams>(this)),
      fonts_(std::make_unique<TSCGCellFonts>(this)) {
    // With default drawing off, DrawCell takes its own painting path instead of handing the cell
    // to the base grid.
    SetDefaultDrawing(false);
    SetDoubleBuffered(true);
    // Applies the initial baseOptions_ so stored and live options agree. applyCellSettings later
    // swaps in a cell's own options and returns to baseOptions_.
    platform::StringGrid::SetOptions(baseOptions_);
    // Starting the previous cell at the current one means a first SelectCell of the same cell
    // fires no change events.
    prevCol_ = Col();
    prevRow_ = Row();
}

TStrColGrid::~TStrColGrid() {
    ClearAllCellParams();
}

void TStrColGrid::SetFocusCellColor(TColor value) {
    focusCellColor_ = value;
    // Each colour setter invalidates the whole grid so the focused cell repaints with the new
    // value.
    InvalidateGrid();
}

void TStrColGrid::SetFocusCellFontColor(TColor value) {
    focusCellFontColor_ = value;
    InvalidateGrid();
}

void TStrColGrid::SetFocusCellFontColorEnabled(bool value) {
    focusCellFontColorEnabled_ = value;
    InvalidateGrid();
}

void TStrColGrid::SetImeMode(TImeMode value) {
    imeMode_ = value;
    // At design time only the stored value changes; the grid's and the editor's IME are left as
    // they are.
    if (IsDesigning()) return;
    SetGridImeMode(value);
    if (InplaceEditor() != nullptr) InplaceEditor()->applyImeMode(value);
}

void TStrColGrid::SetOptions(GridOptions value) {
    // Stored as well as applied, because applyCellSettings and DrawCell fall back to baseOptions_
    // for any cell without enabled options of its own.
    baseOptions_ = value;
    platform::StringGrid::SetOptions(value);
}

// --- finding parameters ---------------------------------------------------------------------------

TSCGCellParam* TStrColGrid::GetCellParamPointer(int ACol, int ARow, bool ACreate) {
    // An existing parameter is returned as is. Only when none exists and ACreate is set is one
    // added. It is seeded with the grid font colour and the cell colour (FixedColor for fixed
    // cells), both enabled, so it draws as the cell did before.
    if (TSCGCellParam* param = cellParams_->Find(ACol, ARow)) return param;
    if (!ACreate) return nullptr;
    TSCGCellParam* param = cellParams_->Add();
    param->caption_.clear();
    param->fontColor_ = Font().Color;
    param->cellColor_ = isFixed(ACol, ARow) ? FixedColor() : Color();
    param->cellColorEnabled_ = true;
    param->fontColorEnabled_ = true;
    param->col_ = ACol;
    param->row_ = ARow;
    return param;
}

void TStrColGrid::CheckColRowRange(int ACol, int ARow) const {
    // Accepts columns 0..ColCount-1 and rows 0..RowCount-1. For example, with ColCount 5, column 5
    // or -1 throws a range error.
    if (ACol < 0 || ACol >= ColCount() || ARow < 0 || ARow >= RowCount()) {
        throw GridRangeError(texts::cellOutOfGrid());
    }
}

void TStrColGrid::ClearAllCellParams() {
    cellParams_->Clear();
    fonts_->Clear();
}

void TStrColGrid::changeCellParam(int ACol, int ARow, const std::function<void(TSCGCellParam&)>& change) {
    // Looks up first so it knows whether it is the one creating the parameter. If the change
    // throws, a parameter created here is deleted before rethrowing, so a failed set leaves no new
    // parameter behind. An existing parameter keeps whatever the change had already written.
    TSCGCellParam* param = cellParams_->Find(ACol, ARow);
    const bool created = param == nullptr;
    if (created) param = GetCellParamPointer(ACol, ARow, true);
    try {
        change(*param);
    } catch (...) {
        if (created) delete param;
        throw;
    }
}

// --- per-cell calls -------------------------------------------------------------------------------

TAlignment TStrColGrid::GetCellAlignments(int ACol, int ARow) {
    CheckColRowRange(ACol, ARow);
    // Getters never create a parameter; a cell without one reports the grid-wide value.
    const TSCGCellParam* p = GetCellParamPointer(ACol, ARow, false);
    return p != nullptr ? p->Alignment() : alignment_;
}

void TStrColGrid::SetCellAlignments(int ACol, int ARow, TAlignment value) {
    CheckColRowRange(ACol, ARow);
    changeCellParam(ACol, ARow, [&](TSCGCellParam& p) { p.SetAlignment(value); });
}

TColor TStrColGrid::GetCellFontColors(int ACol, int ARow) {
    CheckColRowRange(ACol, ARow);
    const TSCGCellParam* p = GetCellParamPointer(ACol, ARow, false);
    return p != nullptr ? p->FontColor() : Font().Color;
}

void TStrColGrid::SetCellFontColors(int ACol, int ARow, TColor value) {
    CheckColRowRange(ACol, ARow);
    changeCellParam(ACol, ARow, [&](TSCGCellParam& p) { p.SetFontColor(value); });
}

int TStrColGrid::GetCellFontWidths(int ACol, int ARow) {
    CheckColRowRange(ACol, ARow);
    const TSCGCellParam* p = GetCellParamPointer(ACol, ARow, false);
    // Width 1 is the same default that GetDefaultCellParams reports.
    return p != nullptr ? p->FontWidth() : 1;
}

void TStrColGrid::SetCellFontWidths(int ACol, int ARow, int value) {
    CheckColRowRange(ACol, ARow);
    changeCellParam(ACol, ARow, [&](TSCGCellParam& p) { p.SetFontWidth(value); });
}

TColor TStrColGrid::GetCellColors(int ACol, int ARow) {
    CheckColRowRange(ACol, ARow);
    const TSCGCellParam* p = GetCellParamPointer(ACol, ARow, false);
    return p != nullptr ? p->CellColor() : Color();
}

void TStrColGrid::SetCellColors(int ACol, int ARow, TColor value) {
    CheckColRowRange(ACol, ARow);
    changeCellParam(ACol, ARow, [&](TSCGCellParam& p) {
        p.SetCellColor(value);
        // Setting the colour also enables it, so FillCellWithParams uses it even if it had been
        // disabled earlier.
        p.SetCellColorEnabled(true);
    });
}

bool TStrColGrid::GetCellBrushEnabled(int ACol, int ARow) {
    CheckColRowRange(ACol, ARow);
    const TSCGCellParam* p = GetCellParamPointer(ACol, ARow, false);
    // A cell without a parameter has no brush overlay.
    return p != nullptr && p->BrushEnabled();
}

void TStrColGrid::SetCellBrushEnabled(int ACol, int ARow, bool value) {
    CheckColRowRange(ACol, ARow);
    changeCellParam(ACol, ARow, [&](TSCGCellParam& p) { p.SetBrushEnabled(value); });
}

BrushStyle TStrColGrid::GetCellBrushStyles(int ACol, int ARow) {
    CheckColRowRange(ACol, ARow);
    const TSCGCellParam* p = GetCellParamPointer(ACol, ARow, false);
    return p != nullptr ? p->Brush().Style() : Canvas().brush.Style();
}

void TStrColGrid::SetCellBrushStyles(int ACol, int ARow, BrushStyle value) {
    CheckColRowRange(ACol, ARow);
    changeCellParam(ACol, ARow, [&](TSCGCellParam& p) {
        // The brush is copied, one attribute is changed and the copy is written back, so the other
        // attribute (here the colour) is kept.
        platform::Brush brush = p.Brush();
        brush.SetStyle(value);
        p.SetBrush(brush);
    });
}

TColor TStrColGrid::GetCellBrushColors(int ACol, int ARow) {
    CheckColRowRange(ACol, ARow);
    const TSCGCellParam* p = GetCellParamPointer(ACol, ARow, false);
    return p != nullptr ? p->Brush().Color() : Color();
}

void TStrColGrid::SetCellBrushColors(int ACol, int ARow, TColor value) {
    CheckColRowRange(ACol, ARow);
    changeCellParam(ACol, ARow, [&](TSCGCellParam& p) {
        platform::Brush brush = p.Brush();
        brush.SetColor(value);
        p.SetBrush(brush);
    });
}

int TStrColGrid::GetCellFonts(int ACol, int ARow) {
    CheckColRowRange(ACol, ARow);
    const TSCGCellParam* p = GetCellParamPointer(ACol, ARow, false);
    // The index is derived from the stored name: -1 for no parameter or an empty name, otherwise
    // whatever IndexOfName returns. Deleting an earlier font therefore shifts the reported index
    // without touching the parameter.
    if (p == nullptr || p->FontName().empty()) return -1;
    return fonts_->IndexOfName(p->FontName());
}

void TStrColGrid::SetCellFonts(int ACol, int ARow, int value) {
    CheckColRowRange(ACol, ARow);
    // Valid values run from -1 (clear the font name) to Count-1; with 2 fonts, 2 throws. The check
    // and the name lookup happen before changeCellParam, so a bad index neither creates nor
    // changes a parameter.
    if (value < -1 || value >= fonts_->Count()) throw GridRangeError(texts::indexOutOfRange());
    const std::string name = value < 0 ? std::string() : fonts_->Items(value)->Name();
    changeCellParam(ACol, ARow, [&](TSCGCellParam& p) { p.SetFontName(name); });
}

TCellDrawParams TStrColGrid::GetDefaultCellParams(int ACol, int ARow) const {
    // The values a cell without a parameter is reported with; Font -1 means the grid font.
    TCellDrawParams result;
    result.Col = ACol;
    result.Row = ARow;
    result.Alignment = alignment_;
    result.FontColor = Font().Color;
    result.FontWidth = 1;
    result.CellColor = isFixed(ACol, ARow) ? FixedColor() : Color();
    result.BrushEnabled = false;
    result.BrushStyle = BrushStyle::bsClear;
    result.BrushColor = Color();
    result.Font = -1;
    return result;
}

TCellDrawParams TStrColGrid::GetCellParams(int ACol, int ARow) {
    CheckColRowRange(ACol, ARow);
    const TSCGCellParam* p = GetCellParamPointer(ACol, ARow, false);
    // Without a parameter the defaults are returned, including FixedColor as the cell colour of a
    // fixed cell.
    if (p == nullptr) return GetDefaultCellParams(ACol, ARow);
    TCellDrawParams result;
    result.Col = ACol;
    result.Row = ARow;
    result.Alignment = p->Alignment();
    result.FontColor = p->FontColor();
    result.FontWidth = p->FontWidth();
    result.CellColor = p->CellColor();
    result.BrushEnabled = p->BrushEnabled();
    result.BrushStyle = p->Brush().Style();
    result.BrushColor = p->Brush().Color();
    result.Font = p->FontName().empty() ? -1 : fonts_->IndexOfName(p->FontName());
    return result;
}

void TStrColGrid::SetCellParams(const TCellDrawParams& value) {
    CheckColRowRange(value.Col, value.Row);
    // Checked before anything changes, so a bad record leaves the parameters as they were.
    if (value.Font < -1 || value.Font >= fonts_->Count()) throw GridRangeError(texts::indexOutOfRange());
    // The index is turned into a name here, since parameters store fonts by name only.
    const std::string fontName = value.Font < 0 ? std::string() : fonts_->Items(value.Font)->Name();
    changeCellParam(value.Col, value.Row, [&](TSCGCellParam& p) {
        // FontWidth is written first, so if its setter throws, no later field of the record has
        // been applied yet.
        p.SetFontWidth(value.FontWidth);
        p.SetCol(value.Col);
        p.SetRow(value.Row);
        p.SetAlignment(value.Alignment);
        p.SetFontColor(value.FontColor);
        p.SetFontColorEnabled(true);
        p.SetCellColor(value.CellColor);
        p.SetCellColorEnabled(true);
        p.SetBrushEnabled(value.BrushEnabled);
        // A fresh brush is used, so nothing of the parameter's previous brush carries over beyond
        // the given colour and style.
        platform::Brush brush;
        brush.SetColor(value.BrushColor);
        brush.SetStyle(value.BrushStyle);
        p.SetBrush(brush);
        p.SetFontName(fontName);
    });
}

// --- fonts ------------------------------------------------------------------------------------------

void TStrColGrid::AddFont(const platform::Font& font) {
    fonts_->Add()->SetFont(font);
}

void TStrColGrid::DeleteFont(int index) {
    // Walks every parameter and refuses with a base error if any of them names this font. Only
    // fonts that no parameter names are deleted here. The name reference stays valid because
    // Delete comes after the loop.
    if (index < 0 || index >= fonts_->Count()) throw GridRangeError(texts::indexOutOfRange());
    const std::string& name = fonts_->Items(index)->Name();
    for (int i = 0; i < cellParams_->Count(); ++i) {
        if (cellParams_->Items(i)->FontName() == name) throw GridError(texts::deleteUsedFont());
    }
    fonts_->Delete(index);
}

// --- lines ------------------------------------------------------------------------------------------

std::string TStrColGrid::GetPropertyCellLines(int ACol, int ARow, int AIndex) const {
    CheckColRowRange(ACol, ARow);
    // The AIndex-th line of the cell text is taken by cellLine; the text itself is not checked
    // against AIndex here.
    return cellLine(Cells(ACol, ARow), AIndex);
}

void TStrColGrid::SetPropertyCellLines(int ACol, int ARow, int AIndex, const std::string& value) {
    CheckColRowRange(ACol, ARow);
    // Rebuilds the whole cell text with one line replaced and stores it through SetCells.
    SetCells(ACol, ARow, withCellLine(Cells(ACol, ARow), AIndex, value));
}

// --- drawing ----------------------------------------------------------------------------------------

const platform::Font& TStrColGrid::CellFont(const TSCGCellParam* param) const noexcept {
    // Falls back to the grid font when there is no parameter, when the name is empty, or when
    // Fonts holds no font of that name.
    if (param != nullptr && !param->FontName().empty()) {
        if (const TSCGCellFont* font = fonts_->Find(param->FontName())) return font->Font();
    }
    return Font();
}

bool TStrColGrid::SetCanvasStateForFocusMode(TSCGCellParam* AParam, GridDrawState AState) {
    // The parameter's own options apply only when enabled; otherwise the grid's live options are
    // used.
    const GridOptions options =
        AParam != nullptr && AParam->OptionsEnabled() ? AParam->Options() : LiveOptions();
    // When focus colours do not apply, the result is false and the canvas is left untouched.
    // DrawCell uses this result to decide whether to refill the cell.
    if (!focusColorsApply(Focused(), focusDraw_, AState, options)) return false;
    platform::Canvas& canvas = Canvas();
    canvas.brush.SetColor(focusCellColor_);
    // Font colour priority: the focus font colour if enabled, else the parameter's font colour if
    // enabled, else the colour the canvas font already has.
    if (focusCellFontColorEnabled_) {
        canvas.font.Color = focusCellFontColor_;
    } else if (AParam != nullptr && AParam->FontColorEnabled()) {
        canvas.font.Color = AParam->FontColor();
    }
    return true;
}

void TStrColGrid::FillCellWithParams(int ACol, int ARow, bool AFocusMode, TSCGCellParam* AParam,
                                     GridDrawState AState) {
    platform::Canvas& canvas = Canvas();
    // The font is set first, so the colour choices below override its colour.
    canvas.font = CellFont(AParam);
    const bool fixed = isFixed(ACol, ARow);
    // Fixed cells never get focus colours, whatever the caller asks.
    if (fixed) AFocusMode = false;
    const TRect rect = CellRect(ACol, ARow);
    // Three cases: a fixed cell without a parameter gets a solid FixedColor fill; focus mode gets
    // the focus colours; otherwise a solid fill in the parameter's enabled cell colour or the grid
    // colour.
    if (AParam == nullptr && fixed) {
        canvas.brush.SetStyle(BrushStyle::bsSolid);
        canvas.brush.SetColor(FixedColor());
        canvas.FillRect(rect);
    } else if (AFocusMode) {
        SetCanvasStateForFocusMode(AParam, AState);
        canvas.FillRect(rect);
    } else {
        canvas.brush.SetStyle(BrushStyle::bsSolid);
        if (AParam != nullptr) {
            canvas.brush.SetColor(AParam->CellColorEnabled() ? AParam->CellColor()
                                                             : (fixed ? FixedColor() : Color()));
            canvas.FillRect(rect);
            if (AParam->FontColorEnabled()) canvas.font.Color = AParam->FontColor();
        } else {
            canvas.brush.SetColor(Color());
            canvas.FillRect(rect);
            canvas.font.Color = Font().Color;
        }
    }
    if (AParam != nullptr && AParam->BrushEnabled()) {
        // The parameter's brush is painted over the fill with the pen cleared, so only the brush
        // pattern shows.
        canvas.brush = AParam->Brush();
        canvas.pen.Width = 0;
        canvas.pen.Style = platform::PenStyle::psClear;
        canvas.Rectangle(rect.Left, rect.Top, rect.Right + 1, rect.Bottom + 1);
    }
    // Leaves a clear brush and a solid 1-pixel copy pen for the text and lines drawn afterwards.
    canvas.brush.SetStyle(BrushStyle::bsClear);
    canvas.pen.Style = platform::PenStyle::psSolid;
    canvas.pen.Width = 1;
    canvas.pen.Color = canvas.brush.Color();
    canvas.pen.Mode = platform::PenMode::pmCopy;
}

void TStrColGrid::FillCell(int ACol, int ARow, GridDrawState AState) {
    // Fills in focus mode, so a non-fixed cell gets focus colours whenever they apply.
    FillCellWithParams(ACol, ARow, true, GetCellParamPointer(ACol, ARow, false), AState);
}

void TStrColGrid::DrawFixedFrame(const TRect& ARect) {
    // Drawn only with the 3D look: highlight on the top and left edges, grey on the bottom and
    // right.
    if (!Ctl3D()) return;
    platform::Canvas& canvas = Canvas();
    canvas.pen.Style = platform::PenStyle::psSolid;
    canvas.pen.Mode = platform::PenMode::pmCopy;
    canvas.pen.Width = 1;
    canvas.pen.Color = platform::clBtnHighlight;
    canvas.MoveTo(ARect.Right - 1, ARect.Top);
    canvas.LineTo(ARect.Left, ARect.Top);
    canvas.LineTo(ARect.Left, ARect.Bottom - 1);
    canvas.pen.Color = 0x808080;
    canvas.LineTo(ARect.Right - 1, ARect.Bottom - 1);
    canvas.LineTo(ARect.Right - 1, ARect.Top);
}

void TStrColGrid::afterHook(bool reset) {
    // Reset true puts back the state saved before the hook ran. Reset false keeps the handler's
    // canvas changes and makes them the new saved_, which the per-line handlers are restored to.
    if (reset) {
        Canvas().setState(saved_);
    } else {
        saved_ = Canvas().state();
    }
}

void TStrColGrid::DrawCell(int ACol, int ARow, const TRect& ARect, GridDrawState AState) {
    const bool fixed = isFixed(ACol, ARow);
    // The base grid draws the cell; at design time fixed cells also get the 3D frame.
    if (DefaultDrawing()) {
        platform::StringGrid::DrawCell(ACol, ARow, ARect, AState);
        if (IsDesigning() && fixed) DrawFixedFrame(ARect);
        return;
    }
    platform::Canvas& canvas = Canvas();
    TSCGCellParam* param = GetCellParamPointer(ACol, ARow, false);
    // These options drive the inner lines and the focus frame. The parameter's own options apply
    // when enabled, otherwise baseOptions_.
    const GridOptions options = param != nullptr && param->OptionsEnabled() ? param->Options() : baseOptions_;

    // The cell is filled without focus colours first, then focus colours are set on the canvas.
    // The resulting state becomes the baseline in saved_.
    FillCellWithParams(ACol, ARow, false, param, AState);
    const bool focusColors = SetCanvasStateForFocusMode(param, AState);
    saved_ = canvas.state();

    std::string text;
    TAlignment alignment = alignment_;
    TTextLayout layout = layout_;
    int width = 1;
    if (param != nullptr) {
        width = param->FontWidth();
        alignment = param->Alignment();
        layout = param->Layout();
        // The shown text comes from the parameter's caption type and caption together with the
        // cell string, through composeCellText.
        text = composeCellText(param->CaptionType(), param->Caption(), Cells(ACol, ARow));
        if (param->OnOutCellText) {
            // Handlers start with reset true, so the canvas is restored unless the handler clears
            // it.
            bool reset = true;
            param->OnOutCellText(param, this, ARect, ACol, ARow, param->Caption(), text, reset);
            afterHook(reset);
        }
    } else {
        alignment = fixed ? fixedAlignment_ : alignment_;
        layout = fixed ? fixedLayout_ : layout_;
        text = Cells(ACol, ARow);
        if (OnOutCellText) {
            bool reset = true;
            // The grid-level handler receives text_ as its caption, where the parameter's handler
            // receives the parameter's own caption.
            OnOutCellText(this, this, ARect, ACol, ARow, text_, text, reset);
            afterHook(reset);
        }
    }

    // Refilled with the focus brush after the hooks, so focus colours cover the background,
    // including any brush overlay.
    if (focusColors) canvas.FillRect(ARect);

    if (cellDivide_) {
        // Each line of the text gets its own horizontal strip of the cell, from stripRect.
        splitCellLines(text, drawLines_);
        const int count = static_cast<int>(drawLines_.size());
        for (int i = 0; i < count; ++i) {
            const TRect strip = stripRect(ARect, count, i);
            std::string line = drawLines_[static_cast<std::size_t>(i)];
            TAlignment lineAlignment = alignment;
            TTextLayout lineLayout = layout;
            bool innerLine = options.testFlag(platform::goHorzLine);
            if (OnDrawTextOneLine) {
                // saved_ is restored before each handler, so canvas changes made for one line or
                // by the grid-level handler do not reach the next handler.
                canvas.setState(saved_);
                OnDrawTextOneLine(this, this, strip, ACol, ARow, i, AState, line, lineAlignment, lineLayout,
                                  innerLine);
            }
            if (param != nullptr && param->OnDrawTextOneLine) {
                canvas.setState(saved_);
                param->OnDrawTextOneLine(param, this, strip, ACol, ARow, i, AState, line, lineAlignment,
                                         lineLayout, innerLine);
            }
            // The line is drawn width times, moved one pixel right each time. Width 3 draws at x,
            // x+1 and x+2; width 0 draws no text.
            if (width > 0) {
                // The horizontal position uses the whole cell rectangle, while the vertical
                // position uses only this line's strip.
                const int x = textLeft(lineAlignment, ARect, canvas.TextWidth(line));
                const int y = textTop(lineLayout, strip, canvas.TextHeight(line));
                const BrushStyle style = canvas.brush.Style();
                canvas.brush.SetStyle(BrushStyle::bsClear);
                for (int k = 0; k < width; ++k)
                    canvas.TextRect(strip, x + k, y, line);
                canvas.brush.SetStyle(style);
            }
            // A separator is drawn at the top of every line after the first. Fixed cells also get
            // a shadow line at the bottom of every line except the last.
            if (innerLine) {
                canvas.pen.Style = platform::PenStyle::psSolid;
                canvas.pen.Mode = platform::PenMode::pmCopy;
                canvas.pen.Width = 1;
                if (i > 0) {
                    canvas.pen.Color = fixed && Ctl3D() ? platform::clBtnHighlight : 0xC0C0C0;
                    canvas.MoveTo(ARect.Left, strip.Top);
                    canvas.LineTo(ARect.Right, strip.Top);
                }
                if (fixed && i < count - 1) {
                    canvas.pen.Color = platform::clBtnShadow;
                    canvas.MoveTo(ARect.Left, strip.Bottom - 1);
                    canvas.LineTo(ARect.Right, strip.Bottom - 1);
                }
            }
        }
    } else {
        // Without dividing, the whole text is drawn wrapped, inset 2 pixels on each side.
        canvas.DrawTextWrapped({ARect.Left + 2, ARect.Top + 2, ARect.Right - 2, ARect.Bottom - 2}, text);
    }

    // The grid-level draw event runs before the parameter's, both after the text has been drawn.
    if (platform::StringGrid::OnDrawCell) platform::StringGrid::OnDrawCell(this, ACol, ARow, ARect, AState);
    if (param != nullptr && param->OnDrawCell) param->OnDrawCell(param, this, ACol, ARow, ARect, AState);

    // The focus frame is drawn only on non-fixed cells of a focused grid. The column range it
    // spans is the parameter's Col..ColMax when the parameter has enabled options, otherwise
    // FixedCols..ColCount-1.
    if (Focused() && !fixed) {
        const bool paramRange = param != nullptr && param->OptionsEnabled();
        const FrameEdges edges = focusFrameEdges(options.testFlag(platform::goRowSelect), ACol, ARow, Col(),
                                                 Row(), paramRange ? param->Col() : FixedCols(),
                                                 paramRange ? param->ColMax() : ColCount() - 1);
        if (edges.draw) {
            for (const QPoint& p : dottedFramePoints(ARect, edges.left, edges.right)) {
                // Each frame pixel is set to the inverted colour of what is beneath it, so the
                // dotted frame shows on any background.
                canvas.SetPixel(p.x(), p.y(), invertPixelColor(canvas.Pixel(p.x(), p.y())));
            }
        }
    }

    // The fixed frame is drawn last, on top of anything the hooks drew.
    if (fixed) DrawFixedFrame(ARect);
}

void TStrColGrid::Paint() {
    // BeforeDraw fires before every paint of the grid.
    if (BeforeDraw) BeforeDraw(this);
    platform::StringGrid::Paint();
}

// --- selection -------------------------------------------------------------------------------------

void TStrColGrid::applyCellSettings(int ACol, int ARow) {
    const TSCGCellParam* param = GetCellParamPointer(ACol, ARow, false);
    // Font and IME go to the editor only when one exists; the options are switched either way.
    if (platform::InplaceEdit* editor = InplaceEditor()) {
        editor->setFont(CellFont(param).Face);
        // The parameter's IME mode applies only when it is enabled; otherwise the grid's imeMode_
        // is used.
        editor->applyImeMode(param != nullptr && param->ImeModeEnabled() ? param->ImeMode() : imeMode_);
    }
    platform::StringGrid::SetOptions(param != nullptr && param->OptionsEnabled() ? param->Options()
                                                                                 : baseOptions_);
}

void TStrColGrid::fireCellEvents(int ACol, int ARow) {
    // Events go in this order: exit events on the old cell's parameter, then enter events on the
    // new one, then the grid-level events. Column and row events fire only when that coordinate
    // changed. Moving from (1,2) to (3,2) gives exit cell, exit col, enter cell, enter col, cell
    // changed, col changed, and no row events.
    const int oldCol = prevCol_;
    const int oldRow = prevRow_;
    const bool colChanged = ACol != oldCol;
    const bool rowChanged = ARow != oldRow;
    if (TSCGCellParam* old = cellParams_->Find(oldCol, oldRow)) {
        if (old->OnExitCell) old->OnExitCell(old, this, oldCol, oldRow, ACol, ARow);
        if (colChanged && old->OnExitCol) old->OnExitCol(old, this, oldCol, ACol);
        if (rowChanged && old->OnExitRow) old->OnExitRow(old, this, oldRow, ARow);
    }
    if (TSCGCellParam* next = cellParams_->Find(ACol, ARow)) {
        if (next->OnEnterCell) next->OnEnterCell(next, this, oldCol, oldRow, ACol, ARow);
        if (colChanged && next->OnEnterCol) next->OnEnterCol(next, this, oldCol, ACol);
        if (rowChanged && next->OnEnterRow) next->OnEnterRow(next, this, oldRow, ARow);
    }
    if (OnCellChanged) OnCellChanged(this, oldCol, oldRow, ACol, ARow);
    if (colChanged && OnColChanged) OnColChanged(this, oldCol, ACol);
    if (rowChanged && OnRowChanged) OnRowChanged(this, oldRow, ARow);
}

bool TStrColGrid::SelectCell(int ACol, int ARow) {
    const bool accepted = platform::StringGrid::SelectCell(ACol, ARow);
    if (IsDesigning()) return accepted;
    // A refused cell changes nothing: no events, and the previous cell stays.
    if (!accepted) return false;
    applyCellSettings(ACol, ARow);
    // Change events fire only when the cell actually differs from the last accepted one.
    if (ACol != prevCol_ || ARow != prevRow_) {
        try {
            fireCellEvents(ACol, ARow);
        } catch (...) {
            // A failing handler refuses the move; the settings go back to the cell that stays.
            applyCellSettings(prevCol_, prevRow_);
            return false;
        }
    }
    // The previous cell moves only after every handler has succeeded.
    prevCol_ = ACol;
    prevRow_ = ARow;
    return true;
}

platform::InplaceEdit* TStrColGrid::CreateEditor() {
    platform::InplaceEdit* editor = platform::StringGrid::CreateEditor();
    const TSCGCellParam* param = GetCellParamPointer(Col(), Row(), false);
    // A new editor takes the current cell's font face and IME mode.
    editor->setFont(CellFont(param).Face);
    editor->applyImeMode(param != nullptr ? param->ImeMode() : imeMode_);
    return editor;
}

void TStrColGrid::Loaded() {
    platform::StringGrid::Loaded();
    // The canvas font starts again from the grid font after loading.
    Canvas().font = Font();
    // The current cell becomes the previous one, so the following SelectCell applies the cell
    // settings without firing change events.
    prevCol_ = Col();
    prevRow_ = Row();
    SelectCell(Col(), Row());
    InvalidateGrid();
}

void TStrColGrid::DoEnter() {
    platform::StringGrid::DoEnter();
    // On entering the grid, the current cell's settings are applied again through SelectCell.
    SelectCell(Col(), Row());
}

std::vector<std::string> fontNames(const TStrColGrid& grid) {
    // Returns the names in collection order; a grid without fonts gives an empty list.
    std::vector<std::string> names;
    const TSCGCellFonts& fonts = grid.Fonts();
    names.reserve(static_cast<std::size_t>(fonts.Count()));
    for (int i = 0; i < fonts.Count(); ++i)
        names.push_back(fonts.Items(i)->Name());
    return names;
}

}  // namespace sorvane::grid

/*
 * TplButton is a QWidget that paints itself. Two TplBtnCaption lines and one TplBtnImage hold
 * their own properties and call back into the button to repaint when a value changes. Painting
 * runs background, picture, captions, frame, then focus mark, with positions from the button
 * geometry functions. Painting also writes the computed picture position and caption top back into
 * the stored properties. A left press arms a click, and a release inside the button calls Click,
 * which clears the pressed look, passes the modal result to the containing form and emits clicked.
 * The HasFocus property gates taking focus, the focus mark, entered and exited, dialog keys and
 * the disabled look.
 */
#include "controls/button/pl_button.h"

#include <QCursor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include "platform/app/held_keys.h"
#include "platform/core/cp932.h"
#include "platform/gui/painting.h"

namespace sorvane::controls {

namespace {

// Colours are kept as TColor values and turned into QColor through the widget palette by color().
constexpr platform::TColor kPressedInnerColor = 0x808080;
constexpr platform::TColor kRoundFrameColor = 0x757575;
constexpr platform::TColor kRoundFocusColor = 0x202020;

bool isEnterKey(int key) noexcept {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Only these three modifier bits go into ShiftState and block dialog keys; keypad and meta bits
// are masked out.
constexpr Qt::KeyboardModifiers kShiftKeys = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;

// The form at the top of the control's parents. Found by the C++ type rather than Qt's meta-object:
// a program that loads the package as a shared library may hold its own copy of the form base.
platform::Form* containingForm(QWidget* control) {
    // window() gives the top-level widget, so the cast yields null when that widget is not a Form.
    return dynamic_cast<platform::Form*>(control->window());
}

}  // namespace

// --- caption line ------------------------------------------------------------------------------

void TplBtnCaption::SetCaption(const std::string& caption) {
    // Each setter returns early on an unchanged value, so setting the same caption again does not
    // repaint.
    if (caption == caption_) return;
    caption_ = caption;
    button_->repaint();
}

void TplBtnCaption::SetAlignment(TplBtnAlignment alignment) {
    if (alignment == alignment_) return;
    alignment_ = alignment;
    button_->repaint();
}

void TplBtnCaption::SetLeft(int left) {
    if (left == left_) return;
    left_ = left;
    button_->repaint();
}

void TplBtnCaption::SetRight(int right) {
    if (right == right_) return;
    right_ = right;
    button_->repaint();
}

void TplBtnCaption::Assign(const TplBtnCaption& source) {
    alignment_ = source.alignment_;
    caption_ = source.caption_;
    left_ = source.left_;
    right_ = source.right_;
    button_->repaint();
}

// --- picture -----------------------------------------------------------------------------------

void TplBtnImage::SetPicture(const ButtonPicture& picture) {
    if (picture == picture_) return;
    picture_ = picture;
    // Only bitmaps and icons are kept and repainted. Any other kind resets the picture to empty.
    if (picture_.kind == GraphicKind::Bitmap || picture_.kind == GraphicKind::Icon) {
        button_->repaint();
    } else {
        picture_ = ButtonPicture{};
    }
}

void TplBtnImage::SetLeft(int left) {
    if (left == left_) return;
    left_ = left;
    // Setting Left explicitly turns horizontal centring off. Otherwise the next paint would
    // overwrite left_ with the centred value.
    horzCenter_ = false;
    button_->repaint();
}

void TplBtnImage::SetTop(int top) {
    if (top == top_) return;
    top_ = top;
    vertCenter_ = false;
    button_->repaint();
}

void TplBtnImage::SetVisible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    button_->repaint();
}

void TplBtnImage::SetTransParent(bool transParent) {
    if (transParent == transParent_) return;
    transParent_ = transParent;
    button_->repaint();
}

void TplBtnImage::SetVertCenter(bool on) {
    if (on == vertCenter_) return;
    vertCenter_ = on;
    // Turning centring on repaints so the centred position is computed. Turning it off leaves
    // left_ and top_ as the last paint wrote them, so the picture stays where it is.
    if (on) button_->repaint();
}

void TplBtnImage::SetHorzCenter(bool on) {
    if (on == horzCenter_) return;
    horzCenter_ = on;
    if (on) button_->repaint();
}

void TplBtnImage::Assign(const TplBtnImage& source) {
    picture_ = source.picture_;
    transParent_ = source.transParent_;
    vertCenter_ = source.vertCenter_;
    horzCenter_ = source.horzCenter_;
    top_ = source.top_;
    left_ = source.left_;
    // Assign copies every field without repainting; SetImage repaints after calling it.
    visible_ = source.visible_;
}

// --- button: construction and properties ------------------------------------------------------

TplButton::TplButton(QWidget* parent, const std::string& name)
    : QWidget(parent),
      captionA_(std::make_unique<TplBtnCaption>(this)),
      captionB_(std::make_unique<TplBtnCaption>(this)),
      image_(std::make_unique<TplBtnImage>(this)) {
    setObjectName(platform::toQString(name));
    resize(75, 26);
    // With TabFocus, a click does not take focus by itself. pressLeft takes it explicitly, and
    // only when HasFocus is set.
    setFocusPolicy(Qt::TabFocus);  // a click takes the focus only with HasFocus (see pressLeft)
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    platform::HeldKeys::instance();  // sees every press from now on
    if (parent) {
        // With a parent at construction, the name becomes the first caption now. Otherwise
        // changeEvent does this on the first parent change, and parentSeen_ makes it happen only
        // once.
        parentSeen_ = true;
        captionA_->SetCaption(name);
    }
}

TplButton::~TplButton() = default;

void TplButton::SetCaptionA(const TplBtnCaption& caption) {
    captionA_->Assign(caption);
    repaint();
}

void TplButton::SetCaptionB(const TplBtnCaption& caption) {
    captionB_->Assign(caption);
    repaint();
}

void TplButton::SetImage(const TplBtnImage& image) {
    image_->Assign(image);
    repaint();
}

void TplButton::SetButtonStyle(TplButtonStyle style) {
    buttonStyle_ = style;
    // There is no equality check here, so the mask is rebuilt and the button repainted on every
    // call.
    updateRegion();
    repaint();
}

void TplButton::SetGradation(bool on) {
    if (on == gradation_) return;
    gradation_ = on;
    // Turning gradation on stops following the parent's colour. The gradient then replaces the
    // background fill.
    if (on) parentColor_ = false;
    repaint();
}

void TplButton::SetGradBeginColor(platform::TColor color) {
    if (color == gradBeginColor_) return;
    gradBeginColor_ = color;
    repaint();
}

void TplButton::SetGradEndColor(platform::TColor color) {
    if (color == gradEndColor_) return;
    gradEndColor_ = color;
    repaint();
}

void TplButton::SetHasFocus(bool on) {
    if (on == hasFocus_) return;
    hasFocus_ = on;
    repaint();
}

void TplButton::SetCaptionLineSpace(int pixels) {
    if (pixels == captionLineSpace_) return;
    captionLineSpace_ = pixels;
    repaint();
}

CaptionLinesTops TplButton::CaptionLines(const CaptionLinesInput& lines) {
    return captionLinesTops(lines);
}

void TplButton::SetCaptionTop(int top) {
    if (top == captionTop_) return;
    captionTop_ = top;
    // An explicit caption top turns vertical centring off, in the same way as the picture's Left
    // and Top.
    captionVertCenter_ = false;
    repaint();
}

void TplButton::SetCaptionVertCenter(bool on) {
    if (on == captionVertCenter_) return;
    captionVertCenter_ = on;
    if (on) repaint();
}

void TplButton::SetFlatFrameType(TplBtnFrameType type) {
    if (type == flatFrameType_) return;
    flatFrameType_ = type;
    repaint();
}

void TplButton::SetColor(platform::TColor color) {
    if (color == color_) return;
    color_ = color;
    // An explicit colour stops the button following its parent's background.
    parentColor_ = false;
    repaint();
}

void TplButton::SetParentColor(bool on) {
    if (on == parentColor_) return;
    parentColor_ = on;
    repaint();
}

void TplButton::SetFontColor(platform::TColor color) {
    if (color == fontColor_) return;
    fontColor_ = color;
    repaint();
}

bool TplButton::TabStop() const {
    return platform::tabStop(this);
}

void TplButton::SetTabStop(bool on) {
    platform::setTabStop(this, on);
}

// --- behaviour ---------------------------------------------------------------------------------

void TplButton::Click() {
    pressed_ = false;
    // Handlers of clicked may delete the button, so update() runs only if the QPointer still holds
    // it. The modal result reaches the form before any handler runs.
    const QPointer<TplButton> self(this);
    if (auto* form = containingForm(this)) form->setModalResult(modalResult_);
    emit clicked();
    if (self) update();
}

bool TplButton::takeDialogKey(int key) {
    // Dialog keys count only with HasFocus set and no Shift, Ctrl or Alt held. Enter also needs
    // real keyboard focus, while Escape needs only cancel_. Both click through Click.
    if (!hasFocus_) return false;
    if (QGuiApplication::keyboardModifiers() & kShiftKeys) return false;
    const bool take = (isEnterKey(key) && hasFocus()) || (key == Qt::Key_Escape && cancel_);
    if (!take) return false;
    Click();
    return true;
}

void TplButton::keyPressEvent(QKeyEvent* event) {
    int key = event->key();
    const bool enter = isEnterKey(key);
    // A held key clicks once: the repeats of an Enter held down would start the button's program
    // again and again. Qt flags only some of them; the application's watch knows them all.
    if ((enter || key == Qt::Key_Escape) && !platform::HeldKeys::instance().firstPress(*event)) {
        event->accept();
        return;
    }
    // The form offers a plain Enter or Esc to its controls before the focused control sees it.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (enter || key == Qt::Key_Escape)) {
        auto* form = containingForm(this);
        if (form && form->dispatchDialogKey(enter ? Qt::Key_Return : Qt::Key_Escape)) {
            event->accept();
            return;
        }
    }
    const QPointer<TplButton> self(this);
    // keyDown handlers get the key by pointer. Setting it to zero consumes the key, and a handler
    // that deletes the button stops the processing.
    emit keyDown(&key, event->modifiers());
    if (!self) return;
    if (key == 0) {
        event->accept();
        return;
    }
    // An Enter that neither the form nor a handler took clicks directly.
    if (enter && isEnabled()) {
        emit clicked();  // the click alone: neither the modal result nor the pressed flag
        event->accept();
        return;
    }
    // Unhandled keys are ignored, so they pass on to the parent widget.
    event->ignore();
}

void TplButton::keyReleaseEvent(QKeyEvent* event) {
    int key = event->key();
    if (isEnterKey(key)) {
        pressed_ = false;
        update();
    }
    emit keyUp(&key, event->modifiers());
    // The release is accepted when a handler zeroed the key, or when the original event key was
    // Enter. A handler that changes the key to Enter does not count.
    event->setAccepted(key == 0 || isEnterKey(event->key()));
}

ShiftState TplButton::currentShiftState() const {
    // The state is queried live rather than taken from an event, because enter and leave events
    // carry no modifiers or buttons.
    return ShiftState{QGuiApplication::queryKeyboardModifiers() & kShiftKeys,
                      QGuiApplication::mouseButtons()};
}

void TplButton::pressLeft() {
    // Focus moves on a press only when HasFocus is set.
    if (hasFocus_) setFocus(Qt::MouseFocusReason);
    pressed_ = true;
    repaint();
}

void TplButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // Only a single left press arms the click, so the release that follows a double-click does
        // not call Click.
        clickArmed_ = true;
        pressLeft();
    }
    const QPoint pos = event->position().toPoint();
    emit mouseDown(event->button(), ShiftState{event->modifiers() & kShiftKeys, event->buttons()}, pos.x(),
                   pos.y());
}

void TplButton::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        emit doubleClicked();
        pressLeft();
    }
    const QPoint pos = event->position().toPoint();
    emit mouseDown(event->button(), ShiftState{event->modifiers() & kShiftKeys, event->buttons()}, pos.x(),
                   pos.y());
}

void TplButton::mouseReleaseEvent(QMouseEvent* event) {
    const bool left = event->button() == Qt::LeftButton;
    if (left) {
        pressed_ = false;
        repaint();
    }
    const QPoint pos = event->position().toPoint();
    const QPointer<TplButton> self(this);
    emit mouseUp(event->button(), ShiftState{event->modifiers() & kShiftKeys, event->buttons()}, pos.x(),
                 pos.y());
    // mouseUp is emitted first and may delete the button. Click then runs only for an armed left
    // release inside the rectangle. A press dragged out and released outside disarms without
    // clicking.
    if (!self || !left || !clickArmed_) return;
    clickArmed_ = false;
    if (rect().contains(pos)) Click();
}

void TplButton::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    emit mouseMove(ShiftState{event->modifiers() & kShiftKeys, event->buttons()}, pos.x(), pos.y());
}

void TplButton::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    const QPoint pos = mapFromGlobal(QCursor::pos());
    MouseEnter(currentShiftState(), pos.x(), pos.y());
}

void TplButton::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    const QPoint pos = mapFromGlobal(QCursor::pos());
    MouseLeave(currentShiftState(), pos.x(), pos.y());
}

void TplButton::MouseEnter(ShiftState shift, int x, int y) {
    const QPointer<TplButton> self(this);
    emit mouseEnter(shift, x, y);
    // Entering repaints only during a left press or while this button grabs the mouse.
    if (self && (clickArmed_ || mouseGrabber() == this)) repaint();
}

void TplButton::MouseLeave(ShiftState shift, int x, int y) {
    const QPointer<TplButton> self(this);
    emit mouseLeave(shift, x, y);
    if (!self) return;
    // Leaving drops the pressed look. clickArmed_ stays set, so releasing back inside still
    // clicks.
    pressed_ = false;
    repaint();
}

void TplButton::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // entered and exited are emitted only while HasFocus is set.
    if (!hasFocus_) return;
    emit entered();
    update();
}

void TplButton::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    if (!hasFocus_) return;
    emit exited();
    update();
}

void TplButton::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    switch (event->type()) {
        case QEvent::ParentChange:
            // The first parent: the first caption line shows the control's name.
            if (!parentSeen_ && parentWidget()) {
                parentSeen_ = true;
                captionA_->SetCaption(platform::fromQString(objectName()));
            }
            break;
        case QEvent::EnabledChange:
            update();
            break;
        case QEvent::PaletteChange:
            // A palette change matters only while the background follows the parent.
            if (parentColor_) update();
            break;
        default:
            break;
    }
}

void TplButton::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // For the round styles, the mask must follow the new size.
    updateRegion();
    repaint();
    emit resized();
}

void TplButton::updateRegion() {
    if (isRoundStyle(buttonStyle_)) {
        setMask(platform::roundedMask(size(), kButtonCornerDiameter));
    } else {
        clearMask();
    }
}

// --- painting ----------------------------------------------------------------------------------

QColor TplButton::color(platform::TColor value) const {
    return platform::toQColor(value, palette());
}

QColor TplButton::backgroundColor() const {
    const QWidget* parent = parentWidget();
    // When following the parent, the button takes the colour of the parent's own background role.
    if (parentColor_ && parent) return parent->palette().color(parent->backgroundRole());
    return color(color_);
}

void TplButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int shift = pressedShift(pressed_, hasFocus_);
    drawBackground(painter);
    drawPicture(painter, shift);
    drawCaptions(painter, shift);
    drawFrame(painter);
    // The mark needs both the HasFocus property and real keyboard focus.
    if (hasFocus_ && hasFocus()) drawFocusMark(painter);
}

void TplButton::drawBackground(QPainter& painter) {
    if (gradation_) {
        platform::fillRowGradient(painter, rect(), color(gradBeginColor_), color(gradEndColor_));
    } else {
        painter.fillRect(rect(), backgroundColor());
    }
}

void TplButton::drawPicture(QPainter& painter, int shift) {
    TplBtnImage& image = *image_;
    if (!image.visible_ || image.picture_.empty()) return;
    QImage graphic = image.picture_.image;
    const PicturePlacement place =
        placePicture(width(), height(), graphic.width(), graphic.height(), image.left_, image.top_,
                     image.horzCenter_, image.vertCenter_);
    // Writing back means a centred picture's stored Left and Top show where it was last drawn.
    image.left_ = place.left;
    image.top_ = place.top;
    // Transparency applies to bitmaps only, keyed on the bottom-left pixel.
    if (image.picture_.kind == GraphicKind::Bitmap && image.transParent_) {
        graphic = platform::transparentByBottomLeft(graphic);
    }
    // The embossed disabled look is used only with HasFocus set; otherwise a disabled picture is
    // drawn unchanged.
    if (!isEnabled() && hasFocus_) {
        graphic =
            platform::embossedImage(graphic, color(platform::clBtnHighlight), color(platform::clBtnShadow));
    }
    painter.drawImage(QPoint(place.left + shift, place.top + shift), graphic);
}

void TplButton::drawCaptions(QPainter& painter, int shift) {
    painter.setFont(font());
    const int textHeight = QFontMetrics(font()).height();
    CaptionLinesInput in;
    in.height = height();
    in.heightA = textHeight;
    in.heightB = textHeight;
    in.lineSpace = captionLineSpace_;
    in.captionTop = captionTop_;
    in.vertCenter = captionVertCenter_;
    in.firstEmpty = captionA_->Caption().empty();
    in.secondEmpty = captionB_->Caption().empty();
    const CaptionLinesTops tops = CaptionLines(in);
    // A centred caption's computed top is kept as CaptionTop.
    captionTop_ = tops.storedCaptionTop;
    drawCaptionLine(painter, *captionA_, tops.first, shift);
    drawCaptionLine(painter, *captionB_, tops.second, shift);
}

void TplButton::drawCaptionLine(QPainter& painter, const TplBtnCaption& line, int top, int shift) {
    if (line.Caption().empty()) return;
    const QFontMetrics metrics(font());
    const std::vector<std::string> letters = captionLetters(line.Caption());
    const QString text = platform::toQString(line.Caption());
    const int textWidth = metrics.horizontalAdvance(text);
    CaptionLinePlacement placement = placeCaptionLine(line.Alignment(), width(), line.Left(), line.Right(),
                                                      static_cast<int>(letters.size()), textWidth);
    // The pressed shift moves the reference point and the baseline alike.
    placement.x += shift;
    const int baseline = top + shift + metrics.ascent();

    std::vector<QString> letterTexts;
    std::vector<int> letterWidths;
    if (placement.letterByLetter) {
        for (const auto& letter : letters) {
            letterTexts.push_back(platform::toQString(letter));
            letterWidths.push_back(metrics.horizontalAdvance(letterTexts.back()));
        }
    }
    // Each pass starts from the full remainder.
    auto pass = [&](int dx, int dy, const QColor& colour) {
        painter.setPen(colour);
        if (!placement.letterByLetter) {
            painter.drawText(lineLeft(placement, textWidth) + dx, baseline + dy, text);
            return;
        }
        const std::vector<int> lefts =
            evenLetterLefts(placement.x + dx, placement.gap, placement.remainder, letterWidths);
        for (std::size_t i = 0; i < lefts.size(); ++i)
            painter.drawText(lefts[i], baseline + dy, letterTexts[i]);
    };
    // Disabled with HasFocus: a highlight copy is offset by one pixel, with the shadow text drawn
    // over it.
    if (!isEnabled() && hasFocus_) {
        pass(1, 1, color(platform::clBtnHighlight));
        pass(0, 0, color(platform::clBtnShadow));
    } else {
        pass(0, 0, color(fontColor_));
    }
}

void TplButton::drawFrame(QPainter& painter) {
    painter.setBrush(Qt::NoBrush);
    const QRect client = rect();
    // The frame looks the same whether the button is enabled or not.
    QPalette active = palette();
    active.setCurrentColorGroup(QPalette::Active);
    const platform::EdgeColors edges = platform::edgeColors(active);
    switch (frameKind(buttonStyle_, flatFrameType_, pressed_)) {
        case FrameKind::None:
            break;
        case FrameKind::RaisedEdge:
            platform::drawEdge(painter, client, platform::Edge::Raised, edges);
            break;
        case FrameKind::PressedFrame:
            painter.setPen(color(platform::clBtnShadow));
            // QPainter draws a 1-pixel rectangle one pixel wider and taller, so adjusted(0, 0, -1,
            // -1) keeps the outer line inside the client area. The inner line sits one pixel
            // further in.
            painter.drawRect(client.adjusted(0, 0, -1, -1));
            painter.setPen(color(kPressedInnerColor));
            painter.drawRect(client.adjusted(1, 1, -2, -2));
            break;
        case FrameKind::FlatBumpEdge:
            // A flat edge: the outer border in the shadow colour, the inner one in the face colour.
            painter.setPen(edges.shadow);
            painter.drawRect(client.adjusted(0, 0, -1, -1));
            painter.setPen(color(platform::clBtnFace));
            painter.drawRect(client.adjusted(1, 1, -2, -2));
            break;
        case FrameKind::EtchedEdge:
            platform::drawEdge(painter, client, platform::Edge::Etched, edges);
            break;
        case FrameKind::BumpEdge:
            platform::drawEdge(painter, client, platform::Edge::Bump, edges);
            break;
        case FrameKind::RoundRect: {
            // A radius of half the corner diameter matches the rounded mask set in updateRegion.
            const int radius = kButtonCornerDiameter / 2;
            painter.setPen(QPen(color(kRoundFrameColor), 1));
            painter.drawRoundedRect(client.adjusted(0, 0, -1, -1), radius, radius);
            break;
        }
    }
}

void TplButton::drawFocusMark(QPainter& painter) {
    const FocusMark mark = focusMark(buttonStyle_, flatFrameType_, width(), height());
    painter.setBrush(Qt::NoBrush);
    if (mark.rounded) {
        QPen pen(color(kRoundFocusColor), 0);
        // A cosmetic pen with one pixel on and one off gives the dotted outline.
        pen.setDashPattern({1.0, 1.0});
        painter.setPen(pen);
        const int radius = mark.cornerDiameter / 2;
        painter.drawRoundedRect(mark.rect.adjusted(0, 0, -1, -1), radius, radius);
        return;
    }
    // The system focus rectangle inverts the pixels under its dots.
    painter.save();
    // The white rectangle is drawn under XOR composition, so each dot inverts the pixel beneath
    // it.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    platform::drawFocusRect(painter, mark.rect, Qt::white);
    painter.restore();
}

}  // namespace sorvane::controls

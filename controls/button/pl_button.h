#pragma once
// The owner-drawn push button of the window programs: a vertical gradient or a flat background,
// an optional bitmap or icon, two caption lines, five frame styles (two of them with a rounded
// window region), a pressed look, a focus mark and hover events. A click writes the button's
// modal result into the form that contains it. Enter or Esc held down clicks once.

#include <QImage>
#include <QWidget>
#include <memory>
#include <string>

#include "controls/button/button_geometry.h"
#include "controls/package_export.h"
#include "platform/app/colors.h"
#include "platform/app/modal_result.h"
#include "platform/gui/form.h"

namespace sorvane::controls {

class TplButton;

// One caption line. Keeps a reference to the button that owns it and repaints it on a change.
class SORVANE_CONTROLS_EXPORT TplBtnCaption final {
public:
    explicit TplBtnCaption(TplButton* button) : button_(button) {}
    TplBtnCaption(const TplBtnCaption&) = delete;
    TplBtnCaption& operator=(const TplBtnCaption&) = delete;

    const std::string& Caption() const noexcept { return caption_; }
    // Code page 932 text; the button is painted at once (not queued).
    void SetCaption(const std::string& caption);

    TplBtnAlignment Alignment() const noexcept { return alignment_; }
    void SetAlignment(TplBtnAlignment alignment);
    int Left() const noexcept { return left_; }
    void SetLeft(int left);
    int Right() const noexcept { return right_; }
    void SetRight(int right);

    // Copies Alignment, Caption, Left and Right and repaints the button.
    void Assign(const TplBtnCaption& source);

private:
    TplButton* button_ = nullptr;
    std::string caption_;
    TplBtnAlignment alignment_ = TplBtnAlignment::taCenter;
    int left_ = 0;
    int right_ = 0;
};

// The graphic a button picture holds: only bitmaps and icons are kept.
enum class GraphicKind { None, Bitmap, Icon, Other };
struct ButtonPicture {
    GraphicKind kind = GraphicKind::None;
    QImage image;

    bool empty() const noexcept { return kind == GraphicKind::None || image.isNull(); }
    bool operator==(const ButtonPicture& other) const { return kind == other.kind && image == other.image; }
};

// The button's picture and its placement.
class SORVANE_CONTROLS_EXPORT TplBtnImage final {
public:
    explicit TplBtnImage(TplButton* button) : button_(button) {}
    TplBtnImage(const TplBtnImage&) = delete;
    TplBtnImage& operator=(const TplBtnImage&) = delete;

    const ButtonPicture& Picture() const noexcept { return picture_; }
    // A bitmap or an icon stays and the button is repainted; any other graphic is cleared.
    void SetPicture(const ButtonPicture& picture);

    int Left() const noexcept { return left_; }
    void SetLeft(int left);  // turns HorzCenter off
    int Top() const noexcept { return top_; }
    void SetTop(int top);  // turns VertCenter off
    bool Visible() const noexcept { return visible_; }
    void SetVisible(bool visible);
    bool TransParent() const noexcept { return transParent_; }
    void SetTransParent(bool transParent);
    bool VertCenter() const noexcept { return vertCenter_; }
    void SetVertCenter(bool on);
    bool HorzCenter() const noexcept { return horzCenter_; }
    void SetHorzCenter(bool on);

    // Copies the picture, TransParent, VertCenter, HorzCenter, Top, Left and Visible (no repaint).
    void Assign(const TplBtnImage& source);

private:
    friend class TplButton;
    TplButton* button_ = nullptr;
    ButtonPicture picture_;
    int left_ = 10;
    int top_ = 0;
    bool visible_ = true;
    bool transParent_ = false;
    bool vertCenter_ = true;
    bool horzCenter_ = false;
};

// Keyboard and mouse-button state of a mouse event.
struct ShiftState {
    Qt::KeyboardModifiers keys;
    Qt::MouseButtons buttons;
};

class SORVANE_CONTROLS_EXPORT TplButton : public QWidget, public platform::DialogKeyTaker {
    Q_OBJECT
public:
    // A new button is 75 x 26 and a tab stop. With a parent and a name, the first caption line
    // shows the name until a caption is set (as a form whose stored caption is empty shows it).
    explicit TplButton(QWidget* parent = nullptr, const std::string& name = {});
    ~TplButton() override;

    TplBtnCaption* CaptionA() const noexcept { return captionA_.get(); }
    TplBtnCaption* CaptionB() const noexcept { return captionB_.get(); }
    TplBtnImage* Image() const noexcept { return image_.get(); }
    void SetCaptionA(const TplBtnCaption& caption);
    void SetCaptionB(const TplBtnCaption& caption);
    void SetImage(const TplBtnImage& image);

    TplButtonStyle ButtonStyle() const noexcept { return buttonStyle_; }
    // The round styles clip the window to a rounded rectangle; repaints even when unchanged.
    void SetButtonStyle(TplButtonStyle style);
    bool Cancel() const noexcept { return cancel_; }
    void SetCancel(bool cancel) { cancel_ = cancel; }
    bool Gradation() const noexcept { return gradation_; }
    void SetGradation(bool on);  // turning it on turns ParentColor off
    platform::TColor GradBeginColor() const noexcept { return gradBeginColor_; }
    void SetGradBeginColor(platform::TColor color);
    platform::TColor GradEndColor() const noexcept { return gradEndColor_; }
    void SetGradEndColor(platform::TColor color);
    bool HasFocus() const noexcept { return hasFocus_; }
    void SetHasFocus(bool on);
    platform::ModalResult ModalResult() const noexcept { return modalResult_; }
    void SetModalResult(platform::ModalResult result) { modalResult_ = result; }
    int CaptionLineSpace() const noexcept { return captionLineSpace_; }
    void SetCaptionLineSpace(int pixels);
    // Where the paint puts the caption lines for `lines`: for sizing a button to its captions.
    static CaptionLinesTops CaptionLines(const CaptionLinesInput& lines);
    int CaptionTop() const noexcept { return captionTop_; }
    void SetCaptionTop(int top);  // turns CaptionVertCenter off
    bool CaptionVertCenter() const noexcept { return captionVertCenter_; }
    void SetCaptionVertCenter(bool on);
    TplBtnFrameType FlatFrameType() const noexcept { return flatFrameType_; }
    void SetFlatFrameType(TplBtnFrameType type);

    // Background when Gradation is off; ParentColor takes the parent's colour instead.
    platform::TColor Color() const noexcept { return color_; }
    void SetColor(platform::TColor color);
    bool ParentColor() const noexcept { return parentColor_; }
    void SetParentColor(bool on);
    // Colour of the caption text (the font colour).
    platform::TColor FontColor() const noexcept { return fontColor_; }
    void SetFontColor(platform::TColor color);
    bool TabStop() const;
    void SetTabStop(bool on);

    bool Pressed() const noexcept { return pressed_; }
    // Clears the pressed flag, writes ModalResult into the containing form (also None), fires
    // the click and repaints.
    void Click();

    // Enter when this is the active control, Esc when Cancel is on; neither Shift, Ctrl nor Alt
    // down, and HasFocus on.
    bool takeDialogKey(int key) override;

signals:
    void clicked();
    void doubleClicked();
    void resized();
    void entered();
    void exited();
    // A handler may set *key to 0 to swallow the key.
    void keyDown(int* key, Qt::KeyboardModifiers shift);
    void keyUp(int* key, Qt::KeyboardModifiers shift);
    void mouseDown(Qt::MouseButton button, sorvane::controls::ShiftState shift, int x, int y);
    void mouseMove(sorvane::controls::ShiftState shift, int x, int y);
    void mouseUp(Qt::MouseButton button, sorvane::controls::ShiftState shift, int x, int y);
    void mouseEnter(sorvane::controls::ShiftState shift, int x, int y);
    void mouseLeave(sorvane::controls::ShiftState shift, int x, int y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

    // Fire mouseEnter / mouseLeave; overridable like the class library's dynamic methods.
    virtual void MouseEnter(ShiftState shift, int x, int y);
    virtual void MouseLeave(ShiftState shift, int x, int y);

private:
    friend class TplBtnCaption;
    friend class TplBtnImage;

    void updateRegion();
    void pressLeft();
    ShiftState currentShiftState() const;
    QColor color(platform::TColor value) const;
    QColor backgroundColor() const;

    void drawBackground(QPainter& painter);
    void drawPicture(QPainter& painter, int shift);
    void drawCaptions(QPainter& painter, int shift);
    void drawCaptionLine(QPainter& painter, const TplBtnCaption& line, int top, int shift);
    void drawFrame(QPainter& painter);
    void drawFocusMark(QPainter& painter);

    std::unique_ptr<TplBtnCaption> captionA_;
    std::unique_ptr<TplBtnCaption> captionB_;
    std::unique_ptr<TplBtnImage> image_;
    TplButtonStyle buttonStyle_ = TplButtonStyle::bsNormal;
    bool cancel_ = false;
    bool gradation_ = true;
    platform::TColor gradBeginColor_ = 0xFFFFFF;
    platform::TColor gradEndColor_ = 0xC0C0C0;
    bool hasFocus_ = true;
    platform::ModalResult modalResult_ = platform::ModalResult::None;
    int captionLineSpace_ = 4;
    int captionTop_ = 0;
    bool captionVertCenter_ = true;
    TplBtnFrameType flatFrameType_ = TplBtnFrameType::bffFlat;
    platform::TColor color_ = platform::clBtnFace;
    bool parentColor_ = false;
    platform::TColor fontColor_ = platform::clWindowText;

    bool pressed_ = false;
    bool clickArmed_ = false;  // the left button went down on the button and is not up yet
    bool parentSeen_ = false;  // the first parent has been set
};

}  // namespace sorvane::controls

Q_DECLARE_METATYPE(sorvane::controls::ShiftState)

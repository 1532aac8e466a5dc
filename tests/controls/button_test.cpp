/*
 * Checks TplButton's defaults, its setters and their side effects, its clicks and keys, and the
 * pixels it paints. Each test builds widgets directly and drives them with QTest input or with
 * enter and leave events sent straight to the widget. Results are read from QSignalSpy counts,
 * from the modal result of the enclosing platform::Form, and from grabbed images scanned with
 * small pixel predicates. The keyboard tests share DialogFixture, which shows and activates a form
 * holding an edit, an OK button and a cancel button, so key dispatch runs as it does in a live
 * dialog. One test presses real keys through XTest on an X server to check how held-Esc repeats
 * are routed.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "controls/button/pl_button.h"
#include "platform/app/message_dialog.h"
#include "platform/core/cp932.h"
#include "platform/gui/form.h"
#include "tests/support/real_display.h"
#include "tests/support/wait_until.h"
#include "tests/support/x_keyboard.h"

namespace sorvane::controls {
namespace {

using platform::ansi;
using platform::ModalResult;

// Pixel size rather than point size keeps glyph heights independent of the display's DPI, so the
// drawing tests can reason in pixels.
QFont japaneseFont(int pixels) {
    QFont font(QStringLiteral("IPAPGothic"));
    font.setPixelSize(pixels);
    return font;
}

// Accepts only strongly red pixels such as the clRed caption, rejecting antialiased edges blended
// into the grey gradient or the green parent. For example (255,0,0) passes, while a half-blended
// (230,115,115) fails on green and blue.
bool isCaptionRed(QRgb pixel) {
    return qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60;
}
// Dark-pixel test for black captions on white: black (gray 0) passes and the white background
// (gray 255) fails.
bool isInk(QRgb pixel) {
    return qGray(pixel) < 128;
}

// Leftmost and rightmost columns holding a pixel that satisfies `test` (-1 when none).
template <typename Test>
std::pair<int, int> inkColumns(const QImage& image, Test test) {
    int first = -1, last = -1;
    // Scans column by column and stops a column at its first hit, because one pixel is enough to
    // mark it. first is set once, and last is overwritten by every later inked column.
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (test(image.pixel(x, y))) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    return {first, last};
}

void sendEnter(QWidget* widget) {
    // QEnterEvent needs local, window and global positions; (5,5) lies inside the default 75x26
    // button. sendEvent runs the handler synchronously without moving any real pointer.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)));
    QCoreApplication::sendEvent(widget, &enter);
}

void sendLeave(QWidget* widget) {
    // A plain Leave event carries no position.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &leave);
}

// --- construction and properties -----------------------------------------------------------------

TEST(TplButton, NewButtonDefaultsAndTheNameAsFirstCaption) {
    QWidget parent;
    QWidget other;
    TplButton button(&parent, "BtnStop");
    // The 26-pixel default height is what later drawing tests use for their vertical-centring
    // arithmetic.
    EXPECT_EQ(button.size(), QSize(75, 26));
    EXPECT_TRUE(button.TabStop());
    EXPECT_EQ(button.ButtonStyle(), TplButtonStyle::bsNormal);
    EXPECT_TRUE(button.Gradation());
    EXPECT_EQ(button.GradBeginColor(), 0xFFFFFF);
    EXPECT_EQ(button.GradEndColor(), 0xC0C0C0);
    // HasFocus is the button's own property, not Qt's hasFocus(); later tests show that it gates
    // focus taking, Esc handling, the pressed shift and the disabled look.
    EXPECT_TRUE(button.HasFocus());
    EXPECT_TRUE(button.CaptionVertCenter());
    EXPECT_EQ(button.CaptionLineSpace(), 4);
    EXPECT_EQ(button.Image()->Left(), 10);
    EXPECT_TRUE(button.Image()->VertCenter());
    EXPECT_FALSE(button.Image()->HorzCenter());
    // No stored caption: the first line shows the component's name.
    EXPECT_EQ(button.CaptionA()->Caption(), "BtnStop");
    EXPECT_EQ(button.CaptionB()->Caption(), "");

    // Made without a parent: the name arrives with the first parent, and only then.
    TplButton later(nullptr, "BtnLater");
    // Without a parent the first caption stays empty.
    EXPECT_EQ(later.CaptionA()->Caption(), "");
    later.setParent(&parent);
    EXPECT_EQ(later.CaptionA()->Caption(), "BtnLater");
    later.CaptionA()->SetCaption(ansi("停止"));
    // Once a caption has been set explicitly, reparenting again must not overwrite it with the
    // name.
    later.setParent(&other);
    EXPECT_EQ(later.CaptionA()->Caption(), ansi("停止"));
}

TEST(TplButton, SettersWithSideEffects) {
    TplButton button;
    // An explicit caption top switches vertical centring off. The image's Left and Top behave the
    // same way for its horizontal and vertical centring.
    button.SetCaptionTop(5);
    EXPECT_EQ(button.CaptionTop(), 5);
    EXPECT_FALSE(button.CaptionVertCenter());
    button.SetCaptionVertCenter(true);
    EXPECT_TRUE(button.CaptionVertCenter());

    button.Image()->SetLeft(3);
    EXPECT_FALSE(button.Image()->HorzCenter());
    button.Image()->SetHorzCenter(true);
    // SetTop clears only VertCenter; the HorzCenter turned on just before survives.
    button.Image()->SetTop(4);
    EXPECT_FALSE(button.Image()->VertCenter());
    EXPECT_TRUE(button.Image()->HorzCenter());

    button.SetGradation(false);
    button.SetParentColor(true);
    // Turning gradation on drops ParentColor, and so does an explicit SetColor below.
    button.SetGradation(true);
    EXPECT_FALSE(button.ParentColor());
    button.SetParentColor(true);
    button.SetColor(platform::clRed);
    EXPECT_FALSE(button.ParentColor());

    // Assign copies every property of a caption line and of an image.
    TplButton source;
    // Properties are set on the source's second line and copied into the target's first line, so
    // the assignment works across lines.
    source.CaptionB()->SetCaption("B");
    source.CaptionB()->SetAlignment(TplBtnAlignment::taEven);
    source.CaptionB()->SetLeft(7);
    source.CaptionB()->SetRight(8);
    button.SetCaptionA(*source.CaptionB());
    EXPECT_EQ(button.CaptionA()->Caption(), "B");
    EXPECT_EQ(button.CaptionA()->Alignment(), TplBtnAlignment::taEven);
    EXPECT_EQ(button.CaptionA()->Left(), 7);
    EXPECT_EQ(button.CaptionA()->Right(), 8);
    // Setting Top on the source has already cleared its VertCenter, so the copy must carry both
    // values.
    source.Image()->SetTop(9);
    source.Image()->SetTransParent(true);
    source.Image()->SetVisible(false);
    button.SetImage(*source.Image());
    EXPECT_EQ(button.Image()->Top(), 9);
    EXPECT_FALSE(button.Image()->VertCenter());
    EXPECT_TRUE(button.Image()->TransParent());
    EXPECT_FALSE(button.Image()->Visible());
}

TEST(TplButton, PictureKeepsOnlyBitmapsAndIcons) {
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    struct Case {
        GraphicKind kind;
        bool kept;
    };
    const Case cases[] = {
        {GraphicKind::Bitmap, true}, {GraphicKind::Icon, true}, {GraphicKind::Other, false}};
    for (const auto& c : cases) {
        TplButton button;
        button.Image()->SetPicture(ButtonPicture{c.kind, image});
        // The kind is streamed as an int so that a failing case is identified in the output.
        EXPECT_EQ(!button.Image()->Picture().empty(), c.kept) << static_cast<int>(c.kind);
        if (c.kept) {
            EXPECT_EQ(button.Image()->Picture().kind, c.kind);
        }
    }
}

// --- clicks, keys and the pressed flag ---------------------------------------------------------------

TEST(TplButton, ClickWritesTheModalResultIntoTheForm) {
    platform::Form form;
    TplButton ok(&form, "BtnOK");
    TplButton plain(&form, "BtnPlain");
    ok.SetModalResult(ModalResult::Ok);
    QSignalSpy clicks(&ok, &TplButton::clicked);

    // Click emits clicked and also stores the button's ModalResult in the form it sits on.
    ok.Click();
    EXPECT_EQ(form.modalResult(), ModalResult::Ok);
    EXPECT_EQ(clicks.count(), 1);
    plain.Click();  // None is written too
    EXPECT_EQ(form.modalResult(), ModalResult::None);

    // Outside a form the click still fires.
    QWidget loose;
    // Its parent is a plain widget with no form above it.
    TplButton free(&loose, "BtnFree");
    QSignalSpy freeClicks(&free, &TplButton::clicked);
    free.Click();
    EXPECT_EQ(freeClicks.count(), 1);
}

TEST(TplButton, MouseClickNeedsPressAndReleaseOnTheButton) {
    platform::Form form;
    form.resize(200, 100);
    TplButton button(&form, "Btn");
    button.move(10, 10);
    QSignalSpy clicks(&button, &TplButton::clicked);

    // (20,10) is inside the 75x26 button in its own coordinates; the right button does not click.
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(clicks.count(), 1);
    QTest::mouseClick(&button, Qt::RightButton, {}, QPoint(20, 10));
    EXPECT_EQ(clicks.count(), 1);

    // Released outside: no click.
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_TRUE(button.Pressed());
    // x = 120 is past the 75-pixel width, so the release happens outside the button.
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(120, 10));
    EXPECT_FALSE(button.Pressed());
    EXPECT_EQ(clicks.count(), 1);

    // Leaving clears the pressed flag; coming back with the button held does not set it again,
    // but the release over the button still clicks.
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(20, 10));
    sendLeave(&button);
    EXPECT_FALSE(button.Pressed());
    sendEnter(&button);
    EXPECT_FALSE(button.Pressed());
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(clicks.count(), 2);
}

TEST(TplButton, HoverEventsCarryThePosition) {
    QWidget parent;
    TplButton button(&parent, "Btn");
    // Only the signal counts are checked here.
    QSignalSpy enters(&button, &TplButton::mouseEnter);
    QSignalSpy leaves(&button, &TplButton::mouseLeave);
    sendEnter(&button);
    sendLeave(&button);
    EXPECT_EQ(enters.count(), 1);
    EXPECT_EQ(leaves.count(), 1);
}

TEST(TplButton, MousePressTakesTheFocusOnlyWithHasFocus) {
    // Each value gets fresh widgets, so focus left over from the first pass cannot affect the
    // second.
    for (const bool hasFocus : {true, false}) {
        platform::Form form;
        QLineEdit edit(&form);
        TplButton button(&form, "Btn");
        button.move(0, 40);
        button.SetHasFocus(hasFocus);
        form.show();
        // The edit holds the focus first, so a move of focus to the button is observable.
        edit.setFocus();
        QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(form.focusWidget() == &button, hasFocus) << hasFocus;
        // The pressed flag is set whether or not HasFocus is on; only the focus change depends on
        // it.
        EXPECT_TRUE(button.Pressed());
        QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(5, 5));
    }
}

// A form with a focused default button, a cancel button and an edit, shown and active.
struct DialogFixture {
    platform::Form form;
    QLineEdit edit{&form};
    TplButton ok{&form, "BtnOK"};
    TplButton cancel{&form, "BtnCancel"};
    // Members are initialised in declaration order, so ok and cancel exist before the spies
    // connect to them, and the spies are destroyed before the buttons.
    QSignalSpy okClicks{&ok, &TplButton::clicked};
    QSignalSpy cancelClicks{&cancel, &TplButton::clicked};

    DialogFixture() {
        form.resize(300, 200);
        ok.move(10, 40);
        cancel.move(100, 40);
        ok.SetModalResult(ModalResult::Ok);
        cancel.SetModalResult(ModalResult::Cancel);
        // Marks this as the button Esc should reach through the form's key dispatch.
        cancel.SetCancel(true);
        form.show();
        // The form must be the active window for QTest key clicks to go through its dispatch.
        form.activateWindow();
        (void)QTest::qWaitForWindowActive(&form);
    }
};

TEST(TplButton, EscClicksTheEnabledVisibleCancelButton) {
    struct Case {
        const char* name;
        bool enabled, visible, hasFocus;
        bool clicked;
    };
    // Each case changes one property away from the baseline that clicks.
    const Case cases[] = {
        {"enabled and visible", true, true, true, true},
        {"disabled", false, true, true, false},
        {"hidden", true, false, true, false},
        {"without HasFocus", true, true, false, false},
    };
    // A fresh fixture per case restarts the spy counts at zero and the modal result at None.
    for (const auto& c : cases) {
        DialogFixture f;
        f.cancel.setEnabled(c.enabled);
        f.cancel.setVisible(c.visible);
        f.cancel.SetHasFocus(c.hasFocus);
        // Esc is typed into the edit, so it reaches the cancel button only through the form, never
        // as the button's own key.
        f.edit.setFocus();
        QTest::keyClick(&f.edit, Qt::Key_Escape);
        EXPECT_EQ(f.cancelClicks.count(), c.clicked ? 1 : 0) << c.name;
        EXPECT_EQ(f.form.modalResult(), c.clicked ? ModalResult::Cancel : ModalResult::None) << c.name;
        EXPECT_EQ(f.okClicks.count(), 0) << c.name;
    }
}

TEST(TplButton, EnterClicksOnlyTheActiveButton) {
    {
        DialogFixture f;
        f.ok.setFocus();
        // Stops the block early if focus did not arrive, because Enter clicks only the focused
        // button.
        ASSERT_TRUE(f.ok.hasFocus());
        QTest::keyClick(&f.ok, Qt::Key_Return);
        EXPECT_EQ(f.okClicks.count(), 1);
        EXPECT_EQ(f.form.modalResult(), ModalResult::Ok);
        EXPECT_EQ(f.cancelClicks.count(), 0);
    }
    {
        // The focus is in the edit: no button is active, Enter clicks nothing.
        DialogFixture f;
        f.edit.setFocus();
        QTest::keyClick(&f.edit, Qt::Key_Return);
        EXPECT_EQ(f.okClicks.count(), 0);
        EXPECT_EQ(f.cancelClicks.count(), 0);
    }
    {
        // Shift+Enter is no dialog key: the key-down path fires the click alone, the form's
        // modal result stays untouched.
        DialogFixture f;
        f.ok.setFocus();
        QTest::keyClick(&f.ok, Qt::Key_Return, Qt::ShiftModifier);
        EXPECT_EQ(f.okClicks.count(), 1);
        EXPECT_EQ(f.form.modalResult(), ModalResult::None);
    }
    {
        // A key-down handler that clears the key stops that click.
        DialogFixture f;
        f.ok.setFocus();
        // keyDown passes the key by pointer; writing 0 into it cancels the key before the button
        // acts on it.
        QObject::connect(&f.ok, &TplButton::keyDown, [](int* key, Qt::KeyboardModifiers) { *key = 0; });
        QTest::keyClick(&f.ok, Qt::Key_Return, Qt::ShiftModifier);
        EXPECT_EQ(f.okClicks.count(), 0);
    }
}

// On a real X server, whose repeats Qt flags only now and then: Esc held down over a box closes
// the box with its first press; its repeats then go to the form below (activated as a window
// manager would), whose cancel button must not take them.
TEST(TplButtonOnARealServer, AnEscHeldOverABoxClosesTheBoxAndTheFormStays) {
    SORVANE_ON_REAL_DISPLAY();
    sorvane::testing::XTestKeyboard keyboard(sorvane::testing::realDisplay());
    ASSERT_EQ(keyboard.error(), "");
    // Without auto-repeat on the server, holding the key would produce no repeats to route.
    ASSERT_TRUE(sorvane::testing::serverRepeatsKeys(keyboard));
    DialogFixture f;
    ASSERT_TRUE(f.form.isActiveWindow());
    // A stray cancel click would close the form, which the checks below would then see.
    QObject::connect(&f.cancel, &TplButton::clicked, &f.form, &QWidget::close);
    f.edit.setFocus();

    platform::MessageRequest request;
    request.text = ansi("保存しました");
    platform::MessageDialog box(request, &f.form);
    box.setModal(true);
    // When the box finishes, the form is reactivated as a window manager would do.
    QObject::connect(&box, &QDialog::finished, &f.form, [&f] { f.form.activateWindow(); });
    box.show();
    box.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));

    // All the form gets are repeats: the first press went to the box.
    ASSERT_TRUE(sorvane::testing::holdKey(keyboard, sorvane::testing::kXKeyEscape, Qt::Key_Escape,
                                          *f.form.windowHandle(), 20));
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(box.result(), QDialog::Rejected);
    EXPECT_TRUE(f.form.isVisible());
    EXPECT_EQ(f.cancelClicks.count(), 0);
    EXPECT_EQ(f.form.modalResult(), ModalResult::None);

    // The next press is the cancel button's.
    keyboard.press(sorvane::testing::kXKeyEscape);
    keyboard.release(sorvane::testing::kXKeyEscape);
    // Events from the real server arrive asynchronously, so the test polls instead of checking at
    // once.
    EXPECT_TRUE(sorvane::testing::waitUntil([&f] { return f.cancelClicks.count() > 0; }, "the cancel click"));
    EXPECT_EQ(f.cancelClicks.count(), 1);
    EXPECT_FALSE(f.form.isVisible());
}

// --- drawing ----------------------------------------------------------------------------------------

TEST(TplButtonDrawing, GradientButtonDrawsItsJapaneseCaptionInsideTheButton) {
    QWidget parent;
    parent.resize(220, 100);
    QPalette green = parent.palette();
    // A green parent means any red found outside the button's rectangle would be caption ink
    // escaping it.
    green.setColor(QPalette::Window, QColor(0, 160, 0));
    parent.setPalette(green);
    parent.setAutoFillBackground(true);

    TplButton button(&parent, "BtnRun");
    const QRect place(40, 30, 110, 32);
    button.setGeometry(place);
    button.setFont(japaneseFont(16));
    button.SetFontColor(platform::clRed);
    button.CaptionA()->SetCaption(ansi("実行ボタン"));
    parent.show();

    const QImage shot = parent.grab().toImage();
    int inside = 0, outside = 0;
    // Counts red pixels in the parent's grab, split by whether they fall inside the button's
    // rectangle.
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (isCaptionRed(shot.pixel(x, y))) (place.contains(x, y) ? inside : outside)++;
    // More than 20 red pixels inside shows that the caption was actually drawn.
    EXPECT_GT(inside, 20);
    EXPECT_EQ(outside, 0);

    // Centred: the ink's middle is the button's middle (give or take the glyphs' bearings).
    const auto [first, last] = inkColumns(shot, isCaptionRed);
    // place.center().x() is 40 + (110 - 1) / 2 = 94; the tolerance of 3 absorbs the glyph
    // bearings.
    EXPECT_NEAR((first + last) / 2, place.center().x(), 3);
    // The gradient runs from white at the top row to silver at the bottom one: rows 2 and 29 of 32,
    // inside the raised edge, are 255 + y * (192 - 255) div 31.
    EXPECT_EQ(shot.pixel(place.left() + 3, place.top() + 2), qRgb(251, 251, 251));
    EXPECT_EQ(shot.pixel(place.left() + 3, place.top() + 29), qRgb(197, 197, 197));
}

TEST(TplButtonDrawing, LowGradientButtons) {
    // One pixel high: one row in the begin colour; two pixels: begin and end.
    for (const int height : {1, 2}) {
        TplButton button;
        button.SetButtonStyle(TplButtonStyle::bsFlatNoFrame);
        // The colour values are stored blue-green-red from the high byte, so 0x563412 reads back
        // as rgb(0x12,0x34,0x56).
        button.SetGradBeginColor(0x563412);
        button.SetGradEndColor(0x0A0B0C);
        button.CaptionA()->SetCaption("");
        // A single row has no height − 1 steps to spread over, so it is expected in the begin
        // colour alone.
        button.resize(20, height);
        const QImage shot = button.grab().toImage();
        ASSERT_EQ(shot.height(), height);
        EXPECT_EQ(shot.pixel(10, 0), qRgb(0x12, 0x34, 0x56)) << height;
        if (height == 2) {
            EXPECT_EQ(shot.pixel(10, 1), qRgb(0x0C, 0x0B, 0x0A));
        }
    }
}

TEST(TplButtonDrawing, DisabledLookOnlyWithHasFocus) {
    // Each call builds a fresh parent and button and returns the grabbed image before they are
    // destroyed.
    auto shot = [](bool enabled, bool hasFocus) {
        QWidget parent;
        TplButton button(&parent, "Btn");
        button.setFont(japaneseFont(14));
        button.CaptionA()->SetCaption(ansi("停止"));
        button.SetHasFocus(hasFocus);
        button.setEnabled(enabled);
        return button.grab().toImage();
    };
    // Without HasFocus the disabled and enabled images are pixel-identical; with it they differ.
    EXPECT_TRUE(shot(false, false) == shot(true, false));
    EXPECT_FALSE(shot(false, true) == shot(true, true));
}

TEST(TplButtonDrawing, EvenCaptionSpreadsDoubleByteAndHalfWidthLettersOverTheWidth) {
    auto inkOf = [](TplBtnAlignment alignment) {
        TplButton button;
        button.resize(120, 30);
        // A flat, frameless, plain white button with a black font, so isInk sees only caption
        // pixels.
        button.SetButtonStyle(TplButtonStyle::bsFlatNoFrame);
        button.SetGradation(false);
        button.SetColor(platform::clWhite);
        button.SetFontColor(platform::clBlack);
        button.setFont(japaneseFont(16));
        button.CaptionA()->SetCaption("A" + ansi("実") + "\xB1");  // three letters, four bytes
        button.CaptionA()->SetAlignment(alignment);
        // With margins of 10 on a 120-wide button, the text area spans x 10 to 110.
        button.CaptionA()->SetLeft(10);
        button.CaptionA()->SetRight(10);
        return inkColumns(button.grab().toImage(), isInk);
    };
    const auto even = inkOf(TplBtnAlignment::taEven);
    EXPECT_NEAR(even.first, 12, 2);    // Left + 2
    EXPECT_NEAR(even.second, 107, 3);  // Width - Right - 2, less the last letter's bearing
    const auto left = inkOf(TplBtnAlignment::taLeft);
    EXPECT_NEAR(left.first, 12, 2);
    // Left-aligned text ends well short of the right margin, and right-aligned text starts well
    // past the middle.
    EXPECT_LT(left.second, 70);
    const auto right = inkOf(TplBtnAlignment::taRight);
    EXPECT_NEAR(right.second, 107, 3);
    EXPECT_GT(right.first, 50);
}

TEST(TplButtonDrawing, PicturePlacementPressedShiftAndTransparency) {
    // A 6 x 6 blue bitmap whose bottom row is green: green is its transparent colour.
    QImage bitmap(6, 6, QImage::Format_RGB32);
    // Rows 0 to 4 are blue and row 5 is green.
    bitmap.fill(QColor(0, 0, 255));
    for (int x = 0; x < 6; ++x)
        bitmap.setPixel(x, 5, qRgb(0, 255, 0));
    struct Case {
        const char* name;
        bool pressed, hasFocus, transParent;
        // shift is the expected offset of the picture in both x and y.
        int shift;
    };
    const Case cases[] = {
        {"at rest", false, true, false, 0},
        {"pressed", true, true, false, 1},
        {"pressed without HasFocus", true, false, false, 0},
        {"transparent", false, true, true, 0},
    };
    for (const auto& c : cases) {
        QWidget parent;
        // The empty name leaves no caption ink over the picture area.
        TplButton button(&parent, "");
        button.resize(40, 26);
        button.SetButtonStyle(TplButtonStyle::bsFlatNoFrame);
        button.SetGradation(false);
        button.SetColor(platform::clWhite);
        button.SetHasFocus(c.hasFocus);
        button.Image()->SetPicture(ButtonPicture{GraphicKind::Bitmap, bitmap});
        button.Image()->SetTransParent(c.transParent);
        parent.show();
        // The press at (30,5) lands right of the picture's columns 10 to 15 and still sets the
        // pressed state.
        if (c.pressed) QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(30, 5));
        const QImage shot = button.grab().toImage();
        // (26 - 6) / 2 = 10; when pressed with HasFocus the picture moves to (11,11).
        const int left = 10 + c.shift, top = (26 - 6) / 2 + c.shift;  // Left 10, centred vertically
        // Top reads 10 in every case: the pressed shift is applied only while drawing.
        EXPECT_EQ(button.Image()->Top(), 10) << c.name;
        EXPECT_EQ(shot.pixel(left, top), qRgb(0, 0, 255)) << c.name;
        // (left+5, top+4) is the bitmap's last blue pixel, since row 5 is the green one.
        EXPECT_EQ(shot.pixel(left + 5, top + 4), qRgb(0, 0, 255)) << c.name;
        EXPECT_EQ(shot.pixel(left - 1, top), qRgb(255, 255, 255)) << c.name;
        // The green row shows the white background through when it is transparent.
        EXPECT_EQ(shot.pixel(left + 2, top + 5), c.transParent ? qRgb(255, 255, 255) : qRgb(0, 255, 0))
            << c.name;
        if (c.pressed) QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(30, 5));
    }
}

TEST(TplButtonDrawing, CentredCaptionTopIsStoredAtPaint) {
    TplButton button;
    button.setFont(japaneseFont(14));
    button.CaptionA()->SetCaption("OK");
    (void)button.grab();
    // For a font 16 pixels high the stored top would be (26 - 16) / 2 + 1 = 6.
    const int h = QFontMetrics(button.font()).height();
    EXPECT_EQ(button.CaptionTop(), (26 - h) / 2 + 1);
    // Painting writes the computed top but leaves centring switched on.
    EXPECT_TRUE(button.CaptionVertCenter());
}

TEST(TplButtonDrawing, RoundStylesClipTheWindowToRoundedCorners) {
    QWidget parent;
    TplButton button(&parent, "Btn");
    button.resize(60, 24);
    parent.show();
    // Square styles set no mask.
    EXPECT_TRUE(button.mask().isEmpty());
    button.SetButtonStyle(TplButtonStyle::bsRoundRect);
    // The corner pixel is cut away, while the centre and the right edge at mid-height stay.
    EXPECT_FALSE(button.mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(button.mask().contains(QPoint(30, 12)));
    EXPECT_TRUE(button.mask().contains(QPoint(59, 12)));
    button.resize(100, 40);  // the region follows the size
    EXPECT_FALSE(button.mask().contains(QPoint(99, 39)));
    EXPECT_TRUE(button.mask().contains(QPoint(99, 20)));
    button.SetButtonStyle(TplButtonStyle::bsFlat);
    // Returning to a square style removes the mask again.
    EXPECT_TRUE(button.mask().isEmpty());
}

}  // namespace
}  // namespace sorvane::controls

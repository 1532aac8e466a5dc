/*
 * Tests the Canvas painting wrapper against a real QImage. The fixture begins a Canvas on a white
 * 20 x 20 RGB32 image, and each test sets the brush, pen or font, draws, then reads pixels back
 * through Canvas::Pixel in 0x00BBGGRR form. The tests check fill and rectangle extents, that lines
 * leave out their end point, text placement and clipping, pixel access outside the image, and
 * saving and restoring the drawing state. Two fixture-free tests cover the brush's style on colour
 * changes and fontPointSize.
 */
#include "platform/gridbase/canvas.h"

#include <gtest/gtest.h>

#include <QImage>

namespace sorvane::platform {
namespace {

class CanvasTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The 20 x 20 size is also hard-coded in count, so both must change together.
        image = QImage(20, 20, QImage::Format_RGB32);
        image.fill(Qt::white);
        // The Canvas must be begun on the image before any drawing or Pixel call in the tests.
        canvas.begin(&image, QPalette());
    }
    // Counts the pixels of `color` (0x00BBGGRR) in the image.
    int count(TColor color) {
        int n = 0;
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 20; ++x)
                n += canvas.Pixel(x, y) == color;
        }
        return n;
    }

    QImage image;
    Canvas canvas;
};

// Giving a bsClear brush a colour makes it bsSolid, but a hatch style such as bsCross survives a
// colour change.
TEST(BrushTest, ColourMakesAClearBrushSolidButKeepsAHatch) {
    Brush brush;
    brush.SetStyle(BrushStyle::bsClear);
    brush.SetColor(clRed);
    EXPECT_EQ(brush.Style(), BrushStyle::bsSolid);
    brush.SetStyle(BrushStyle::bsCross);
    brush.SetColor(clBlue);
    EXPECT_EQ(brush.Style(), BrushStyle::bsCross);
}

TEST_F(CanvasTest, FillRectPaintsExactlyTheRectangleAndAClearBrushNothing) {
    canvas.brush.SetColor(0x0000FF);  // red as 0x00BBGGRR
    // The right and bottom edges are exclusive: columns 2-5 and rows 3-7 give the 4 x 5 = 20
    // pixels, so (6, 7) stays white.
    canvas.FillRect({2, 3, 6, 8});
    EXPECT_EQ(count(0x0000FF), 4 * 5);
    EXPECT_EQ(canvas.Pixel(2, 3), 0x0000FF);
    EXPECT_EQ(canvas.Pixel(5, 7), 0x0000FF);
    EXPECT_EQ(canvas.Pixel(6, 7), clWhite);
    // The image itself holds RGB, so the BGR value 0x0000FF appears as qRgb(255, 0, 0).
    EXPECT_EQ(image.pixel(2, 3), qRgb(255, 0, 0));

    canvas.brush.SetStyle(BrushStyle::bsClear);
    canvas.FillRect({10, 10, 20, 20});
    // A clear brush paints nothing, so only the 20 red pixels from before differ from white.
    EXPECT_EQ(count(clWhite), 400 - 20);
}

TEST_F(CanvasTest, RectangleWithAClearPenCoversOnePixelLessToTheRightAndBottom) {
    canvas.brush.SetColor(clBlack);
    canvas.pen.Style = PenStyle::psClear;
    // With no outline, the interior covers x 0-3 and y 0-2, one less than the 5 x 4 a FillRect
    // with the same corners would cover.
    canvas.Rectangle(0, 0, 5, 4);
    EXPECT_EQ(count(clBlack), 4 * 3);
    canvas.pen.Style = PenStyle::psSolid;
    canvas.pen.Color = clRed;
    canvas.brush.SetColor(clLime);
    canvas.Rectangle(10, 10, 15, 14);  // outline red on 5x4, inside lime 3x2
    // The red outline is the 5 x 4 box minus its lime interior: 20 - 6 = 14 pixels.
    EXPECT_EQ(count(clRed), 5 * 4 - 3 * 2);
    EXPECT_EQ(count(clLime), 3 * 2);
}

TEST_F(CanvasTest, LineToLeavesOutItsEndPointAndMovesThePen) {
    canvas.pen.Color = clBlack;
    canvas.MoveTo(2, 5);
    // Drawing from x = 2 to 7 sets x 2-6, which is 5 pixels; (7, 5) is left white.
    canvas.LineTo(7, 5);
    EXPECT_EQ(count(clBlack), 5);
    EXPECT_EQ(canvas.Pixel(6, 5), clBlack);
    EXPECT_EQ(canvas.Pixel(7, 5), clWhite);
    EXPECT_EQ(canvas.PenPos(), QPoint(7, 5));
    canvas.LineTo(7, 9);  // goes on from (7, 5)
    // The second segment starts at (7, 5) and paints y 5-8, adding 4 pixels to the 5 before.
    EXPECT_EQ(count(clBlack), 9);
    EXPECT_EQ(canvas.Pixel(7, 9), clWhite);
}

TEST_F(CanvasTest, TextIsPlacedByItsTopLeftAndASolidBrushPaintsItsBackground) {
    canvas.font.Color = clBlack;
    canvas.brush.SetStyle(BrushStyle::bsClear);
    canvas.TextOut(3, 4, "W");
    int top = 20;
    int left = 20;
    // Finds the top-left corner of all non-white pixels, which are the glyph's ink.
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            if (canvas.Pixel(x, y) != clWhite) {
                top = std::min(top, y);
                left = std::min(left, x);
            }
        }
    }
    EXPECT_GE(top, 4);
    // The glyph's ink may start below the text's top, so the upper bound allows up to half a text
    // height of blank space above it.
    EXPECT_LE(top, 4 + canvas.TextHeight("W") / 2);
    EXPECT_GE(left, 3);
    // With a clear brush, no background is painted behind the text.
    EXPECT_EQ(count(clYellow), 0);

    image.fill(Qt::white);
    canvas.brush.SetColor(clYellow);
    // With empty text, a solid brush still fills the whole 10 x 10 rectangle.
    canvas.TextRect({0, 0, 10, 10}, 2, 2, "");
    EXPECT_EQ(count(clYellow), 100);
}

TEST_F(CanvasTest, TextRectClipsToItsRectangle) {
    canvas.font.Color = clBlack;
    canvas.brush.SetStyle(BrushStyle::bsClear);
    // The rectangle covers rows 0-4, so every pixel from row 5 down must stay white even though
    // the text is taller.
    canvas.TextRect({0, 0, 20, 5}, 0, 0, "MMMM");
    for (int y = 5; y < 20; ++y) {
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(canvas.Pixel(x, y), clWhite) << x << "," << y;
    }
}

TEST_F(CanvasTest, PixelsAreReadAndWrittenAsBgrValuesAndIgnoredOutside) {
    canvas.SetPixel(1, 1, 0x123456);
    EXPECT_EQ(canvas.Pixel(1, 1), 0x123456);
    // BGR 0x123456 is stored as red 0x56, green 0x34 and blue 0x12.
    EXPECT_EQ(image.pixel(1, 1), qRgb(0x56, 0x34, 0x12));
    canvas.SetPixel(25, 1, clBlack);
    // x = 25 is outside the 20-pixel-wide image: the write is dropped and the read returns -1.
    EXPECT_EQ(canvas.Pixel(25, 1), -1);
    // Drawing goes on after pixel access.
    canvas.brush.SetColor(clBlack);
    canvas.FillRect({0, 0, 1, 1});
    // A 1 x 1 FillRect at the origin paints exactly pixel (0, 0).
    EXPECT_EQ(canvas.Pixel(0, 0), clBlack);
}

TEST_F(CanvasTest, StateSavesAndRestoresBrushPenAndFont) {
    canvas.brush.SetColor(clRed);
    canvas.pen.Width = 3;
    canvas.font.Color = clBlue;
    // state() takes a snapshot of the brush, pen and font, and setState later puts back all three.
    const CanvasState saved = canvas.state();
    canvas.brush.SetStyle(BrushStyle::bsClear);
    canvas.pen = Pen{};
    canvas.font.Color = clLime;
    canvas.setState(saved);
    EXPECT_EQ(canvas.brush.Color(), clRed);
    // The brush style is part of the snapshot, so the later change to bsClear is undone.
    EXPECT_EQ(canvas.brush.Style(), BrushStyle::bsSolid);
    EXPECT_EQ(canvas.pen.Width, 3);
    EXPECT_EQ(canvas.font.Color, clBlue);
}

TEST(FontTest, PointSizeFromPointsOrPixels) {
    Font font;
    font.Face.setPointSize(9);
    EXPECT_EQ(fontPointSize(font), 9);
    font.Face.setPixelSize(16);
    // Once the size is set in pixels, QFont::pointSize alone gives -1, yet fontPointSize still
    // returns a positive value.
    EXPECT_GT(fontPointSize(font), 0);
}

}  // namespace
}  // namespace sorvane::platform

/*
 * Tests the drawing helpers by painting into small ARGB32 images and reading single pixels back.
 * The helpers cover row gradients, three-dimensional edges in four styles, a dotted focus
 * rectangle, embossed pictures, rounded window masks, transparency keyed on the bottom-left pixel
 * and small sign pictures. Most images start filled with a colour that none of the checks expect,
 * so a pixel that keeps it was left untouched.
 */
#include "platform/gui/painting.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace sorvane::platform {
namespace {

// Four distinct colours, so each edge pixel shows which role painted it.
const EdgeColors kColors{QColor(255, 255, 255), QColor(223, 223, 223), QColor(128, 128, 128),
                         QColor(0, 0, 0)};

// The default fill is the untouched marker that the edge test checks inside the rectangle.
QImage blank(int w, int h, QColor fill = QColor(1, 2, 3)) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(fill);
    return image;
}

TEST(Painting, GradientRows) {
    const QColor top(0, 100, 200);
    const QColor bottom(255, 0, 100);
    // Row r of n lies r / (n - 1) of the way from top to bottom. Row 2 of 6 is 2/5 of the way: 255
    // * 0.4 = 102, 100 - 40 = 60, 200 - 40 = 160. A single row gives the top colour without
    // dividing by zero.
    EXPECT_EQ(gradientRowColor(top, bottom, 0, 6), top);
    EXPECT_EQ(gradientRowColor(top, bottom, 5, 6), bottom);
    EXPECT_EQ(gradientRowColor(top, bottom, 2, 6), QColor(102, 60, 160));
    EXPECT_EQ(gradientRowColor(top, bottom, 0, 1), top);

    QImage image = blank(3, 6);
    {
        QPainter painter(&image);
        // Every pixel in a row gets that row's colour, so the first and last columns must match.
        fillRowGradient(painter, QRect(0, 0, 3, 6), top, bottom);
    }
    for (int row = 0; row < 6; ++row) {
        EXPECT_EQ(image.pixelColor(0, row), gradientRowColor(top, bottom, row, 6)) << row;
        EXPECT_EQ(image.pixelColor(2, row), image.pixelColor(0, row)) << row;
    }
}

TEST(Painting, EdgesPickTheirColoursByStyle) {
    struct Case {
        Edge edge;
        QColor outerTopLeft, outerBottomRight, innerTopLeft, innerBottomRight;
    };
    // Each style paints an outer and an inner one-pixel ring, each with a colour for the top and
    // left sides and one for the bottom and right. Raised and Sunken swap the roles, and Bump and
    // Etched mix them.
    const Case cases[] = {
        {Edge::Raised, kColors.light, kColors.darkShadow, kColors.highlight, kColors.shadow},
        {Edge::Sunken, kColors.shadow, kColors.highlight, kColors.darkShadow, kColors.light},
        {Edge::Bump, kColors.light, kColors.darkShadow, kColors.darkShadow, kColors.light},
        {Edge::Etched, kColors.shadow, kColors.highlight, kColors.highlight, kColors.shadow},
    };
    for (const Case& c : cases) {
        QImage image = blank(10, 8);
        {
            QPainter painter(&image);
            drawEdge(painter, QRect(0, 0, 10, 8), c.edge, kColors);
        }
        const int e = static_cast<int>(c.edge);
        // Rows 0 and 7 and columns 0 and 9 form the outer ring; rows 1 and 6 and columns 1 and 8
        // form the inner ring.
        EXPECT_EQ(image.pixelColor(4, 0), c.outerTopLeft) << e;
        EXPECT_EQ(image.pixelColor(0, 4), c.outerTopLeft) << e;
        EXPECT_EQ(image.pixelColor(4, 7), c.outerBottomRight) << e;
        EXPECT_EQ(image.pixelColor(9, 4), c.outerBottomRight) << e;
        EXPECT_EQ(image.pixelColor(4, 1), c.innerTopLeft) << e;
        EXPECT_EQ(image.pixelColor(1, 4), c.innerTopLeft) << e;
        EXPECT_EQ(image.pixelColor(4, 6), c.innerBottomRight) << e;
        EXPECT_EQ(image.pixelColor(8, 4), c.innerBottomRight) << e;
        EXPECT_EQ(image.pixelColor(4, 4), QColor(1, 2, 3)) << e;  // inside untouched
    }
}

TEST(Painting, FocusRectangleIsDotted) {
    QImage image = blank(8, 6, Qt::white);
    {
        QPainter painter(&image);
        // Dots fall on every other pixel along the border, starting at the top-left corner.
        drawFocusRect(painter, QRect(0, 0, 8, 6), Qt::black);
    }
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(image.pixelColor(x, 0), x % 2 == 0 ? QColor(Qt::black) : QColor(Qt::white)) << x;
    EXPECT_EQ(image.pixelColor(3, 3), QColor(Qt::white));
    int dots = 0;
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            dots += image.pixelColor(x, y) == QColor(Qt::black);
    // An 8 x 6 border has 2 * 8 + 2 * 4 = 24 pixels.
    EXPECT_EQ(dots, 12);  // half of the 24 border pixels
}

TEST(Painting, EmbossedPictureHasShadowOverHighlight) {
    QImage picture(4, 4, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    picture.setPixelColor(1, 1, Qt::red);
    picture.setPixelColor(2, 1, Qt::red);
    picture.setPixelColor(3, 3, Qt::blue);  // its highlight falls outside
    // Each opaque pixel becomes the shadow colour, and the pixel one down and one right gets the
    // highlight. So (1,1) and (2,1) light (2,2) and (3,2), while (3,3)'s highlight would fall at
    // (4,4), outside the image.
    const QImage out = embossedImage(picture, Qt::white, Qt::gray);
    EXPECT_EQ(out.size(), picture.size());
    EXPECT_EQ(out.pixelColor(1, 1), QColor(Qt::gray));
    EXPECT_EQ(out.pixelColor(2, 1), QColor(Qt::gray));
    EXPECT_EQ(out.pixelColor(2, 2), QColor(Qt::white));
    EXPECT_EQ(out.pixelColor(3, 2), QColor(Qt::white));
    EXPECT_EQ(out.pixelColor(3, 3), QColor(Qt::gray));
    EXPECT_EQ(out.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(out.pixelColor(1, 2).alpha(), 0);
}

TEST(Painting, RoundedMaskCutsTheCorners) {
    // Every corner pixel and the pixel beside the top-left one are cut, while the middles of all
    // four edges stay in.
    const QRegion mask = roundedMask(QSize(100, 40));
    for (const QPoint corner : {QPoint(0, 0), QPoint(99, 0), QPoint(0, 39), QPoint(99, 39), QPoint(1, 0)})
        EXPECT_FALSE(mask.contains(corner)) << corner.x() << "," << corner.y();
    for (const QPoint inside :
         {QPoint(50, 0), QPoint(0, 20), QPoint(99, 20), QPoint(50, 39), QPoint(5, 5), QPoint(50, 20)})
        EXPECT_TRUE(mask.contains(inside)) << inside.x() << "," << inside.y();
    EXPECT_TRUE(mask.contains(QPoint(0, 5)));  // the cut reaches 5 pixels (half the corner) down
    // An empty size gives an empty region, and a second argument of 0 cuts no corner.
    EXPECT_TRUE(roundedMask(QSize()).isEmpty());
    EXPECT_TRUE(roundedMask(QSize(10, 10), 0).contains(QPoint(0, 0)));
}

TEST(Painting, TransparentByTheBottomLeftPixel) {
    QImage bitmap = blank(3, 3, QColor(255, 0, 255));
    bitmap.setPixelColor(1, 1, Qt::black);
    bitmap.setPixelColor(2, 0, QColor(255, 0, 254));  // near but not equal stays
    // Only pixels that exactly match the bottom-left colour become transparent; (255, 0, 254)
    // keeps its colour, and a null image gives back a null image.
    const QImage out = transparentByBottomLeft(bitmap);
    EXPECT_EQ(out.pixelColor(0, 2).alpha(), 0);
    EXPECT_EQ(out.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(out.pixelColor(1, 1), QColor(Qt::black));
    EXPECT_EQ(out.pixelColor(2, 0), QColor(255, 0, 254));
    EXPECT_TRUE(transparentByBottomLeft(QImage()).isNull());
}

TEST(Painting, SignPictureIsABoxWithItsSign) {
    // A 16 x 16 picture with an opaque box inset by one pixel; plus and minus share the box and
    // differ only inside it.
    const QImage plus = signPicture(QStringLiteral("+")).toImage();
    const QImage minus = signPicture(QStringLiteral("-")).toImage();
    EXPECT_EQ(plus.size(), QSize(16, 16));
    EXPECT_EQ(plus.pixelColor(1, 1), QColor(0x40, 0x40, 0x40));  // the box's corners
    EXPECT_EQ(plus.pixelColor(14, 14), QColor(0x40, 0x40, 0x40));
    EXPECT_EQ(plus.pixelColor(0, 0).alpha(), 0);  // outside the box
    EXPECT_EQ(plus.pixelColor(15, 15).alpha(), 0);
    EXPECT_NE(plus, minus);                                      // the signs differ
    EXPECT_EQ(plus.copy(0, 0, 16, 2), minus.copy(0, 0, 16, 2));  // the boxes do not
}

}  // namespace
}  // namespace sorvane::platform

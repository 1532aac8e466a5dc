// The fit rules as a pure function, and the picture control drawing by them offscreen.

#include "platform/media/picture_view.h"

#include <gtest/gtest.h>

#include <QPixmap>

#include "platform/media/picture_fit.h"
#include "tests/platform/media/test_pictures.h"

namespace sorvane::platform {
namespace {

TEST(PictureFit, RulesOfStretchProportionalAndCenter) {
    const struct {
        QSize picture;
        QSize box;
        PictureFit fit;
        QRect expected;
    } cases[] = {
        // neither: natural size, at the corner or centred (also when larger than the box)
        {{40, 20}, {100, 80}, {false, false, false}, {0, 0, 40, 20}},
        {{40, 20}, {100, 80}, {false, false, true}, {30, 30, 40, 20}},
        {{140, 100}, {100, 80}, {false, false, true}, {-20, -10, 140, 100}},
        // stretch alone fills, whatever the ratio
        {{40, 20}, {100, 80}, {true, false, false}, {0, 0, 100, 80}},
        // proportional alone: a small picture stays, a large one shrinks keeping its ratio
        {{40, 20}, {100, 80}, {false, true, false}, {0, 0, 40, 20}},
        {{200, 100}, {100, 80}, {false, true, false}, {0, 0, 100, 50}},
        {{100, 200}, {100, 80}, {false, true, true}, {30, 0, 40, 80}},
        // both: fit up or down keeping the ratio, wide and tall pictures, and a wide one in a
        // flat box that limits the height
        {{40, 20}, {100, 80}, {true, true, false}, {0, 0, 100, 50}},
        {{20, 40}, {100, 80}, {true, true, true}, {30, 0, 40, 80}},
        {{40, 20}, {100, 30}, {true, true, true}, {20, 0, 60, 30}},
        {{30, 30}, {100, 80}, {true, true, true}, {10, 0, 80, 80}},
        // nothing to divide by
        {{0, 0}, {100, 80}, {true, true, true}, {}},
        {{40, 20}, {0, 80}, {true, true, true}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fitPictureRect(c.picture, c.box, c.fit), c.expected)
            << c.picture.width() << "x" << c.picture.height() << " in " << c.box.width() << "x"
            << c.box.height() << " stretch " << c.fit.stretch << " proportional " << c.fit.proportional
            << " center " << c.fit.center;
}

TEST(PictureView, DrawsThePictureWhereTheRulesPutIt) {
    PictureView view;
    view.resize(100, 80);
    view.setPalette(QPalette(Qt::white));
    view.setPicture(Picture(testing::twoHalves(20, 20, Qt::red, Qt::blue), PictureKind::Png));
    view.SetCenter(true);
    EXPECT_EQ(view.destRect(), QRect(40, 30, 20, 20));
    QImage shot = view.grab().toImage();
    EXPECT_TRUE(testing::near(shot.pixel(45, 40), Qt::red, 0));
    EXPECT_TRUE(testing::near(shot.pixel(55, 40), Qt::blue, 0));
    EXPECT_TRUE(testing::near(shot.pixel(5, 5), Qt::white, 0));

    view.SetStretch(true);
    view.SetProportional(true);
    EXPECT_EQ(view.destRect(), QRect(10, 0, 80, 80));
    shot = view.grab().toImage();
    EXPECT_TRUE(testing::near(shot.pixel(15, 40), Qt::red, 0));
    EXPECT_TRUE(testing::near(shot.pixel(85, 40), Qt::blue, 0));

    view.clear();
    EXPECT_TRUE(view.destRect().isEmpty());
}

TEST(PictureView, TransparentBitmapLosesItsBottomLeftColour) {
    QImage bitmap = testing::twoHalves(4, 2, Qt::green, Qt::red);
    const QImage keyed = withTransparentColor(bitmap);
    EXPECT_EQ(qAlpha(keyed.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(keyed.pixel(3, 1)), 255);

    PictureView view;
    view.setPicture(Picture(bitmap, PictureKind::Bmp));
    EXPECT_EQ(qAlpha(view.currentFrame().pixel(0, 0)), 255);
    view.SetTransparent(true);
    EXPECT_EQ(qAlpha(view.currentFrame().pixel(0, 0)), 0);
    EXPECT_FALSE(view.autoFillBackground());
    // Pictures with their own transparency keep every colour.
    view.setPicture(Picture(bitmap, PictureKind::Png));
    EXPECT_EQ(qAlpha(view.currentFrame().pixel(0, 0)), 255);
}

}  // namespace
}  // namespace sorvane::platform

// The picture loader: JPEG through libjpeg (colour, grey, Adobe CMYK, damaged and truncated data,
// the size limit), the Qt readers by extension, animated GIF, and the two error modes.

#include "platform/media/picture.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QImageWriter>
#include <QMovie>

#include "platform/core/errors.h"
#include "platform/media/jpeg_decoder.h"
#include "tests/platform/media/test_pictures.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"

namespace sorvane::platform {
namespace {

using testing::encodeGif;
using testing::encodeJpeg;
using testing::JpegInk;
using testing::near;
using testing::twoHalves;

const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kGreen(0, 160, 0);

std::string qtEncoded(const QImage& image, const char* format) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format));
    return std::string(data.constData(), static_cast<std::size_t>(data.size()));
}

TEST(PictureKind, ByUpperCasedExtension) {
    const struct {
        const char* name;
        PictureKind kind;
    } cases[] = {
        {"a.jpg", PictureKind::Jpeg},     {"dir.x/b.JPEG", PictureKind::Jpeg},
        {"c.Png", PictureKind::Png},      {"d.bmp", PictureKind::Bmp},
        {"e.GIF", PictureKind::Gif},      {"f.ico", PictureKind::Ico},
        {"g.txt", PictureKind::Unknown},  {"jpg", PictureKind::Unknown},
        {"h.jpg/", PictureKind::Unknown},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pictureKindOf(c.name), c.kind) << c.name;
}

TEST(JpegDecoder, ColourGreyAndAdobeCmykComeOutAsRgb) {
    const QImage source = twoHalves(32, 16, kRed, kBlue);
    const struct {
        JpegInk ink;
        QColor left;
        QColor right;
    } cases[] = {
        {JpegInk::Rgb, kRed, kBlue},
        {JpegInk::Gray, QColor(qGray(kRed.rgb()), qGray(kRed.rgb()), qGray(kRed.rgb())),
         QColor(qGray(kBlue.rgb()), qGray(kBlue.rgb()), qGray(kBlue.rgb()))},
        {JpegInk::AdobeCmyk, kRed, kBlue},
    };
    for (const auto& c : cases) {
        const JpegResult result = decodeJpeg(encodeJpeg(source, c.ink));
        ASSERT_FALSE(result.image.isNull()) << result.error;
        EXPECT_EQ(result.image.size(), QSize(32, 16));
        EXPECT_FALSE(result.damaged);
        EXPECT_TRUE(near(result.image.pixel(4, 8), c.left)) << std::hex << result.image.pixel(4, 8);
        EXPECT_TRUE(near(result.image.pixel(28, 8), c.right)) << std::hex << result.image.pixel(28, 8);
    }
}

TEST(JpegDecoder, TruncatedDataKeepsWhatWasReadButABrokenHeaderGivesNothing) {
    // Red rows on top, then noise, so that most of the file is scan data.
    QImage source(64, 64, QImage::Format_RGB32);
    source.fill(kRed);
    unsigned seed = 1;
    for (int y = 16; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            seed = seed * 1103515245u + 12345u;
            source.setPixel(x, y, seed >> 8 & 0xFFFFFF);
        }
    const std::string full = encodeJpeg(source);
    ASSERT_EQ(jpegHeaderSize(full), QSize(64, 64));

    // Cut inside the scan: the picture keeps its size, the top rows decoded, flagged as damaged.
    const JpegResult cut = decodeJpeg(std::string_view(full).substr(0, full.size() * 2 / 3));
    ASSERT_FALSE(cut.image.isNull()) << cut.error;
    EXPECT_EQ(cut.image.size(), QSize(64, 64));
    EXPECT_TRUE(cut.damaged);
    EXPECT_TRUE(near(cut.image.pixel(4, 2), kRed));

    // Cut inside the header, or no JPEG at all: an empty picture with libjpeg's reason.
    for (const std::string& bad : {full.substr(0, 40), std::string("not a picture at all"), std::string()}) {
        const JpegResult result = decodeJpeg(bad);
        EXPECT_TRUE(result.image.isNull());
        EXPECT_FALSE(result.error.empty());
        EXPECT_EQ(jpegHeaderSize(bad), QSize(0, 0));
    }
}

TEST(JpegDecoder, RefusesAPictureAboveTheLimitBeforeDecoding) {
    const std::string big = encodeJpeg(QImage(600, 600, QImage::Format_RGB32), JpegInk::Gray);
    const JpegResult refused = decodeJpeg(big, JpegLimits{1});  // 600 x 600 x 4 > 1 MB
    EXPECT_TRUE(refused.image.isNull());
    EXPECT_NE(refused.error.find("limit"), std::string::npos);
    EXPECT_EQ(decodeJpeg(big, JpegLimits{2}).image.size(), QSize(600, 600));
}

// Bytes read as a GIF whose header tells no size, and whose one frame decodes beyond 16 MB:
// the limit binds the decoding too (found by the picture fuzz target).
TEST(LoadPicture, TheAllocationLimitBindsWhatOnlyDecodingTells) {
    const std::string bytes(
        "\xbd\xb6\xff\xff\xff\xde\x06\xfb\x00\x00\x00\x00\x00\x2c\x00\xbd\x4c\x00\x00\x00"
        "\x00\x00\x00\x00\x29\x00\x96\xe8\xad\x02\x00\x3b",
        32);
    PictureOptions options;
    options.allocationLimitMb = 16;
    const Picture picture = loadPictureData(bytes, PictureKind::Gif, options);
    EXPECT_LE(picture.image().sizeInBytes(), qsizetype(16) << 20);  // 64262 x 76 x 4 without the limit
}

TEST(LoadPicture, EachKindThroughItsReaderAndEmptyWhenUnreadable) {
    sorvane::testing::TempDir dir;
    const QImage source = twoHalves(16, 16, kRed, kBlue);
    const struct {
        const char* name;
        std::string bytes;
        QSize size;
    } cases[] = {
        {"a.jpg", encodeJpeg(source), QSize(16, 16)},
        {"b.JPEG", encodeJpeg(source), QSize(16, 16)},
        {"c.png", qtEncoded(source, "PNG"), QSize(16, 16)},
        {"d.BMP", qtEncoded(source, "BMP"), QSize(16, 16)},
        {"e.ico", qtEncoded(source, "ICO"), QSize(16, 16)},
        {"f.gif", encodeGif(2, 2, {kRed, kBlue}, {{0, 1, 1, 0}}), QSize(2, 2)},
        // A PNG named .jpg is no JPEG; a JPEG named .png no PNG; text is no picture.
        {"g.jpg", qtEncoded(source, "PNG"), QSize(0, 0)},
        {"h.png", encodeJpeg(source), QSize(0, 0)},
        {"i.bmp", "BM this is not a bitmap", QSize(0, 0)},
        {"j.gif", "GIF89a", QSize(0, 0)},
        {"k.txt", qtEncoded(source, "PNG"), QSize(0, 0)},
        {"l.png", "", QSize(0, 0)},
    };
    for (const auto& c : cases) {
        const Picture picture = loadPicture(dir.write(c.name, c.bytes));
        EXPECT_EQ(picture.size(), c.size) << c.name;
        EXPECT_EQ(picture.isEmpty(), c.size.isEmpty()) << c.name;
        if (!picture.isEmpty()) {
            EXPECT_TRUE(near(picture.image().pixel(0, 0), kRed)) << c.name;
            EXPECT_TRUE(near(picture.image().pixel(1, 0), c.size.width() == 2 ? kBlue : kRed)) << c.name;
        }
    }
    EXPECT_TRUE(loadPicture(dir.file("missing.jpg")).isEmpty());
    EXPECT_TRUE(loadPicture(dir.path()).isEmpty());  // a folder
}

TEST(LoadPicture, TheThrowingFormRaisesTheClassLibrarysErrors) {
    sorvane::testing::TempDir dir;
    try {
        (void)loadPictureOrThrow(dir.write("a.txt", "x"));
        FAIL() << "no error";
    } catch (const PictureError& e) {
        EXPECT_EQ(e.message(), "Unknown picture file extension (.txt)");
    }
    EXPECT_THROW((void)loadPictureOrThrow(dir.file("missing.png")), IoError);
    EXPECT_THROW((void)loadPictureOrThrow(dir.write("bad.jpg", "not a picture")), PictureError);
    EXPECT_EQ(loadPictureOrThrow(dir.write("good.jpg", encodeJpeg(twoHalves(8, 4, kRed, kRed)))).size(),
              QSize(8, 4));
}

TEST(LoadPicture, AnimatedGifOnItsBackgroundLoopsForEverUnlessAsked) {
    sorvane::testing::TempDir dir;
    // Two frames, index 3 transparent: the first frame's transparent half shows the background.
    const std::string frames =
        encodeGif(2, 2, {kRed, kBlue, kGreen}, {{0, 3, 0, 3}, {1, 1, 1, 1}}, 3, /*loop=*/false, /*delay=*/1);
    const std::string path = dir.write("anim.gif", frames);

    PictureOptions options;
    options.background = kGreen;
    Picture looping = loadPicture(path, options);
    ASSERT_TRUE(looping.isAnimated());
    EXPECT_EQ(looping.size(), QSize(2, 2));
    EXPECT_EQ(looping.movie()->frameCount(), 2);
    EXPECT_TRUE(near(looping.image().pixel(0, 0), kRed));
    EXPECT_TRUE(near(looping.image().pixel(1, 0), kGreen));

    options.loopForever = false;
    Picture once = loadPicture(path, options);
    ASSERT_TRUE(once.isAnimated());

    int loopingFrames = 0;
    QObject::connect(looping.movie(), &QMovie::frameChanged, [&] { ++loopingFrames; });
    looping.movie()->start();
    once.movie()->start();
    // Waits for what the movies do, never for a time: the single run ends, and the looping one
    // comes round to a frame it showed before (or stops as well, a fault).
    const int frameCount = looping.movie()->frameCount();
    ASSERT_TRUE(sorvane::testing::waitUntil(
        [&] {
            return once.movie()->state() == QMovie::NotRunning &&
                   (loopingFrames > frameCount || looping.movie()->state() != QMovie::Running);
        },
        "the single run to end and the looping one to come round or stop"));
    EXPECT_EQ(looping.movie()->state(), QMovie::Running);
    EXPECT_GT(loopingFrames, frameCount);

    // One frame is a still picture; moving keeps the animation with its picture.
    EXPECT_FALSE(loadPicture(dir.write("still.gif", encodeGif(2, 2, {kRed}, {{0, 0, 0, 0}}))).isAnimated());
    Picture moved = std::move(looping);
    EXPECT_TRUE(moved.isAnimated());
    EXPECT_TRUE(looping.isEmpty());  // NOLINT(bugprone-use-after-move): moved-from state is defined
}

}  // namespace
}  // namespace sorvane::platform

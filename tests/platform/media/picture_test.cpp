// The picture loader: JPEG through libjpeg (colour, grey, Adobe CMYK, damaged and truncated data,
// the size limit), the Qt readers by extension, animated GIF, and the two error modes with the
// messages of the throwing one.

#include "platform/media/picture.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QImageWriter>
#include <QMovie>

#include "platform/app/startup.h"
#include "platform/core/cp932.h"
#include "platform/core/errors.h"
#include "platform/core/library_text.h"
#include "platform/core/notice.h"
#include "platform/media/jpeg_decoder.h"
#include "tests/platform/media/test_pictures.h"
#include "tests/support/child_process.h"
#include "tests/support/japanese_text.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"

namespace sorvane::platform {
namespace {

using testing::encodeGif;
using testing::encodeJpeg;
using testing::encodeWithQt;
using testing::JpegInk;
using testing::near;
using testing::twoHalves;

const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kGreen(0, 160, 0);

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
    EXPECT_TRUE(refused.tooLarge);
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
        {"c.png", encodeWithQt(source, "PNG"), QSize(16, 16)},
        {"d.BMP", encodeWithQt(source, "BMP"), QSize(16, 16)},
        {"e.ico", encodeWithQt(source, "ICO"), QSize(16, 16)},
        {"f.gif", encodeGif(2, 2, {kRed, kBlue}, {{0, 1, 1, 0}}), QSize(2, 2)},
        // A PNG named .jpg is no JPEG; a JPEG named .png no PNG; text is no picture.
        {"g.jpg", encodeWithQt(source, "PNG"), QSize(0, 0)},
        {"h.png", encodeJpeg(source), QSize(0, 0)},
        {"i.bmp", "BM this is not a bitmap", QSize(0, 0)},
        {"j.gif", "GIF89a", QSize(0, 0)},
        {"k.txt", encodeWithQt(source, "PNG"), QSize(0, 0)},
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

// Every way a picture file can fail, as the throwing form reports it: the picture named with its
// path and the reason in Japanese, read back from code page 932 as the screen reads it; the
// reader's own words (Qt's in Japanese once its translation is loaded) are the detail, which
// reaches the trace as the reader said it.
TEST(LoadPicture, TheThrowingFormNamesThePictureAndTheReasonInJapanese) {
    ASSERT_TRUE(loadJapaneseTranslation(*QCoreApplication::instance()));
    sorvane::testing::TempDir dir;
    const auto at = [&](const char* name) { return dir.file(std::string("写真/") + name); };
    const std::string png = encodeWithQt(testing::gradient64(), "PNG");
    ASSERT_GT(png.size(), 200u);
    const std::string big = encodeJpeg(QImage(600, 600, QImage::Format_RGB32), JpegInk::Gray);
    const struct {
        const char* name;
        std::string bytes;  // written unless the case is a missing file
        bool write;
        bool ioError;
        const char* reason;
    } cases[] = {
        {"表.txt", png, true, false, "画像として扱えない拡張子です（.txt）。"},
        {"noise.jpg", "~X\x01\x02 random bytes", true, false,
         "画像のデータが壊れているか、拡張子の形式の画像ではありません。"},
        {"cut.png", png.substr(0, 200), true, false,
         "画像のデータが壊れているか、拡張子の形式の画像ではありません。"},
        {"bad.gif", "GIF89a\x10\x00\x10\x00 no frame", true, false,
         "画像のデータが壊れているか、拡張子の形式の画像ではありません。"},
        {"empty.bmp", "", true, false, "ファイルが空です。"},
        {"big.jpg", big, true, false, "画像が大きすぎます（上限 1 MB）。"},
        {"missing.jpg", "", false, true, "見つかりません。"},
        {"larger than the limit.bmp", std::string(2 << 20, 'B'), true, true,
         "ファイルが大きすぎます（上限 1048576 バイト）。"},
    };
    PictureOptions options;
    options.allocationLimitMb = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = fromUtf8(at(c.name));
        if (c.write) dir.write(std::string("写真/") + c.name, c.bytes);
        try {
            (void)loadPictureOrThrow(path, options);
            ADD_FAILURE() << "no error";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(dynamic_cast<const IoError*>(&e) != nullptr, c.ioError);
            EXPECT_EQ(dynamic_cast<const PictureError*>(&e) != nullptr, !c.ioError);
            EXPECT_EQ(e.message(),
                      ansi("画像ファイル「") + path + ansi("」を読み込めません。") + "\r\n" + ansi(c.reason));
            EXPECT_TRUE(sorvane::testing::readsAsJapaneseNaming(e.message(), path));
            EXPECT_EQ(toQString(libraryText(e)), QString::fromUtf8(e.what()));
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromUtf8(at(c.name).c_str())));
        }
    }
    EXPECT_EQ(loadPictureOrThrow(dir.write("good.jpg", encodeJpeg(twoHalves(8, 4, kRed, kRed)))).size(),
              QSize(8, 4));
}

// Qt's PNG reader tells libpng's complaint ("libpng error: ...") through Qt's messages, which go
// to standard error unless caught: they go to the trace and the error's detail instead. In a
// child, whose standard error is a file the test reads.
TEST(LoadPicture, TheReadersOwnWordsGoToTheTraceAndNotToStandardError) {
    sorvane::testing::TempDir dir;
    const std::string path =
        fromUtf8(dir.write("cut.png", encodeWithQt(testing::gradient64(), "PNG").substr(0, 200)));
    const std::string errors = dir.file("stderr");
    EXPECT_TRUE(sorvane::testing::runInChild("the reader", [&] {
        std::vector<std::string> traced;
        setDetailSink([&](const std::string& text) { traced.push_back(text); });
        const int file = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(file, 0);
        ASSERT_EQ(::dup2(file, STDERR_FILENO), STDERR_FILENO);
        EXPECT_TRUE(loadPicture(path).isEmpty());
        std::string words;
        try {
            (void)loadPictureOrThrow(path);
        } catch (const PictureError& e) {
            words = e.what();
        }
        std::fflush(stderr);
        EXPECT_EQ(sorvane::testing::readFile(errors), "");
        EXPECT_NE(words.find("libpng error"), std::string::npos) << words;
        // Each read said it, and nothing but the reader's words went to the trace.
        ASSERT_GE(traced.size(), 2u);
        for (const std::string& line : traced)
            EXPECT_EQ(line.rfind("libpng ", 0), 0u) << line;
        // Other messages of Qt go on as before.
        qWarning("not the reader's");
        std::fflush(stderr);
        EXPECT_NE(sorvane::testing::readFile(errors).find("not the reader's"), std::string::npos);
        setDetailSink({});
    }));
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

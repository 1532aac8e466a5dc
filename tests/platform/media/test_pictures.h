#pragma once
// Small pictures made by the tests themselves.

#include <QColor>
#include <QImage>
#include <string>
#include <vector>

namespace sorvane::platform::testing {

enum class JpegInk { Rgb, Gray, AdobeCmyk };

// A JPEG of `image` written with libjpeg (quality 95). AdobeCmyk writes the inverted CMYK of
// Adobe's files (with the Adobe marker).
std::string encodeJpeg(const QImage& image, JpegInk ink = JpegInk::Rgb);

// A GIF89a of equal-sized frames over a palette of at most four colours. Each frame is a list of
// palette indexes, row by row. `transparentIndex` < 0: none. `loop`: add the looping extension
// (for ever). `delay` in hundredths of a second.
std::string encodeGif(int width, int height, const std::vector<QColor>& palette,
                      const std::vector<std::vector<int>>& frames, int transparentIndex = -1,
                      bool loop = true, int delay = 1);

// `image` in a format Qt writes ("PNG", "BMP").
std::string encodeWithQt(const QImage& image, const char* format);

// A picture of 64 x 64 pixels that no two rows repeat, so its PNG is several kilobytes.
QImage gradient64();

// An image of two halves: left `left`, right `right`.
QImage twoHalves(int width, int height, const QColor& left, const QColor& right);

// Whether two colours differ by at most `tolerance` in each channel.
bool near(QRgb a, const QColor& b, int tolerance = 24);

}  // namespace sorvane::platform::testing

/*
 * Builds small test pictures in memory: JPEGs through libjpeg's compressor in RGB, grey or
 * Adobe-style CMYK, GIF89a files written byte by byte around a tiny LZW encoder, other formats
 * through Qt's writers, two synthetic images, and a per-channel colour comparison. The functions
 * share no state. encodeGif calls put16 for every little-endian field and lzwData for each frame's
 * image data. The minimum code size of 2 that it writes is what lzwData's clear code 4 and end
 * code 5 assume.
 */
#include "tests/platform/media/test_pictures.h"

#include <jpeglib.h>

#include <QBuffer>

#include <cstdio>
#include <cstdlib>

namespace sorvane::platform::testing {

std::string encodeJpeg(const QImage& source, JpegInk ink) {
    // Converting to RGB32 lets every scanline be read as QRgb values, whatever the source format
    // was.
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    // libjpeg allocates and grows the output buffer itself; at the end it is copied into the
    // returned string and then released with std::free.
    jpeg_mem_dest(&cinfo, &out, &outSize);
    cinfo.image_width = static_cast<JDIMENSION>(image.width());
    cinfo.image_height = static_cast<JDIMENSION>(image.height());
    cinfo.input_components = ink == JpegInk::Rgb ? 3 : ink == JpegInk::Gray ? 1 : 4;
    // The input colour space has to be set before jpeg_set_defaults, which chooses its defaults
    // from it.
    cinfo.in_color_space = ink == JpegInk::Rgb ? JCS_RGB : ink == JpegInk::Gray ? JCS_GRAYSCALE : JCS_CMYK;
    jpeg_set_defaults(&cinfo);
    if (ink == JpegInk::AdobeCmyk) jpeg_set_colorspace(&cinfo, JCS_CMYK);  // writes the Adobe marker
    jpeg_set_quality(&cinfo, 95, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // One row of samples is reused for every scanline, sized width times 3, 1 or 4 bytes: for
    // example 32 x 3 = 96 bytes for a 32-pixel RGB row.
    std::vector<JSAMPLE> row(static_cast<std::size_t>(image.width() * cinfo.input_components));
    while (cinfo.next_scanline < cinfo.image_height) {
        const auto* in =
            reinterpret_cast<const QRgb*>(image.constScanLine(static_cast<int>(cinfo.next_scanline)));
        for (int x = 0; x < image.width(); ++x) {
            const int r = qRed(in[x]), g = qGreen(in[x]), b = qBlue(in[x]);
            JSAMPLE* p = row.data() + x * cinfo.input_components;
            if (ink == JpegInk::Rgb) {
                p[0] = static_cast<JSAMPLE>(r);
                p[1] = static_cast<JSAMPLE>(g);
                p[2] = static_cast<JSAMPLE>(b);
            } else if (ink == JpegInk::Gray) {
                p[0] = static_cast<JSAMPLE>(qGray(in[x]));
            } else {
                // Adobe's inverted inks (stored = 255 - ink) with no black: cyan = 255 - red
                // is stored as red, and so on; black 0 is stored as 255.
                p[0] = static_cast<JSAMPLE>(r);
                p[1] = static_cast<JSAMPLE>(g);
                p[2] = static_cast<JSAMPLE>(b);
                p[3] = 255;
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::string bytes(reinterpret_cast<const char*>(out), outSize);
    std::free(out);
    return bytes;
}

namespace {

// LZW codes of three bits, a clear code before every two pixels so the code size never grows.
std::string lzwData(const std::vector<int>& pixels) {
    // With a minimum code size of 2, codes 0 to 3 are the palette, 4 clears and 5 ends. A clear
    // every two pixels lets at most one table entry (6) be added, so every code fits in three
    // bits.
    constexpr int kClear = 4, kEnd = 5, kBits = 3;
    std::vector<int> codes;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        if (i % 2 == 0) codes.push_back(kClear);
        codes.push_back(pixels[i]);
    }
    codes.push_back(kEnd);
    std::string bytes;
    unsigned buffer = 0;
    int used = 0;
    for (int code : codes) {
        // Codes are packed least significant bit first. Pixels {0, 1, 1, 0} give codes 4, 0, 1, 4,
        // 1, 0, 5, which is 21 bits: two full bytes here, and a third from the leftover bits.
        buffer |= static_cast<unsigned>(code) << used;
        used += kBits;
        while (used >= 8) {
            bytes += static_cast<char>(buffer & 0xFF);
            buffer >>= 8;
            used -= 8;
        }
    }
    // Flushes the last partial byte; its unused high bits stay zero.
    if (used > 0) bytes += static_cast<char>(buffer & 0xFF);
    std::string blocks;
    // The image data is split into sub-blocks of at most 255 bytes, each prefixed with its length,
    // and the empty sub-block appended at the end terminates the data.
    for (std::size_t at = 0; at < bytes.size(); at += 255) {
        const std::string part = bytes.substr(at, 255);
        blocks += static_cast<char>(part.size());
        blocks += part;
    }
    return blocks + '\0';
}

// Writes a 16-bit value little-endian: 300 becomes 0x2C, then 0x01.
void put16(std::string& s, int v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}

}  // namespace

std::string encodeGif(int width, int height, const std::vector<QColor>& palette,
                      const std::vector<std::vector<int>>& frames, int transparentIndex, bool loop,
                      int delay) {
    std::string gif = "GIF89a";
    put16(gif, width);
    put16(gif, height);
    gif += static_cast<char>(0x80 | 0x01);  // global table of 4 entries
    gif += '\0';                            // background index
    gif += '\0';                            // aspect
    // Exactly four colours are always written. Missing palette entries are padded with black, and
    // entries past the fourth are ignored.
    for (int i = 0; i < 4; ++i) {
        const QColor c =
            i < static_cast<int>(palette.size()) ? palette[static_cast<std::size_t>(i)] : QColor(Qt::black);
        gif += static_cast<char>(c.red());
        gif += static_cast<char>(c.green());
        gif += static_cast<char>(c.blue());
    }
    if (loop) {
        gif += "\x21\xFF\x0B";
        gif += "NETSCAPE2.0";
        gif += std::string("\x03\x01\x00\x00\x00", 5);
    }
    for (const std::vector<int>& frame : frames) {
        gif += "\x21\xF9\x04";
        gif += static_cast<char>((1 << 2) | (transparentIndex >= 0 ? 1 : 0));  // keep the frame
        put16(gif, delay);
        // The extension has a fixed size, so an index byte is written even without transparency;
        // zero fills it then.
        gif += static_cast<char>(transparentIndex >= 0 ? transparentIndex : 0);
        gif += '\0';
        // The image descriptor covers the whole screen from 0,0 and has no local colour table, so
        // every frame uses the global four-colour palette.
        gif += '\x2C';
        put16(gif, 0);
        put16(gif, 0);
        put16(gif, width);
        put16(gif, height);
        gif += '\0';
        gif += '\x02';  // minimum code size
        gif += lzwData(frame);
    }
    gif += '\x3B';
    return gif;
}

std::string encodeWithQt(const QImage& image, const char* format) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    // Returns an empty string when Qt cannot write the format, so callers get no bytes rather than
    // an error.
    if (!image.save(&buffer, format)) return {};
    return std::string(data.constData(), static_cast<std::size_t>(data.size()));
}

QImage gradient64() {
    QImage image(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            image.setPixel(x, y, qRgb(x * 4, y * 4, (x * y) & 0xFF));
    return image;
}

QImage twoHalves(int width, int height, const QColor& left, const QColor& right) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, (x < width / 2 ? left : right).rgb());
    return image;
}

bool near(QRgb a, const QColor& b, int tolerance) {
    // Alpha is not compared, so a transparent pixel matches an opaque colour with the same RGB.
    return std::abs(qRed(a) - b.red()) <= tolerance && std::abs(qGreen(a) - b.green()) <= tolerance &&
           std::abs(qBlue(a) - b.blue()) <= tolerance;
}

}  // namespace sorvane::platform::testing

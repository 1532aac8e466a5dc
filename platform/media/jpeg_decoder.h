#pragma once
// JPEG decoding with libjpeg, called directly: RGB output at full scale, the accurate integer
// transform, fancy upsampling and block smoothing on; grey-scale pictures come out as RGB and
// CMYK (also Adobe's inverted CMYK and YCCK) is converted to RGB here.

#include <QImage>
#include <cstdint>
#include <string>
#include <string_view>

namespace sorvane::platform {

struct JpegLimits {
    // Largest picture accepted, in megabytes of decoded 32-bit pixels (the header is read first,
    // nothing is allocated for a larger one).
    int allocationLimitMb = 256;
};

struct JpegResult {
    QImage image;       // Format_RGB32; null when the data is no readable JPEG
    std::string error;  // libjpeg's message (or ours) when `image` is null
    // The header announced a picture larger than the limit: nothing was decoded.
    bool tooLarge = false;
    // The data ended early or held damaged segments: libjpeg warned and filled the rest.
    bool damaged = false;
};

JpegResult decodeJpeg(std::string_view bytes, const JpegLimits& limits = {});

// The size a header announces, without decoding; (0, 0) when there is no readable header.
QSize jpegHeaderSize(std::string_view bytes);

}  // namespace sorvane::platform

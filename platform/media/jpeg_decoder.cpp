#include "platform/media/jpeg_decoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

namespace sorvane::platform {

namespace {

// libjpeg reports a fatal error through error_exit, which must not return: it jumps back to the
// decoder's set-up point. Nothing with a destructor lives between that point and the library.
struct ErrorManager {
    jpeg_error_mgr pub{};
    std::jmp_buf jump{};
    char message[JMSG_LENGTH_MAX]{};
};

extern "C" void onJpegError(j_common_ptr cinfo) {
    auto* manager = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, manager->message);
    std::longjmp(manager->jump, 1);
}

// Warnings (level < 0: data ended early, damaged segments) are counted in num_warnings, as the
// library's own handler does; nothing is printed.
extern "C" void onJpegMessage(j_common_ptr cinfo, int level) {
    if (level < 0) ++cinfo->err->num_warnings;
}

void setUpErrors(jpeg_decompress_struct& cinfo, ErrorManager& manager) {
    cinfo.err = jpeg_std_error(&manager.pub);
    manager.pub.error_exit = onJpegError;
    manager.pub.emit_message = onJpegMessage;
}

void setSource(jpeg_decompress_struct& cinfo, std::string_view bytes) {
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
}

bool isCmyk(const jpeg_decompress_struct& cinfo) {
    return cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
}

// One CMYK pixel as RGB. Adobe's files store the inks inverted (0 = full ink), which is what a
// file with the Adobe marker holds; others store them plainly.
QRgb cmykToRgb(const JSAMPLE* p, bool inverted) {
    int c = p[0], m = p[1], y = p[2], k = p[3];
    if (!inverted) {
        c = 255 - c;
        m = 255 - m;
        y = 255 - y;
        k = 255 - k;
    }
    return qRgb(c * k / 255, m * k / 255, y * k / 255);
}

// The decoding itself. `result` is the only object with a destructor that the jump may pass over
// the library calls to; it is declared by the caller, so it stays valid after a jump.
void decodeInto(std::string_view bytes, const JpegLimits& limits, JpegResult* result) {
    jpeg_decompress_struct cinfo{};
    ErrorManager manager;
    setUpErrors(cinfo, manager);
    if (setjmp(manager.jump)) {
        jpeg_destroy_decompress(&cinfo);
        result->image = QImage();
        result->error = manager.message;
        return;
    }
    jpeg_create_decompress(&cinfo);
    setSource(cinfo, bytes);
    jpeg_read_header(&cinfo, TRUE);

    const std::uint64_t pixels = std::uint64_t{cinfo.image_width} * cinfo.image_height;
    const std::uint64_t limit = std::uint64_t(limits.allocationLimitMb > 0 ? limits.allocationLimitMb : 0)
                                << 20;
    if (pixels == 0 || pixels * 4 > limit) {
        jpeg_destroy_decompress(&cinfo);
        result->tooLarge = pixels != 0;
        result->error =
            pixels == 0 ? "JPEG picture without pixels" : "JPEG picture larger than the allocation limit";
        return;
    }

    const bool cmyk = isCmyk(cinfo);
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    cinfo.scale_num = 1;
    cinfo.scale_denom = 1;
    cinfo.dct_method = JDCT_ISLOW;
    cinfo.do_fancy_upsampling = TRUE;
    cinfo.do_block_smoothing = TRUE;
    cinfo.quantize_colors = FALSE;
    jpeg_start_decompress(&cinfo);

    const int width = static_cast<int>(cinfo.output_width);
    const int height = static_cast<int>(cinfo.output_height);
    const int components = cinfo.output_components;
    result->image = QImage(width, height, QImage::Format_RGB32);
    if (result->image.isNull() || (components != 3 && components != 4)) {
        jpeg_destroy_decompress(&cinfo);
        result->image = QImage();
        result->error = "JPEG picture could not be allocated";
        return;
    }
    JSAMPARRAY row = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                                cinfo.output_width * static_cast<JDIMENSION>(components), 1);
    const bool inverted = cinfo.saw_Adobe_marker != 0;
    while (cinfo.output_scanline < cinfo.output_height) {
        const int y = static_cast<int>(cinfo.output_scanline);
        if (jpeg_read_scanlines(&cinfo, row, 1) != 1) break;
        auto* out = reinterpret_cast<QRgb*>(result->image.scanLine(y));
        const JSAMPLE* in = row[0];
        for (int x = 0; x < width; ++x, in += components)
            out[x] = components == 4 ? cmykToRgb(in, inverted) : qRgb(in[0], in[1], in[2]);
    }
    jpeg_finish_decompress(&cinfo);
    result->damaged = cinfo.err->num_warnings > 0;
    jpeg_destroy_decompress(&cinfo);
}

void readHeader(std::string_view bytes, QSize* size) {
    jpeg_decompress_struct cinfo{};
    ErrorManager manager;
    setUpErrors(cinfo, manager);
    if (setjmp(manager.jump)) {
        jpeg_destroy_decompress(&cinfo);
        *size = QSize(0, 0);
        return;
    }
    jpeg_create_decompress(&cinfo);
    setSource(cinfo, bytes);
    jpeg_read_header(&cinfo, TRUE);
    *size = QSize(static_cast<int>(cinfo.image_width), static_cast<int>(cinfo.image_height));
    jpeg_destroy_decompress(&cinfo);
}

}  // namespace

JpegResult decodeJpeg(std::string_view bytes, const JpegLimits& limits) {
    JpegResult result;
    if (bytes.empty()) {
        result.error = "Empty JPEG data";
        return result;
    }
    decodeInto(bytes, limits, &result);
    return result;
}

QSize jpegHeaderSize(std::string_view bytes) {
    QSize size(0, 0);
    if (!bytes.empty()) readHeader(bytes, &size);
    return size;
}

}  // namespace sorvane::platform

// Picture loading on arbitrary bytes: the first byte picks the kind (JPEG, PNG, BMP, GIF, icon),
// the rest is the file. Invariants: a picture that loads has a size within the allocation limit
// and an image of that size and no failure; one that does not load is empty and says why;
// nothing throws.

#include <QGuiApplication>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/media/picture.h"

namespace sp = sorvane::platform;

namespace {

constexpr int kLimitMb = 16;

}  // namespace

FUZZ_OFFSCREEN_QT(QGuiApplication)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static constexpr sp::PictureKind kKinds[] = {sp::PictureKind::Jpeg, sp::PictureKind::Png,
                                                 sp::PictureKind::Bmp, sp::PictureKind::Gif,
                                                 sp::PictureKind::Ico};
    const sp::PictureKind kind = kKinds[data[0] % 5];
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    sp::PictureOptions options;
    options.allocationLimitMb = kLimitMb;
    sp::PictureFailure failure;
    const sp::Picture picture = sp::loadPictureData(bytes, kind, options, &failure);
    if (picture.isEmpty()) {
        FUZZ_CHECK(picture.width() == 0 && picture.height() == 0);
        FUZZ_CHECK(failure.problem != sp::PictureProblem::None);
        return 0;
    }
    FUZZ_CHECK(failure.problem == sp::PictureProblem::None);
    FUZZ_CHECK(picture.width() > 0 && picture.height() > 0);
    // The decoded data stays within the limit (no background is asked, so a GIF frame stays as
    // it was decoded).
    FUZZ_CHECK(static_cast<std::uint64_t>(picture.image().sizeInBytes()) <= (std::uint64_t(kLimitMb) << 20));
    FUZZ_CHECK(picture.image().size() == picture.size());
    if (picture.isAnimated()) FUZZ_CHECK(picture.movie() != nullptr && kind == sp::PictureKind::Gif);
    return 0;
}

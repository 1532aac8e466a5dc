#pragma once
// Pictures as the programs load them: one loader chosen by the upper-cased file extension.
//   ".JPG", ".JPEG"  libjpeg (jpeg_decoder.h)
//   ".PNG", ".BMP"   Qt's image readers with an allocation limit
//   ".GIF"           QMovie: animated, on a background colour, looping
//   ".ICO"           Qt's icon reader (the largest image of the file)
// An unreadable picture is an empty picture (0 x 0), never an exception; loadPictureOrThrow
// raises an error instead, for callers that report it: its message names the file and gives the
// reason in Japanese (platform/fs/error_reason.h), the decoder's own words are its detail, for the
// trace only.

#include <QColor>
#include <QImage>
#include <QSize>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/errors.h"

class QBuffer;
class QMovie;

namespace sorvane::platform {

enum class PictureKind { Unknown, Jpeg, Png, Bmp, Gif, Ico };

// The kind of a file name by its extension, compared upper-cased (code page 932 name).
PictureKind pictureKindOf(std::string_view fileName) noexcept;

struct PictureOptions {
    // Background of an animated GIF where its frames are transparent; invalid keeps transparency.
    QColor background;
    // Whether an animation starts again at its end for ever (else the file's own loop count).
    bool loopForever = true;
    // Largest decoded picture in megabytes (JPEG header check, Qt readers' allocation limit).
    int allocationLimitMb = 256;
};

// Why bytes gave no picture.
enum class PictureProblem {
    None,
    Empty,        // no bytes at all
    UnknownKind,  // no reader for the kind (the extension)
    TooLarge,     // the picture would be larger than the allocation limit
    BadData,      // the reader could not decode it
};

struct PictureFailure {
    PictureProblem problem = PictureProblem::None;
    std::string detail;  // the reader's own words (UTF-8, English or Qt's translation): trace only
};

// A loaded picture: a still image, or an animation with its first frame as the image.
class Picture final {
public:
    Picture();
    explicit Picture(QImage image, PictureKind kind = PictureKind::Unknown);
    ~Picture();
    Picture(Picture&&) noexcept;
    Picture& operator=(Picture&&) noexcept;
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    bool isEmpty() const noexcept { return image_.isNull(); }
    QSize size() const noexcept { return isEmpty() ? QSize(0, 0) : image_.size(); }
    int width() const noexcept { return size().width(); }
    int height() const noexcept { return size().height(); }
    PictureKind kind() const noexcept { return kind_; }

    // The still picture, or the first frame of an animation.
    const QImage& image() const noexcept { return image_; }
    // The animation of a GIF with more than one frame (nullptr otherwise). It has not started.
    QMovie* movie() const noexcept { return movie_.get(); }
    bool isAnimated() const noexcept { return movie_ != nullptr; }
    // The JPEG data ended early or was damaged; what could be read is shown.
    bool isDamaged() const noexcept { return damaged_; }

private:
    friend Picture loadPictureData(std::string_view bytes, PictureKind kind, const PictureOptions& options,
                                   PictureFailure* failure);

    QImage image_;
    PictureKind kind_ = PictureKind::Unknown;
    bool damaged_ = false;
    std::unique_ptr<QBuffer> buffer_;  // the GIF data the movie reads; outlives the movie
    std::unique_ptr<QMovie> movie_;
};

// A picture that cannot be read (unknown extension, data the reader cannot decode): message() is
// "画像ファイル「path」を読み込めません。" and the reason; what() the reader's words.
class PictureError final : public ComponentError {
public:
    using ComponentError::ComponentError;
};

// The error for `failure` of the picture file `cp932Path`.
PictureError pictureError(std::string_view cp932Path, const PictureFailure& failure,
                          const PictureOptions& options = {});

// Decodes `bytes` as a picture of `kind`. An empty picture when they cannot be read, with why in
// `failure` when given.
Picture loadPictureData(std::string_view bytes, PictureKind kind, const PictureOptions& options = {},
                        PictureFailure* failure = nullptr);

// Reads the file (code page 932 path) and decodes it by its extension. Never throws: a missing
// or unreadable file, or an unknown extension, gives an empty picture.
Picture loadPicture(const std::string& fileName, const PictureOptions& options = {});

// The same, raising IoError for a file that cannot be read (or is larger than the allocation limit)
// and PictureError for an unknown extension or data the reader cannot decode; both name the file
// as a picture (Failure::LoadPicture).
Picture loadPictureOrThrow(const std::string& fileName, const PictureOptions& options = {});

}  // namespace sorvane::platform

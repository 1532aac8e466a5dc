#include "platform/media/picture.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <QBuffer>
#include <QImageReader>
#include <QMovie>
#include <QPainter>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <vector>

#include "platform/core/library_text.h"
#include "platform/core/notice.h"
#include "platform/core/pascal.h"
#include "platform/fs/error_reason.h"
#include "platform/fs/files.h"
#include "platform/media/jpeg_decoder.h"

namespace sorvane::platform {

namespace {

constexpr const char* kUnknownKindWords = "Unknown picture file extension";

QByteArray qtFormat(PictureKind kind) {
    switch (kind) {
        case PictureKind::Png:
            return QByteArrayLiteral("png");
        case PictureKind::Bmp:
            return QByteArrayLiteral("bmp");
        case PictureKind::Gif:
            return QByteArrayLiteral("gif");
        case PictureKind::Ico:
            return QByteArrayLiteral("ico");
        default:
            return {};
    }
}

bool fitsLimit(QSize size, int allocationLimitMb) {
    if (!size.isValid()) return true;  // unknown before reading: Qt's own allocation limit applies
    const std::uint64_t bytes = std::uint64_t(size.width()) * std::uint64_t(size.height()) * 4;
    return allocationLimitMb > 0 && bytes <= (std::uint64_t(allocationLimitMb) << 20);
}

void fail(PictureFailure* failure, PictureProblem problem, std::string detail) {
    if (failure) *failure = PictureFailure{problem, std::move(detail)};
}

std::uint64_t limitBytes(const PictureOptions& options) {
    return std::uint64_t(std::max(options.allocationLimitMb, 0)) << 20;
}

// The image over an opaque background where it is transparent (GIF frames).
QImage onBackground(const QImage& image, const QColor& background) {
    if (!background.isValid() || !image.hasAlphaChannel()) return image;
    QImage result(image.size(), QImage::Format_RGB32);
    result.fill(background);
    QPainter painter(&result);
    painter.drawImage(0, 0, image);
    return result;
}

// Qt's image readers speak through Qt's message handler; libpng, inside Qt's PNG reader, writes
// its errors to standard error itself ("libpng error: Read Error"). While a picture is read on a
// thread, what its reader says either way is kept for the trace and the failure's detail instead:
// Qt's messages of that thread, and for a PNG what reaches standard error meanwhile (a line of
// another thread in those milliseconds goes to the trace with it, not lost). Every other message
// goes on as before.
class ReaderWords final {
public:
    explicit ReaderWords(bool standardError) : outer_(current()) {
        static std::once_flag installed;
        std::call_once(installed, [] { previousHandler() = qInstallMessageHandler(&handle); });
        current() = this;
        if (standardError) captureStandardError();
    }
    ~ReaderWords() {
        restoreStandardError();
        current() = outer_;
    }
    ReaderWords(const ReaderWords&) = delete;
    ReaderWords& operator=(const ReaderWords&) = delete;

    // What was said, one line each (UTF-8), and traced.
    std::string take() {
        restoreStandardError();
        std::string words;
        for (const QString& line : lines_) {
            traceDetail(libraryText(line));
            if (!words.empty()) words += "; ";
            words += line.toStdString();
        }
        lines_.clear();
        return words;
    }

private:
    static ReaderWords*& current() {
        thread_local ReaderWords* words = nullptr;
        return words;
    }
    static QtMessageHandler& previousHandler() {
        static QtMessageHandler handler = nullptr;
        return handler;
    }
    // One reader at a time has standard error.
    static std::mutex& standardErrorLock() {
        static std::mutex lock;
        return lock;
    }
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (ReaderWords* words = current()) {
            words->lines_.push_back(text);
            return;
        }
        // Qt answers its default handler when none was installed: never null.
        if (QtMessageHandler previous = previousHandler()) previous(type, context, text);
    }

    void captureStandardError() {
        held_ = std::unique_lock(standardErrorLock());
        std::fflush(stderr);
        const int capture = ::memfd_create("sorvane-reader-words", MFD_CLOEXEC);
        saved_ = capture >= 0 ? ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3) : -1;
        if (saved_ >= 0 && ::dup2(capture, STDERR_FILENO) == STDERR_FILENO) {
            capture_ = capture;
            return;
        }
        // Without a place to catch them the words go where they always went.
        if (saved_ >= 0) ::close(saved_);
        if (capture >= 0) ::close(capture);
        saved_ = -1;
        held_ = {};
    }

    void restoreStandardError() {
        if (capture_ < 0) return;
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        std::string said;
        char buffer[4096];
        ssize_t n = 0;
        for (off_t at = 0; (n = ::pread(capture_, buffer, sizeof buffer, at)) > 0 && said.size() < kMaxWords;
             at += n)
            said.append(buffer, static_cast<std::size_t>(n));
        ::close(capture_);
        capture_ = -1;
        saved_ = -1;
        held_ = {};
        for (const QString& line : QString::fromUtf8(said.data(), static_cast<qsizetype>(said.size()))
                                       .split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            lines_.push_back(line);
    }

    // A reader says a line or two; more than this of standard error is not kept.
    static constexpr std::size_t kMaxWords = 64 * 1024;

    ReaderWords* outer_;
    std::vector<QString> lines_;
    std::unique_lock<std::mutex> held_;
    int saved_ = -1;    // standard error as it was
    int capture_ = -1;  // where it goes meanwhile
};

// Reads one image through Qt's reader for `kind`; the largest image of an icon file.
QImage readWithQt(const QByteArray& data, PictureKind kind, const PictureOptions& options,
                  PictureFailure* failure) {
    ReaderWords words(kind == PictureKind::Png);
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    const QByteArray format = qtFormat(kind);
    QImageReader reader(&buffer, format);
    reader.setDecideFormatFromContent(false);
    // The kind is known from the content already: its own reader only. Letting Qt look for one
    // loads every picture format plug-in first (milliseconds, before a window can show).
    reader.setAutoDetectImageFormat(format.isEmpty());
    // The limit binds the decoding too: a header may not tell the size, or tell a smaller one.
    reader.setAllocationLimit(std::max(options.allocationLimitMb, 0));
    if (kind == PictureKind::Ico) {
        // The largest entry of the icon.
        int best = 0;
        qint64 bestArea = -1;
        for (int i = 0; i < reader.imageCount(); ++i) {
            if (!reader.jumpToImage(i)) break;
            const QSize s = reader.size();
            const qint64 area = qint64(s.width()) * s.height();
            if (area > bestArea) {
                bestArea = area;
                best = i;
            }
        }
        reader.jumpToImage(best);
    }
    if (!fitsLimit(reader.size(), options.allocationLimitMb)) {
        fail(failure, PictureProblem::TooLarge, "Picture larger than the allocation limit");
        return {};
    }
    QImage image;
    const bool read = reader.read(&image) && !image.isNull();
    const std::string said = words.take();
    if (!read) {
        const std::string error = reader.errorString().toStdString();
        fail(failure, PictureProblem::BadData, said.empty() ? error : error + " (" + said + ")");
        return {};
    }
    return image;
}

}  // namespace

PictureKind pictureKindOf(std::string_view fileName) noexcept {
    try {
        const std::string ext = UpperCase(ExtractFileExt(fileName));
        if (ext == ".JPG" || ext == ".JPEG") return PictureKind::Jpeg;
        if (ext == ".PNG") return PictureKind::Png;
        if (ext == ".BMP") return PictureKind::Bmp;
        if (ext == ".GIF") return PictureKind::Gif;
        if (ext == ".ICO") return PictureKind::Ico;
    } catch (...) {
        // An allocation failure counts as an unknown kind.
    }
    return PictureKind::Unknown;
}

Picture::Picture() = default;
Picture::Picture(QImage image, PictureKind kind) : image_(std::move(image)), kind_(kind) {}
Picture::~Picture() {
    movie_.reset();  // before the buffer it reads
}
Picture::Picture(Picture&&) noexcept = default;
Picture& Picture::operator=(Picture&& other) noexcept {
    if (this != &other) {
        movie_.reset();
        buffer_.reset();
        image_ = std::move(other.image_);
        kind_ = other.kind_;
        damaged_ = other.damaged_;
        buffer_ = std::move(other.buffer_);
        movie_ = std::move(other.movie_);
    }
    return *this;
}

Picture loadPictureData(std::string_view bytes, PictureKind kind, const PictureOptions& options,
                        PictureFailure* failure) {
    Picture picture;
    picture.kind_ = kind;
    if (kind == PictureKind::Unknown) {
        fail(failure, PictureProblem::UnknownKind, kUnknownKindWords);
        return picture;
    }
    if (bytes.empty()) {
        fail(failure, PictureProblem::Empty, "Empty picture file");
        return picture;
    }
    switch (kind) {
        case PictureKind::Unknown:
            break;
        case PictureKind::Jpeg: {
            JpegResult result = decodeJpeg(bytes, JpegLimits{options.allocationLimitMb});
            if (result.image.isNull())
                fail(failure, result.tooLarge ? PictureProblem::TooLarge : PictureProblem::BadData,
                     result.error);
            picture.image_ = std::move(result.image);
            picture.damaged_ = result.damaged;
            return picture;
        }
        case PictureKind::Png:
        case PictureKind::Bmp:
        case PictureKind::Ico:
            picture.image_ = readWithQt(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())), kind,
                                        options, failure);
            return picture;
        case PictureKind::Gif:
            break;
    }

    // GIF: the first frame as the picture; an animation when there are more frames.
    const QByteArray data(bytes.data(), static_cast<qsizetype>(bytes.size()));
    picture.image_ = onBackground(readWithQt(data, kind, options, failure), options.background);
    if (picture.image_.isNull()) return picture;

    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(data);
    buffer->open(QIODevice::ReadOnly);
    auto movie = std::make_unique<QMovie>(buffer.get(), QByteArrayLiteral("gif"));
    if (!movie->isValid() || movie->frameCount() <= 1) return picture;
    if (options.background.isValid()) movie->setBackgroundColor(options.background);
    if (options.loopForever) {
        QMovie* m = movie.get();
        QObject::connect(m, &QMovie::finished, m, &QMovie::start);
    }
    picture.buffer_ = std::move(buffer);
    picture.movie_ = std::move(movie);
    return picture;
}

Picture loadPicture(const std::string& fileName, const PictureOptions& options) {
    const PictureKind kind = pictureKindOf(fileName);
    if (kind == PictureKind::Unknown) return Picture();
    try {
        return loadPictureData(readFileBytes(fileName, limitBytes(options)), kind, options);
    } catch (const std::exception&) {
        return Picture(QImage(), kind);  // a file that cannot be read is an empty picture
    }
}

PictureError pictureError(std::string_view cp932Path, const PictureFailure& failure,
                          const PictureOptions& options) {
    std::string reason;
    switch (failure.problem) {
        case PictureProblem::Empty:
            reason = emptyFileReason();
            break;
        case PictureProblem::UnknownKind:
            reason = pictureKindReason(ExtractFileExt(cp932Path));
            break;
        case PictureProblem::TooLarge:
            reason = pictureTooLargeReason(options.allocationLimitMb);
            break;
        case PictureProblem::None:
        case PictureProblem::BadData:
            reason = pictureDataReason();
            break;
    }
    const std::string words = failure.detail.empty() ? std::string("Picture is not valid") : failure.detail;
    return PictureError(failureMessage(Failure::LoadPicture, cp932Path, reason),
                        failureDetail(Failure::LoadPicture, cp932Path, words));
}

Picture loadPictureOrThrow(const std::string& fileName, const PictureOptions& options) {
    const PictureKind kind = pictureKindOf(fileName);
    if (kind == PictureKind::Unknown)
        throw pictureError(fileName, PictureFailure{PictureProblem::UnknownKind, kUnknownKindWords}, options);
    std::string bytes;
    try {
        // No picture file is larger than the picture it holds may be.
        bytes = readFileBytes(fileName, limitBytes(options));
    } catch (const IoError& e) {
        throw ioFailure(Failure::LoadPicture, fileName, e.errnoValue(), e.reason());
    }
    PictureFailure failure;
    Picture picture = loadPictureData(bytes, kind, options, &failure);
    if (picture.isEmpty()) throw pictureError(fileName, failure, options);
    return picture;
}

}  // namespace sorvane::platform

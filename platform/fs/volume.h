#pragma once
// Volumes (file systems) as moves and the trash see them: which volume an entry lies on, and the
// highest folder of that volume above a folder.
//
// A test that may not mount a second file system stands a folder of this one in for it with
// ScopedSecondVolume: while it lives, the folder and everything below it read as a volume of
// their own (another device number here, the folder as that volume's top) and a rename across
// the folder's border answers EXDEV, as between two real file systems. It holds for every thread
// of the process.

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace sorvane::platform {

// The volume `cp932Path` lies on (a link itself, not its target); nothing when it cannot be asked.
std::optional<dev_t> volumeOf(std::string_view cp932Path);

// The highest folder on the volume of `cp932Folder`, walking up from it (links resolved) while
// the volume stays the same; "" when the folder cannot be resolved.
std::string volumeTop(std::string_view cp932Folder);

class ScopedSecondVolume final {
public:
    // `utf8Folder` must exist; it is resolved once, here.
    explicit ScopedSecondVolume(const std::string& utf8Folder);
    ~ScopedSecondVolume();
    ScopedSecondVolume(const ScopedSecondVolume&) = delete;
    ScopedSecondVolume& operator=(const ScopedSecondVolume&) = delete;

private:
    std::string folder_;  // resolved, without a trailing "/"
    dev_t device_ = 0;    // the device number its entries read as
    const ScopedSecondVolume* previous_ = nullptr;

    friend struct SecondVolumeAccess;
};

namespace fsdetail {

// EXDEV when a second volume stood in by a test lies between `fromUtf8` and `toUtf8` (one inside
// it, the other not); 0 otherwise.
int crossesStandInVolume(const std::string& fromUtf8, const std::string& toUtf8);

}  // namespace fsdetail

}  // namespace sorvane::platform

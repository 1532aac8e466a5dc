#pragma once
// Sets how long the window thread waits for a folder listing, and puts the value before back.
// Fixtures give listings a long grace so that a loaded machine never turns a quick answer into a
// later one; the tests of slow folders hold the listing in the fake namespace and set 0.
// (Header only: the test that uses it links the shell facility anyway.)

#include "platform/shell/folder_lister.h"

namespace sorvane::testing {

class ScopedGracePeriod final {
public:
    explicit ScopedGracePeriod(long long milliseconds) : previous_(platform::FolderLister::gracePeriod()) {
        platform::FolderLister::setGracePeriod(milliseconds);
    }
    ~ScopedGracePeriod() { platform::FolderLister::setGracePeriod(previous_); }
    ScopedGracePeriod(const ScopedGracePeriod&) = delete;
    ScopedGracePeriod& operator=(const ScopedGracePeriod&) = delete;

private:
    long long previous_;
};

// The grace the fixtures give: long enough for any quick answer on a loaded machine.
inline constexpr long long kLongGracePeriodMs = 10'000;

}  // namespace sorvane::testing

#pragma once
// Dunmere: adds up the sizes of all files below a folder and writes one line per folder (bytes,
// kilobytes or names only) down to a chosen depth, deepest first, then the free and total space.
//
//   Dunmere [-K[<level>] | -L<level> | -N<level>] [-Dir<folder> | -D<folder> | folder]

#include <cstdint>
#include <string>
#include <vector>

#include "programs/utilities/common/text_out.h"

namespace sorvane::dunmere {

inline constexpr int kDefaultLevel = 256;

enum class Mode { Bytes = 1, Kilobytes = 2, Names = 3 };

// Kilobytes as written: size / 1024 + 0.5, rounded half to even (1024 bytes give 2, 2048 give 2).
std::int64_t kilobytes(std::uint64_t size);

// The whole run over the arguments as given (argument 0 the program's own path). Returns the exit
// code: 0 after the listing, 1 for a wrong folder, a folder below it that could not be read (it is
// reported on standard error and counted as what could be read of it), or output that could not be
// written. A level that is not a whole number is reported and taken as the default.
// The folders are walked by `threads` threads side by side (0: one per processor this process may
// use, at most 8); the lines come out in the same order whatever the number.
int run(const std::vector<std::string>& args, utilities::Console& console, int threads = 0);

}  // namespace sorvane::dunmere

#pragma once
// What this process has read so far, as the kernel counts it: every byte that read() and its
// kin handed over, from files, pipes and devices alike. The difference over a piece of work
// bounds what that work read.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

namespace sorvane::testing {

inline std::uint64_t bytesRead() {
    std::ifstream io("/proc/self/io");
    std::string name;
    std::uint64_t value = 0;
    while (io >> name >> value)
        if (name == "rchar:") return value;
    ADD_FAILURE() << "no rchar in /proc/self/io";
    return 0;
}

}  // namespace sorvane::testing

#pragma once
// How much of the machine a console tool's walk may take: threads for the processors this process
// may run on, and descriptors shared out within the process's limit.

namespace sorvane::utilities {

inline constexpr int kMaxThreads = 8;

struct WalkLimits {
    int threads = 1;          // threads that walk folders
    int pathDescriptors = 2;  // descriptors each thread's path may hold (FolderPath)
};

// `threads`: the number asked for (0: one per processor this process may use, at most
// kMaxThreads). Raises the process's soft descriptor limit towards its hard one first.
WalkLimits walkLimits(int threads = 0);

}  // namespace sorvane::utilities

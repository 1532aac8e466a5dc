// The console tools start with the C and C++ run-time libraries alone: nothing of Qt is loaded
// (it took most of their start-up time).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "tests/support/build_tree.h"

extern char** environ;

namespace {

// The shared libraries the dynamic loader would load for `program`, as it lists them (the program
// itself does not run).
std::string loadedLibraries(const char* program) {
    int out[2];
    if (::pipe(out) != 0) return "pipe failed";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string trace = "LD_TRACE_LOADED_OBJECTS=1";
    char* argv[] = {const_cast<char*>(program), nullptr};
    char* env[] = {trace.data(), nullptr};
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, program, &actions, nullptr, argv, env);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    if (spawned == 0) ::waitpid(pid, &status, 0);
    return spawned == 0 ? text : "spawn failed";
}

TEST(ConsoleTools, NeedNothingOfQt) {
    for (const std::string& program :
         {sorvane::testing::builtFile(CINDOR_PATH), sorvane::testing::builtFile(DUNMERE_PATH)}) {
        const std::string libraries = loadedLibraries(program.c_str());
        EXPECT_NE(libraries.find("libc.so"), std::string::npos) << program << "\n" << libraries;
        EXPECT_EQ(libraries.find("Qt"), std::string::npos) << program << "\n" << libraries;
    }
}

}  // namespace

// Dunmere: the disk-usage tool of the console.
#include <unistd.h>

#include "platform/fs/program.h"
#include "programs/utilities/common/arguments.h"
#include "programs/utilities/dunmere/dunmere.h"

// The exit code from run, 0 or 1, becomes the process's; threads is left at 0, so one walking
// thread per usable processor, at most 8.
int main(int argc, char** argv) {
    sorvane::platform::startProgram(argc, argv);
    sorvane::utilities::FdOut out(STDOUT_FILENO);
    sorvane::utilities::FdOut err(STDERR_FILENO);
    sorvane::utilities::Console console{out, err, {}};
    return sorvane::dunmere::run(sorvane::utilities::argumentsOf(argc, argv), console);
}

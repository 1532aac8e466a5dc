// Cindor: the file finder of the console.
#include <unistd.h>

#include "programs/utilities/cindor/cindor.h"
#include "programs/utilities/common/arguments.h"
#include "programs/utilities/common/text_out.h"

// The process exit code is run's result.
int main(int argc, char** argv) {
    sorvane::utilities::startConsoleTool(argc, argv);
    sorvane::utilities::FdOut out(STDOUT_FILENO);
    sorvane::utilities::FdOut err(STDERR_FILENO);
    sorvane::utilities::Console console{out, err, {}};
    // threads keeps its default of 0, which gives one reader per processor the process may use, at
    // most 8.
    return sorvane::cindor::run(sorvane::utilities::argumentsOf(argc, argv), console);
}

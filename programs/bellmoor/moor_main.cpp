// Bellmoor: reads the library's ZIP texts with a viewer program, one click on the archive link.
#include "programs/bellmoor/moor_start.h"

int main(int argc, char** argv) {
    return sorvane::bellmoor::runBellmoor(argc, argv);
}

// Orrindel: the tree-text editor and launcher (Quirel and Quirview under its other names).
#include "programs/orrindel/orrindel_start.h"

int main(int argc, char** argv) {
    return sorvane::orrindel::runOrrindel(argc, argv);
}

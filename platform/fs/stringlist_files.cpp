// The file side of StringList (declared in platform/core/stringlist.h): loading reads the file's
// bytes; saving goes through the atomic writer, never truncating the old file in place.

#include "platform/core/stringlist.h"
#include "platform/fs/files.h"

namespace sorvane::platform {

void StringList::LoadFromFile(const std::string& cp932Path) {
    SetText(readFileBytes(cp932Path));
}

void StringList::SaveToFile(const std::string& cp932Path) const {
    replaceFileAtomically(cp932Path, Text());
}

}  // namespace sorvane::platform

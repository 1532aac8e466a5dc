// Bellshift's name rules on arbitrary bytes: the bytes are a downloaded text file, whose first
// two lines are its title and author. Invariants: a text that is taken gives a title and an
// author that each name one entry in one folder, so the file's new place
// root/author/title.zubk stays two levels below the root, whatever bytes the text holds.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/core/cp932.h"
#include "programs/bellmoor/shift_core.h"

namespace sb = sorvane::bellshift;
namespace sp = sorvane::platform;

namespace {

const std::string& textFile() {
    static const std::string path = fuzz_support::scratchFolder("bellshift") + "text.txt";
    return path;
}

// A name is one path element of the disk's name.
void checkOneElement(const std::string& name) {
    const std::string native = sp::toUtf8(name);
    FUZZ_CHECK(!native.empty() && native.find('/') == std::string::npos && native != "." && native != "..");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    fuzz_support::writeScratch(textFile(), bytes);
    std::string title;
    std::string author;
    const bool taken = sb::nameGet(textFile(), title, author);
    if (taken) {
        checkOneElement(title);
        checkOneElement(title + std::string(sb::kBookExtension));
        checkOneElement(author);
    } else {
        FUZZ_CHECK(title.empty() || author.empty());
    }
    // The rule alone, on the first line as it is.
    const std::string first = bytes.substr(0, bytes.find_first_of("\r\n"));
    if (sb::usableName(first)) checkOneElement(first);
    return 0;
}

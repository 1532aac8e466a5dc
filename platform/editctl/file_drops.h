#pragma once
// Files dropped from the shell: local `file:` URLs with absolute paths, in drop order, at full
// length, as code page 932 names (the name conversion, so every name opens again).

#include <Qt>
#include <string>
#include <vector>

class QMimeData;

namespace sorvane::platform {

// The dropped files of `data` (empty when it carries none).
std::vector<std::string> droppedFiles(const QMimeData* data);

// A drop of files as the windows see it: the names and the modifiers held at the moment of the drop.
struct FileDrop {
    std::vector<std::string> files;
    Qt::KeyboardModifiers modifiers;
};

}  // namespace sorvane::platform

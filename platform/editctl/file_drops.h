#pragma once
// Files dropped from the shell: local `file:` URLs with absolute paths, in drop order, at full
// length, as code page 932 names (the name conversion, so every name opens again).

#include <Qt>
#include <string>
#include <vector>

class QDropEvent;
class QMimeData;

namespace sorvane::platform {

// The dropped files of `data` (empty when it carries none).
std::vector<std::string> droppedFiles(const QMimeData* data);

// The action a window that only reads the dropped names takes a drop with (the editor, the
// renamer, the calendar, the launcher's start window): a copy when the source offers one, else a
// link, else none (Qt::IgnoreAction: refused). Never a move, after which a source would remove the
// files it moved. The keys held still choose what the window does with the names.
Qt::DropAction nameDropAction(Qt::DropActions offered) noexcept;

// Accepts a drag-enter, drag-move or drop event with nameDropAction and returns true; ignores it
// and returns false when that refuses it.
bool acceptNameDrop(QDropEvent& event);

// A drop of files as the windows see it: the names and the modifiers held at the moment of the drop.
struct FileDrop {
    std::vector<std::string> files;
    Qt::KeyboardModifiers modifiers;
};

}  // namespace sorvane::platform

#pragma once
// The processing list of the editor window on its editor control: GbtnProcClick runs the chosen
// command; each run is one undo step and sets the modified flag.

#include <functional>
#include <string>
#include <vector>

#include "editor/commands/line_document.h"
#include "platform/core/datetime.h"

namespace sorvane::platform {
class TEditor;
}

namespace sorvane::editor {

// Runs processing command `id` on the editor as one undo step. The date and time commands insert
// their text at the caret (a selection is not replaced, it stays in the text) and give the editor
// the focus; the line commands clear the selection first; id 14 calls `htmlMake`. Unknown ids do
// nothing. `now` is the time the date and time commands insert.
void runProcCommand(platform::TEditor& editor, int id, platform::DateTime now,
                    const std::function<void()>& htmlMake);

// GbtnProcClick: the command of the chosen item (`index` into `procIds`); nothing when no item is
// chosen.
void GbtnProcClick(platform::TEditor& editor, const std::vector<int>& procIds, int index,
                   const std::function<void()>& htmlMake);

}  // namespace sorvane::editor

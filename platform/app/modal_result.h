#pragma once
// The answers of a modal window, with the class library's numbers (a form's ModalResult and the
// buttons of a message box share them).

namespace sorvane::platform {

enum class ModalResult : int {
    None = 0,
    Ok = 1,
    Cancel = 2,
    Abort = 3,
    Retry = 4,
    Ignore = 5,
    Yes = 6,
    No = 7,
    All = 8,
    NoToAll = 9,
    YesToAll = 10,
};

}  // namespace sorvane::platform

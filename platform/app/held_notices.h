#pragma once
// How a window program tells what its start held for the user (holdNotice, platform/core/notice.h:
// the put-back of saves a crash cut short): all of them in one box, a list that scrolls when it
// is long, once a window of the program is on the screen.
//
// - The first paint of any top-level window of the program (a dialog included: some programs'
//   main form is one, and a stop before the first window shows its box) tells them, from the event
//   loop so that the window is drawn under the box.
// - What is still held when the application object ends (the program stopped before anything
//   painted) is told there, in the same box.
// - Where no window reaches the user (no display, an offscreen platform) they go to standard
//   error instead.
// - Notices held later (tellLateHeldNotices) are told as they come once the first box is past.
// Nothing of this runs in a static destructor; the program's exit status is its own.

#include <string>
#include <vector>

#include "platform/app/dialogs.h"

namespace sorvane::platform {

// The box that tells `cp932Notices`, each an entry of its list, in the order given.
MessageRequest heldNoticesBox(const std::vector<std::string>& cp932Notices);

// Takes the held notices and tells them: in one box while an application object lives and the
// dialog service can show one (DialogService::canShow), else on standard error. Nothing when
// none are held.
void tellHeldNotices();

// Takes the held notices and writes them to standard error (a program that can open no window).
void tellHeldNoticesOnStandardError();

// Tells the held notices (tellHeldNotices) from the event loop once the first top-level window of
// the program has painted; once only. Needs the application object.
void showHeldNoticesOnceAWindowShows();

// For notices held after the start (work the start stopped waiting for): they join the first
// window's box while it has not come yet, else they are told now (tellHeldNotices); while a box
// of them is on the screen, they are told once it is closed.
void tellLateHeldNotices();

}  // namespace sorvane::platform

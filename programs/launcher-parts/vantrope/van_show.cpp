/*
 * Implements ShowState's transitions: loaded() and single() set the flags and indices, tick()
 * decides what the page timer does before a page, and shown() advances idxPage after it. idxResume
 * carries the place through stopPages, pick and tick.
 */
#include "programs/launcher-parts/vantrope/van_show.h"

#include <algorithm>

namespace sorvane::vantrope {

void ShowState::loaded(int pages, bool mp3List) {
    flgRun = true;
    flgFirst = true;
    pageCount = std::max(pages, 0);
    if (pageCount > 0) {
        flgPagList = true;
        idxLast = pageCount - 1;
        idxPage = idxResume;
        flgStop = false;
    }
    if (mp3List) {
        flgMp3Side = true;
        flgMp3List = true;
        flgMp3Pause = false;
    }
    flgOnce = true;
}

void ShowState::single(bool web) {
    flgWebSingle = web;
    flgRun = true;
    flgFirst = true;
    pageCount = 1;
    flgPagList = true;
    idxLast = 0;
    idxPage = idxResume;
    flgSingle = true;
}

// A stopped or finished page side saves its place. The window closes only when the pages are done
// and the MP3 side is done or absent. A one-pass start-up run that wrapped back to page 0 after
// its first showing ends here instead of repeating.
ShowState::Tick ShowState::tick() {
    const bool mp3Over = flgMp3Done || !flgMp3List;
    if (flgPagDone || flgStop) {
        idxResume = idxPage;
        return flgPagDone && mp3Over ? Tick::Close : Tick::TimerOff;
    }
    if (!flgFirst && idxPage == 0 && flgOnce && flgRun) return mp3Over ? Tick::TaskBarAndClose : Tick::Wait;
    return Tick::Show;
}

ShowState::Shown ShowState::shown() {
    // Wrapping from the last page to 0 ends only a one-pass run the user started (flgRun false);
    // start-up runs end in tick().
    if (idxPage >= idxLast) {
        idxPage = 0;
        idxResume = 0;
        if (!flgRun && flgOnce) flgPagDone = true;
    } else {
        ++idxPage;
    }
    flgFirst = false;
    if (!flgSingle) return Shown::Next;
    flgSingle = false;
    if (flgWebSingle) return Shown::BackSingle;
    stopPages(true);
    flgStopped = true;
    return Shown::StopSingle;
}

void ShowState::stopPages(bool stop) {
    flgStop = stop;
    if (stop) {
        idxResume = idxPage;
    } else {
        idxLast = pageCount - 1;
        // A restart clamps the resume index into the current page range, 0 when there are no
        // pages.
        idxPage = std::clamp(idxResume, 0, std::max(idxLast, 0));
    }
}

void ShowState::pick(int index) {
    flgStop = false;
    flgRun = false;
    flgPagDone = false;
    idxLast = pageCount - 1;
    idxPage = std::clamp(index, 0, std::max(idxLast, 0));
    idxResume = idxPage;
}

void ShowState::endButton() {
    flgMp3Done = true;
    flgPagDone = true;
}

// The MP3 side is marked done even when this returns false, so the page tick can close the window
// later.
bool ShowState::mp3Over() {
    flgMp3Done = true;
    return !flgPagList || flgPagDone;
}

}  // namespace sorvane::vantrope

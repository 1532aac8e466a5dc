#pragma once
// The state of Vantrope's show: the page side stepped by the page timer, the MP3 side stepped by
// the MP3 timer, and where they meet (whichever side finishes last ends the program). Pure state;
// the main window does what the answers say (timers, the display window, the player).

namespace sorvane::vantrope {

class ShowState final {
public:
    // --- page side ---
    int pageCount = 0;
    int idxPage = 0;    // the page the next tick shows
    int idxResume = 0;  // where a stopped page show resumes
    int idxLast = -1;
    bool flgRun = false;        // loaded at start-up and running by itself
    bool flgFirst = false;      // the first page of the start-up show is still to come
    bool flgOnce = false;       // one pass (btnAway down) rather than for ever (btnRepeat down)
    bool flgStop = false;       // the page show is stopped
    bool flgStopped = false;    // the state BtnStop shows for the side the controls act on
    bool flgPagDone = false;    // the page show is over
    bool flgSingle = false;     // one item from the command line: stop after its first showing
    bool flgWebSingle = false;  // that item is a URL or HTML file: BtnStop goes back
    bool flgPagList = false;

    // --- MP3 side ---
    bool flgMp3Done = false;
    bool flgMp3Side = false;  // the controls act on the MP3 list
    bool flgMp3List = false;
    bool flgMp3Pause = false;

    // The lists read at start-up: a show that runs once by itself.
    void loaded(int pages, bool mp3List);
    // One item from the command line as a one-page show.
    void single(bool web);

    enum class Tick {
        TimerOff,         // the page timer goes off (stopped, or the show is over)
        Close,            // the show is over on both sides: close the main window
        TaskBarAndClose,  // a start-up show came round once and the MP3 side is over
        Wait,             // a start-up show came round; the MP3 side still plays
        Show,             // show page idxPage, then shown()
    };
    // The page tick up to the page to show.
    Tick tick();

    enum class Shown {
        Next,        // the timer runs on
        StopSingle,  // a single item was shown: stop (apStop(true))
        BackSingle,  // a single web item was shown: BtnStop becomes the back button
    };
    // After page idxPage was shown: the next index; a one-pass run the user started ends after
    // its last page.
    Shown shown();

    // apStop on the page side: stop (keep the place) or restart (from where it stopped).
    void stopPages(bool stop);
    // A click on page `index` of the list: a run started by the user from there.
    void pick(int index);
    // The end button: both sides over.
    void endButton();
    // The speed buttons.
    void setOnePass(bool once) { flgOnce = once; }

    // The last MP3 file of a one-pass list has ended, or the MP3 side cannot play (no decoder,
    // no sound device, a player error): the MP3 side is over. True when the main window closes
    // now (no pages, or the page show is over); else the page tick closes it at its end.
    bool mp3Over();
};

}  // namespace sorvane::vantrope

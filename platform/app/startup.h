#pragma once
// The start-up of a window program: what happens before and after the application object is made.
//
//   int main(int argc, char** argv) {
//       auto app = sorvane::platform::initApplication(argc, argv, {.title = ansi("...")});
//       return sorvane::platform::runMain([&] { TApForm1 form; form.show(); return app->exec(); });
//   }

#include <QIcon>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app/application.h"
#include "platform/app/held_notices.h"

namespace sorvane::platform {

// --- before the application object ----------------------------------------------------------------

// The platform to ask Qt for: nothing when QT_QPA_PLATFORM is set (tests set offscreen), else xcb
// (positions are honoured there; XWayland under a Wayland session); nothing on a Wayland session
// without an X display.
std::optional<std::string> chooseQtPlatform(const char* qpaPlatform, const char* display,
                                            const char* waylandDisplay);
// Sets QT_QPA_PLATFORM from chooseQtPlatform and the environment.
void requestQtPlatform();
// Whether the platform Qt will use (QT_QPA_PLATFORM, as requested) finds a display to open:
// false for xcb without DISPLAY, wayland without WAYLAND_DISPLAY, or none of them set at all.
bool displayToOpen(const char* qpaPlatform, const char* display, const char* waylandDisplay);

// The fontconfig file that maps the Windows Japanese families onto the IPA fonts for the pages of
// the web view (which resolve fonts through fontconfig, not Qt). It includes `systemConfig` first.
std::string fontAliasConfig(const std::string& systemConfig);
// Writes it as <folder>/fonts.conf (folder created with mode 0700; the file replaced atomically,
// left alone when it already holds the same text) and returns its path, UTF-8. Throws IoError.
std::string writeFontAliasFile(const std::string& utf8Folder, const std::string& systemConfig);
// Writes the file into our private cache folder and points FONTCONFIG_FILE at it. Returns false
// (and changes nothing) when it cannot be written.
bool installFontAliasFile();

// --- after the application object ---------------------------------------------------------------

// The Windows families and their substitutes, both spellings (code page 932 names).
struct FontSubstitution {
    std::string family;      // code page 932
    const char* substitute;  // installed family
};
const std::vector<FontSubstitution>& fontSubstitutions();
// Registers them with Qt.
void installFontSubstitutions();

// Loads Qt's Japanese translation (standard buttons read in Japanese). False when it is missing.
bool loadJapaneseTranslation(QCoreApplication& app);

// A window or application icon from a ".ico" file (code page 932 path); a null icon when the file
// cannot be read.
QIcon loadIcon(const std::string& cp932Path);

// Settles the copies that in-place saves cut short by a crash left (restoreInterruptedSaves) and
// holds what the user is told of them (holdNotice), before anything of the program reads its
// files whenever it can: the put-back runs on a thread of its own, and the start waits for it at
// most AskingThread::kBound (a file system that stops answering holds the put-back, never the
// start). After that the put-back takes no further copy and writes no file back (one already
// being written is finished); what it still tells joins the held notices from the event loop
// (tellLateHeldNotices) until the application object ends (endInterruptedSavesHandOver). The
// copies it does not reach stay untouched for a later start, as do all of them after a failure.
// The held notices are told as held_notices.h says (showHeldNoticesOnceAWindowShows).
void settleInterruptedSaves() noexcept;

// Whether the put-back of the latest start still runs (after the start stopped waiting for it).
bool interruptedSavesSettling() noexcept;

// Holds what the put-back of the latest start told, and from then on takes nothing of it: a copy
// whose outcome it would still tell stays for a later start. The application object calls it as
// it ends, before it tells what is held; so does a start that can open no window.
void endInterruptedSavesHandOver() noexcept;

// --- all of it, in order ------------------------------------------------------------------------

struct StartOptions {
    std::string title;     // the application title (code page 932)
    std::string iconPath;  // ".ico" for the application icon (code page 932); empty: none
    bool webView = false;  // a program with a web view: the engine's environment (set first),
                           // font alias file, shared GL contexts
};

// Prepares the web engine's environment before anything else (webView: prepareWebEngine),
// settles the copies of saves a crash cut short, requests the platform, prepares for a web view,
// constructs the application object, installs the font substitutions and the Japanese
// translation, sets the title and the icon, and shows what there is to tell of those saves in one
// box once a window of the program has painted (or as the application object ends; on standard
// error where no display can be opened).
// `argc` must outlive the application (pass main's own).
std::unique_ptr<Application> initApplication(int& argc, char** argv, const StartOptions& options);

}  // namespace sorvane::platform

#pragma once
// The environment the web engine (Qt WebEngine's Chromium) reads once, as it starts: the language
// of its own texts and, as root, its sandbox switch. Chromium's threads read the environment while
// they run, so it is set in the program's start, before the application object and before any
// thread of ours (initApplication does it for a program with a web view; a bare program with a
// web view calls prepareWebEngine first thing in main).
//
// The engine's own texts (its error pages, "This site can't be reached" and the like) follow the
// language its Chromium is started with, which it takes from the locale: under C.UTF-8, what a
// fresh system gives, they are English. The programs speak Japanese whatever the locale says; a
// user's own "--lang=xx" in QTWEBENGINE_CHROMIUM_FLAGS is kept. As root Chromium refuses to start
// without its sandbox switched off (QTWEBENGINE_DISABLE_SANDBOX=1), set only for root.

#include <string>
#include <string_view>

namespace sorvane::platform {

inline constexpr const char* kWebEngineLanguage = "ja";

// QTWEBENGINE_CHROMIUM_FLAGS with the language switch added ("--lang=ja"), the words joined by one
// blank (the engine splits them at blanks). A "--lang=xx" that names a language (two or three
// letters, then parts of letters and digits after "-" or "_": "de", "en-US", "es-419") is a user's
// choice and kept. One that names none ("--lang=", "--lang=?", or "--lang" alone, which Chromium
// reads as empty whatever word follows) counts as absent: it is taken out and the switch added.
std::string webEngineFlagsWithLanguage(std::string_view flags);

// Sets QTWEBENGINE_CHROMIUM_FLAGS (webEngineFlagsWithLanguage) and, when the process runs as root
// and the variable is not set yet, QTWEBENGINE_DISABLE_SANDBOX=1. True when the sandbox is off.
// Call it before anything starts a thread.
bool prepareWebEngine();

}  // namespace sorvane::platform

#pragma once
// What a host program keeps while its embedded editor window is made or its ReadMe opened. The
// editor window's set-up writes its own start-up into the shared globals (name, titles, ini paths,
// about box, size class, character size, editor mode and edit flag) and the ReadMe opener may
// retitle the application; the host's own values must survive both.

#include <string>

#include "lib/cmn/ap00_cmn.h"

namespace sorvane::lib {

// The application title as it is now, put back when the scope ends.
class KeepApplicationTitle final {
public:
    KeepApplicationTitle();
    ~KeepApplicationTitle();
    KeepApplicationTitle(const KeepApplicationTitle&) = delete;
    KeepApplicationTitle& operator=(const KeepApplicationTitle&) = delete;

private:
    bool kept_ = false;
    std::string title_;
};

// The program's globals as they are when taken.
class KeptGlobals final {
public:
    explicit KeptGlobals(const AppGlobals& globals = ap00Cmn) : kept_(globals) {}

    // Puts every field back as it was taken, except that a trace object made in the meantime (the
    // program had none) stays: it lives for the whole run.
    void Restore(AppGlobals& globals = ap00Cmn) const;

private:
    AppGlobals kept_;
};

// The globals kept from the guard's creation to the end of its scope: the guard around making an
// embedded editor window.
class GlobalsGuard final {
public:
    explicit GlobalsGuard(AppGlobals& globals = ap00Cmn) : globals_(globals), kept_(globals) {}
    ~GlobalsGuard() { kept_.Restore(globals_); }
    GlobalsGuard(const GlobalsGuard&) = delete;
    GlobalsGuard& operator=(const GlobalsGuard&) = delete;

private:
    AppGlobals& globals_;
    KeptGlobals kept_;
};

}  // namespace sorvane::lib

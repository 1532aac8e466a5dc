/*
 * Sets up and tears down what a program meets around its start. The constructor makes bin/,
 * bin/ini and bin/zust in the temporary folder and installs the default screen. setProgram resets
 * the globals, then points argv_ into the strings of argStorage_, which must outlive those
 * pointers, before initProgram.
 */
#include "tests/support/program_window.h"

#include "lib/cmn/ap00_cmn.h"
#include "lib/cmn/zu_parts.h"
#include "lib/link/ap00_link.h"
#include "platform/fs/files.h"
#include "platform/fs/program.h"

namespace sorvane::testing {

ProgramWindowFixture::ProgramWindowFixture()
    : bin_(dir_.mkdir("bin")), scopedDialogs_(dialogs_), scopedStarter_(starter_) {
    dir_.mkdir("bin/ini");
    dir_.mkdir("bin/zust");
    useScreens({platform::ScreenInfo{QRect(0, 0, 1024, 768), QRect(0, 0, 1024, 740), 96}});
}

ProgramWindowFixture::~ProgramWindowFixture() {
    resetGlobals();
    lib::ap00Cmn.objParts = nullptr;  // the test's trace object goes with the test
}

void ProgramWindowFixture::resetGlobals() {
    // A trace object the program made is deleted; the test's own, which the test owns, is only
    // unhooked.
    if (lib::ap00Cmn.objParts != testTrace_) delete lib::ap00Cmn.objParts;
    lib::ap00Cmn = lib::AppGlobals{};
    lib::ap00Cmn.objParts = testTrace_;
    lib::ap00Link = lib::ProgramTable{};
}

void ProgramWindowFixture::useTrace(lib::TZuParts& trace) {
    testTrace_ = &trace;
    lib::ap00Cmn.objParts = testTrace_;
}

void ProgramWindowFixture::setProgram(const std::string& name, const std::vector<std::string>& args) {
    resetGlobals();
    argStorage_ = {bin_ + name};
    argStorage_.insert(argStorage_.end(), args.begin(), args.end());
    argv_.clear();
    for (std::string& a : argStorage_)
        argv_.push_back(a.data());
    argv_.push_back(nullptr);
    platform::initProgram(static_cast<int>(argStorage_.size()), argv_.data());
}

void ProgramWindowFixture::useScreen(int width, int height) {
    useScreens({platform::ScreenInfo{QRect(0, 0, width, height), QRect(0, 0, width, height), 96}});
}

void ProgramWindowFixture::useScreens(std::vector<platform::ScreenInfo> screens) {
    // The old scoped service goes first, so it never refers to a screens_ value that emplace has
    // already destroyed.
    scopedScreens_.reset();
    screens_.emplace(std::move(screens));
    scopedScreens_.emplace(*screens_);
}

void ProgramWindowFixture::fixClock(platform::DateTime now) {
    clock_.set(now);
    // Only the first call installs the clock; later calls just move clock_ to the new time.
    if (!scopedClock_) scopedClock_.emplace(clock_);
}

std::string ProgramWindowFixture::write(const std::string& relative, const std::string& bytes) const {
    return dir_.write("bin/" + relative, bytes);
}

std::vector<std::string> ProgramWindowFixture::messages() const {
    std::vector<std::string> texts;
    for (const platform::MessageRequest& m : dialogs_.messages())
        texts.push_back(m.text);
    return texts;
}

}  // namespace sorvane::testing

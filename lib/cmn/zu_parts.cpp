#include "lib/cmn/zu_parts.h"

#include <algorithm>

#include "lib/cmn/ap00_cmn.h"
#include "lib/cmn/numbers.h"
#include "platform/core/datetime.h"
#include "platform/core/errors.h"
#include "platform/core/notice.h"
#include "platform/core/pascal.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/settings/ini_file.h"

namespace sorvane::lib {

namespace {

constexpr std::string_view kOn = "ON";

// A short string: the first 255 bytes.
std::string shortString(std::string_view text) {
    return std::string(text.substr(0, TZuPartsImpl::kMaxLine));
}

// I(n): n-1 times two blanks, the decimal level and ": " ("0: " for level 0).
std::string indent(int level) {
    std::string out(static_cast<std::size_t>(std::max(level - 1, 0)) * 2, ' ');
    out += std::to_string(level);
    out += ": ";
    return out;
}

std::string stamp() {
    return platform::FormatDateTime("yyyy/mm/dd hh:nn:ss", platform::clock().now()) + ": ";
}

// Creates an empty file of that name when there is none. A failure leaves it missing.
void createIfMissing(const std::string& fileName) {
    if (platform::fileExists(fileName)) return;
    try {
        platform::writeFileBytes(fileName, {});
    } catch (const platform::IoError&) {
        // Reported by the existence test that follows.
    }
}

}  // namespace

bool TZuPartsImpl::Init(std::string_view iniDir, std::string_view iniName) {
    const platform::IniFile ini(shortString(iniDir) + shortString(iniName));

    logFileName_ = platform::resolveNewFilePath(ini.readString("ZuJobCon", "LogFileName", "zilog.log"));
    logOn_ = ini.readString("ZuJobCon", "Logging", "OFF") == kOn;
    if (logOn_) createIfMissing(logFileName_);
    logStamp_ = ini.readString("ZuJobCon", "TimeStamp", "OFF") == kOn;
    // An active log always has a full path, so a later change of folder does not move it.
    if (platform::fileExists(logFileName_)) {
        logFileName_ = platform::ExpandFileName(logFileName_);
    } else {
        logOn_ = false;
    }

    traceFileName_ = platform::resolveNewFilePath(ini.readString("ZuTrack", "TrackFileName", "zitrack.log"));
    if (platform::fileExists(traceFileName_)) traceFileName_ = platform::ExpandFileName(traceFileName_);

    traceOn_ = ini.readString("ZuTrack", "Tracking", "OFF") == kOn;
    if (traceOn_) {
        createIfMissing(traceFileName_);
        traceFileName_ = platform::ExpandFileName(traceFileName_);
    }
    traceStamp_ = ini.readString("ZuTrack", "TimeStamp", "OFF") == kOn;

    // Read once the trace file is known, so a value that is not a number is traced there.
    // LevelHigh + 1 levels are told apart; the clamp keeps the depth within the 20 entries.
    levelHigh_ = std::clamp(IniInteger(ini, "ZuTrack", "LevelHigh", 10, this), 0, kStackSize - 1);
    return true;
}

bool TZuPartsImpl::writeLine(const std::string& fileName, bool stamped, std::string_view text) {
    std::string line = stamped ? stamp() : std::string();
    line += text;
    if (line.size() > kMaxLine) line.resize(kMaxLine);
    return platform::appendLogLine(fileName, line);
}

// A line that cannot be written turns its file off: a file past the size limit or on a full disk
// would fail again on every line of the run.
void TZuPartsImpl::writeLog(std::string_view text) {
    if (logOn_ && !writeLine(logFileName_, logStamp_, text)) logOn_ = false;
}

void TZuPartsImpl::writeTrace(std::string_view text, Stamp stamped) {
    if (traceOn_ && !writeLine(traceFileName_, stamped == Stamp::Always || traceStamp_, text))
        traceOn_ = false;
}

void TZuPartsImpl::Start(std::string_view exe) {
    programName_ = shortString(exe);
    writeLog("***** This is " + programName_ + " Logging *****");
    writeTrace("***** This is " + programName_ + " Tracking *****");
    writeLog("START " + programName_);
    writeTrace("START " + programName_);
}

void TZuPartsImpl::Enter(std::string_view kind, std::string_view routine) {
    if (depth_ <= levelHigh_) ++depth_;
    StackEntry& entry = stack_[static_cast<std::size_t>(depth_)];
    entry = StackEntry{depth_, shortString(kind), shortString(routine)};
    if (entry.kind == "O") return;
    writeLog("Enter " + entry.routine);
    writeTrace(indent(depth_) + "Enter " + entry.routine);
}

void TZuPartsImpl::Exit() {
    if (depth_ == 0) return;
    const StackEntry& entry = stack_[static_cast<std::size_t>(depth_)];
    if (entry.kind != "O") {
        writeLog(" Exit " + entry.routine);
        writeTrace(indent(depth_) + " Exit " + entry.routine);
    }
    --depth_;
}

void TZuPartsImpl::Message(std::string_view kind, std::string_view label, std::string_view text) {
    const std::string k = shortString(kind);
    if (k == "O") return;
    std::string body = shortString(label);
    if (!body.empty()) body += ':';
    body += shortString(text);
    if (k == "E") writeLog(body);
    writeTrace(indent(depth_) + body);
}

void TZuPartsImpl::Track(std::string_view text) {
    writeTrace(shortString(text), Stamp::Always);
}

void TZuPartsImpl::End() {
    writeLog("END " + programName_);
    writeTrace("END " + programName_);
}

TZuParts* CreateParts() {
    // The words of the system and the libraries behind a failure the user was told of go to the
    // program's trace (ap00Cmn.objParts), never to the screen.
    platform::setDetailSink([](const std::string& text) {
        if (ap00Cmn.objParts) ap00Cmn.objParts->Track("detail:" + text);
    });
    return new TZuPartsImpl();
}

TraceScope::TraceScope(TZuParts* parts, std::string_view routine, std::string_view kind) : parts_(parts) {
    if (parts_) parts_->Enter(kind, routine);
}

TraceScope::~TraceScope() {
    if (parts_) parts_->Exit();
}

}  // namespace sorvane::lib

#pragma once
// The trace object: a log file with the start, routine entries and exits and the end of each run,
// and a trace file with the same lines indented by call depth plus detail lines. Both are off
// unless the program's ini file switches them on ([ZuJobCon] Logging, [ZuTrack] Tracking).
//
// Every text taken or written is a short string: at most 255 bytes, longer texts and composed
// lines are cut. Each line is one append to its file, so the files can be read, deleted or shared
// between programs while they run.
//
// The object never raises into its caller: a line that cannot be written (the file-size limit, a
// full disk, a file made read-only) is dropped and turns that file off for the rest of the run,
// so a program never stops or slows down for its diagnostics; a LevelHigh that is not a number
// counts as 10 and is traced.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace sorvane::lib {

// The interface the programs hold. The operations are in this order on purpose.
class TZuParts {
public:
    virtual ~TZuParts() = default;

    // Reads the settings from iniDir + iniName and prepares both files. Returns true.
    virtual bool Init(std::string_view iniDir, std::string_view iniName) = 0;
    // Names the run (the program name + ".exe") and writes the banner and "START" lines.
    virtual void Start(std::string_view exe) = 0;
    // A routine begins: kind "B" and the routine's name with "()".
    virtual void Enter(std::string_view kind, std::string_view routine) = 0;
    // The innermost open routine ends.
    virtual void Exit() = 0;
    // A message at the current depth; kind "E" also reaches the log.
    virtual void Message(std::string_view kind, std::string_view label, std::string_view text) = 0;
    // One detail line in the trace file, always stamped, never indented.
    virtual void Track(std::string_view text) = 0;
    // The "END" lines; later calls still write.
    virtual void End() = 0;
};

class TZuPartsImpl final : public TZuParts {
public:
    static constexpr std::size_t kMaxLine = 255;
    static constexpr int kStackSize = 20;

    bool Init(std::string_view iniDir, std::string_view iniName) override;
    void Start(std::string_view exe) override;
    void Enter(std::string_view kind, std::string_view routine) override;
    void Exit() override;
    void Message(std::string_view kind, std::string_view label, std::string_view text) override;
    void Track(std::string_view text) override;
    void End() override;

    // What Init settled (for diagnostics and tests).
    bool logging() const noexcept { return logOn_; }
    bool tracking() const noexcept { return traceOn_; }
    const std::string& logFileName() const noexcept { return logFileName_; }
    const std::string& traceFileName() const noexcept { return traceFileName_; }
    int levelHigh() const noexcept { return levelHigh_; }
    int depth() const noexcept { return depth_; }

private:
    struct StackEntry {
        int level = 0;
        std::string kind;
        std::string routine;
    };

    enum class Stamp { IfSwitched, Always };

    void writeLog(std::string_view text);
    void writeTrace(std::string_view text, Stamp stamp = Stamp::IfSwitched);
    // False when the line could not be written.
    static bool writeLine(const std::string& fileName, bool stamped, std::string_view text);

    std::string programName_;
    std::string traceFileName_;
    std::string logFileName_;
    int levelHigh_ = 0;
    int depth_ = 0;
    bool logOn_ = false;
    bool logStamp_ = false;
    bool traceOn_ = false;
    bool traceStamp_ = false;
    std::array<StackEntry, kStackSize + 1> stack_{};  // entries 1..20
};

// A new trace object with every switch off and depth 0. The programs keep it in objParts. The
// details of failures (platform traceDetail) go to objParts from then on.
TZuParts* CreateParts();

// Enters `routine` on construction and exits on every path out of the scope. A null trace object
// (before start-up has created it) makes the scope do nothing.
class TraceScope final {
public:
    TraceScope(TZuParts* parts, std::string_view routine, std::string_view kind = "B");
    ~TraceScope();
    TraceScope(const TraceScope&) = delete;
    TraceScope& operator=(const TraceScope&) = delete;

private:
    TZuParts* parts_ = nullptr;
};

}  // namespace sorvane::lib

#pragma once
// The rename run of the renamer windows: every line of the path list paired with the name on the
// same line of the name list, the whole plan checked before anything on the disk changes, then the
// renames in an order that keeps every path valid, never replacing an existing entry.
//
// A plan is refused, naming its line, when a name is empty or no single name, when a new name
// would be hidden from the file list (it begins with "." while the old one did not), when a listed
// path is missing or listed twice, when two lines give the same new path, when a new path is the
// current path of another line (a swap or a chain) or when it exists already. A line whose name is
// unchanged is done before any of this is asked of it: it never blocks the others, and it stays
// out of the run. A name refused for a control character shows it as an escape (\t, \f), and one
// too long for the file system says so. Paths inside a folder renamed in the same run are renamed
// before that folder. A run that fails part-way stops and says which renames were done.
//
// All texts are code page 932; line numbers count from 1.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace sorvane::tessaly {

// What the check asks of the file system: the entry at a path (links not followed) and the exact
// spellings a folder lists. The disk answers by default; tests and the fuzz target use a fake.
struct ProbedEntry {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
};

class RenameProbe {
public:
    virtual ~RenameProbe() = default;
    virtual std::optional<ProbedEntry> entry(std::string_view path) const = 0;
    // Whether `folder` (with its trailing "/") lists an entry spelled exactly `name`.
    virtual bool listsExactly(std::string_view folder, std::string_view name) const = 0;
    // Every name `folder` lists, when the folder tells names apart by case, so that whether a
    // name is there is answered by the listing alone; nothing otherwise (the plan then asks
    // entry() of each path). The plan asks this of folders that hold many of its lines.
    virtual std::optional<std::unordered_set<std::string>> exactNames(std::string_view /*folder*/) const {
        return std::nullopt;
    }
};

const RenameProbe& diskProbe();

struct RenameStep {
    std::size_t line = 0;  // the line of both lists
    std::string from;      // the path as listed
    std::string newName;   // the name it gets in its own folder (extension included)
    std::string to;        // folder of `from` + newName
    // A rename that changes only the case of letters where the file system ignores case: the
    // entry goes through a temporary name, since the new spelling already names it.
    bool caseOnly = false;
};

enum class PlanStatus { Ready, CountMismatch, Refused };

struct RenamePlan {
    PlanStatus status = PlanStatus::Ready;
    std::vector<RenameStep> steps;  // in the order they run
    std::size_t refusedLine = 0;
    std::string refusal;  // why the plan was refused, naming the line

    bool ready() const noexcept { return status == PlanStatus::Ready; }
};

// The new name of a line: the edited name, followed by the old path's extension unless `extMode`
// is on.
std::string newNameFor(std::string_view path, std::string_view editedName, bool extMode);

RenamePlan planRename(const std::vector<std::string>& paths, const std::vector<std::string>& names,
                      bool extMode, const RenameProbe& probe = diskProbe());

// Renames `from` to `to` without replacing anything; false with the errno in `*error`.
using RenameFunction = std::function<bool(std::string_view from, std::string_view to, int* error)>;

struct RenameOutcome {
    std::vector<RenameStep> done;      // in the order they were done
    std::optional<RenameStep> failed;  // the step the run stopped at
    int error = 0;                     // errno of that failure

    bool succeeded() const noexcept { return !failed.has_value(); }
};

// Runs a ready plan; stops at the first failure. The default rename never replaces anything.
RenameOutcome runRename(const RenamePlan& plan, const RenameFunction& rename = {});

// The path list as the disk now has it: each renamed line its new path, and every path inside a
// renamed folder moved with it.
std::vector<std::string> pathsAfterRename(std::vector<std::string> paths, const RenameOutcome& outcome);
// Any one path (a folder shown, not a line of the lists) as the disk now has it.
std::string pathAfterRename(std::string path, const RenameOutcome& outcome);

// Message texts: the refusal (nothing was renamed), and the outcome of a run (success, or the
// failed path with its reason and every rename already done, old and new path).
std::string planMessage(const RenamePlan& plan);
std::string outcomeMessage(const RenameOutcome& outcome);

}  // namespace sorvane::tessaly

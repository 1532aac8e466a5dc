// Arbitrary bytes as the two lists of the renamer: the first byte holds the flags (extension mode,
// a file system that ignores case), then lines alternate path and edited name; a line that starts
// with "+" is no list line but an entry that exists on the fake disk besides the listed paths.
// Whatever the lines, the check either refuses, naming a line, or gives a plan that keeps its
// promises:
//  - one step per changed line, each to a valid visible name in the path's own folder;
//  - no two steps with the same new path, no new path that is a listed path;
//  - a path inside a folder renamed in the run comes before that folder;
//  - after the run the list holds as many paths as before, each where the renames one by one over
//    every path put it;
//  - a folder answered from one listing gives the plan that looking up each path gives.

#include "programs/tessaly/rename_plan.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/core/pascal.h"
#include "platform/fs/rename.h"

namespace ts = sorvane::tessaly;
using sorvane::platform::ExtractFileName;
using sorvane::platform::ExtractFilePath;
using sorvane::platform::UpperCase;

namespace {

class FakeDisk final : public ts::RenameProbe {
public:
    FakeDisk(std::set<std::string> entries, bool caseBlind)
        : entries_(std::move(entries)), caseBlind_(caseBlind) {}
    std::optional<ts::ProbedEntry> entry(std::string_view path) const override {
        const std::string key = caseBlind_ ? UpperCase(path) : std::string(path);
        for (const std::string& e : entries_) {
            if ((caseBlind_ ? UpperCase(e) : e) == key)
                return ts::ProbedEntry{1, std::hash<std::string>{}(key)};
        }
        return std::nullopt;
    }
    bool listsExactly(std::string_view folder, std::string_view name) const override {
        return entries_.count(std::string(folder) + std::string(name)) != 0;
    }
    // A disk that tells case apart answers with the folder's names when asked to.
    std::optional<std::unordered_set<std::string>> exactNames(std::string_view folder) const override {
        if (caseBlind_ || !listings_) return std::nullopt;
        std::unordered_set<std::string> names;
        for (const std::string& e : entries_) {
            if (ExtractFilePath(e) == folder) names.insert(ExtractFileName(e));
        }
        return names;
    }
    void setListings(bool on) { listings_ = on; }

private:
    std::set<std::string> entries_;
    bool caseBlind_;
    bool listings_ = true;
};

bool sameSteps(const std::vector<ts::RenameStep>& a, const std::vector<ts::RenameStep>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].line != b[i].line || a[i].from != b[i].from || a[i].to != b[i].to ||
            a[i].newName != b[i].newName || a[i].caseOnly != b[i].caseOnly)
            return false;
    }
    return true;
}

// The paths after the renames, each rename applied in turn to every path.
std::vector<std::string> renamedOneByOne(std::vector<std::string> paths,
                                         const std::vector<ts::RenameStep>& done) {
    for (const ts::RenameStep& step : done) {
        paths[step.line - 1] = step.to;
        const std::string inside = step.from + "/";
        for (std::string& path : paths) {
            if (path.compare(0, inside.size(), inside) == 0)
                path = step.to + "/" + path.substr(inside.size());
        }
    }
    return paths;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > 4096) return 0;
    const bool extMode = (data[0] & 1) != 0;
    const bool caseBlind = (data[0] & 2) != 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    std::vector<std::string> paths, names;
    std::set<std::string> disk;
    std::size_t start = 0;
    bool wantPath = true;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line[0] == '+') {
            disk.insert(line.substr(1));
        } else if (wantPath) {
            paths.push_back(line);
            std::string listed = line;
            while (listed.size() > 1 && listed.back() == '/')
                listed.pop_back();
            disk.insert(listed);
            wantPath = false;
        } else {
            names.push_back(line);
            wantPath = true;
        }
    }
    if (names.size() < paths.size()) names.push_back({});

    FakeDisk probe(disk, caseBlind);
    const ts::RenamePlan plan = ts::planRename(paths, names, extMode, probe);
    probe.setListings(false);
    const ts::RenamePlan looked = ts::planRename(paths, names, extMode, probe);
    FUZZ_CHECK(plan.status == looked.status && plan.refusedLine == looked.refusedLine &&
               plan.refusal == looked.refusal && sameSteps(plan.steps, looked.steps));
    if (plan.status == ts::PlanStatus::Refused) {
        FUZZ_CHECK(plan.refusedLine >= 1 && plan.refusedLine <= paths.size());
        FUZZ_CHECK(!plan.refusal.empty() && !ts::planMessage(plan).empty());
        return 0;
    }
    FUZZ_CHECK(plan.status == ts::PlanStatus::Ready);
    FUZZ_CHECK(plan.steps.size() <= paths.size());
    std::set<std::size_t> lines;
    std::set<std::string> targets;
    std::set<std::string> sources;
    for (const std::string& p : paths) {
        std::string listed = p;
        while (listed.size() > 1 && listed.back() == '/')
            listed.pop_back();
        sources.insert(listed);
    }
    std::map<std::string, std::size_t> position;
    for (std::size_t i = 0; i < plan.steps.size(); ++i) {
        const ts::RenameStep& s = plan.steps[i];
        FUZZ_CHECK(s.line >= 1 && s.line <= paths.size() && lines.insert(s.line).second);
        FUZZ_CHECK(sorvane::platform::validNewName(s.newName));
        FUZZ_CHECK(s.newName[0] != '.' || ExtractFileName(s.from)[0] == '.');
        FUZZ_CHECK(s.to == ExtractFilePath(s.from) + s.newName);
        FUZZ_CHECK(s.newName != ExtractFileName(s.from));
        FUZZ_CHECK(targets.insert(s.to).second);
        FUZZ_CHECK(sources.count(s.to) == 0);
        position[s.from] = i;
    }
    for (const auto& [from, i] : position) {
        for (const auto& [other, j] : position) {
            if (other.compare(0, from.size() + 1, from + "/") == 0) FUZZ_CHECK(j < i);
        }
    }
    ts::RenameOutcome all;
    all.done = plan.steps;
    std::vector<std::string> listedPaths;
    for (const std::string& p : paths) {
        std::string listed = p;
        while (listed.size() > 1 && listed.back() == '/')
            listed.pop_back();
        listedPaths.push_back(listed);
    }
    const std::vector<std::string> after = ts::pathsAfterRename(listedPaths, all);
    FUZZ_CHECK(after == renamedOneByOne(listedPaths, plan.steps));
    return 0;
}

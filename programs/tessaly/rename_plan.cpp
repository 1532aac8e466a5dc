#include "programs/tessaly/rename_plan.h"

#include <unistd.h>

#include <cerrno>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/cp932.h"
#include "platform/core/list_field.h"
#include "platform/core/pascal.h"
#include "platform/fs/error_reason.h"
#include "platform/fs/fileinfo.h"
#include "platform/fs/listing.h"
#include "platform/fs/rename.h"
#include "programs/tessaly/rename_core.h"

namespace sorvane::tessaly {

using platform::ansi;
using platform::IntToStr;

namespace {

constexpr std::size_t kDoneListed = 20;

class DiskProbe final : public RenameProbe {
public:
    std::optional<ProbedEntry> entry(std::string_view path) const override {
        const std::optional<platform::FileInfo> info = platform::fileInfo(path, platform::FollowLinks::No);
        if (!info) return std::nullopt;
        return ProbedEntry{static_cast<std::uint64_t>(info->device), static_cast<std::uint64_t>(info->inode)};
    }
    bool listsExactly(std::string_view folder, std::string_view name) const override {
        try {
            for (const platform::DirEntry& e : platform::listFolder(folder)) {
                if (e.name == name) return true;
            }
        } catch (const std::exception&) {
        }
        return false;
    }
    std::optional<std::unordered_set<std::string>> exactNames(std::string_view folder) const override {
        std::unordered_set<std::string> names;
        try {
            for (platform::DirEntry& e : platform::listFolder(folder))
                names.insert(std::move(e.name));
        } catch (const std::exception&) {
            return std::nullopt;
        }
        // A name with its letters' case turned over that is not listed itself, yet is found:
        // the folder ignores case, and only a look-up of each path can tell what a name finds.
        for (const std::string& name : names) {
            const std::string turned = turnedCase(name);
            if (turned == name || names.count(turned) > 0) continue;
            if (entry(std::string(folder) + turned)) return std::nullopt;
            return names;
        }
        return std::nullopt;  // no name to tell by
    }

private:
    // ASCII letters with their case turned over; every other byte (double-byte characters too,
    // whose trail bytes may look like letters) as it is.
    static std::string turnedCase(const std::string& name) {
        std::string out = name;
        for (std::size_t i = 0; i < out.size(); ++i) {
            if (platform::isLeadByte(static_cast<unsigned char>(out[i])) && i + 1 < out.size()) {
                ++i;
                continue;
            }
            const char c = out[i];
            if (c >= 'a' && c <= 'z')
                out[i] = static_cast<char>(c - 'a' + 'A');
            else if (c >= 'A' && c <= 'Z')
                out[i] = static_cast<char>(c - 'A' + 'a');
        }
        return out;
    }
};

// Folders holding at least this many lines are listed once instead of looking up each path.
constexpr std::size_t kListedFolderLines = 32;

std::string lineText(std::size_t line) {
    return IntToStr(static_cast<long long>(line)) + ansi("行目: ");
}

// ASCII letters compared without case; every other byte exactly.
bool sameIgnoringCase(std::string_view a, std::string_view b) {
    return platform::UpperCase(a) == platform::UpperCase(b);
}

struct Line {
    std::size_t line = 0;
    std::string from;
    std::string folder;
    std::string oldName;
    std::string newName;
    std::string to;
    bool unchanged = false;
    bool caseOnly = false;
    std::optional<ProbedEntry> entry;
};

// A reason of the table as it stands in brackets after a name: without the sentence's full stop.
std::string withoutStop(std::string reason) {
    if (const std::string stop = ansi("。"); reason.ends_with(stop))
        reason.resize(reason.size() - stop.size());
    return reason;
}

std::string reasonText(int error) {
    // A refused rename of this kind names a folder moved into itself or a name the file system
    // does not take; the table's reason for it speaks of opening a pipe or a device.
    if (error == EINVAL) return ansi("この名前にはできません");
    return withoutStop(platform::errorReason(error));
}

// The longest name the file systems take, in bytes of its form on the disk (UTF-8).
constexpr std::size_t kLongestName = 255;

// Why `name` cannot be a new file name (the text of the refusal); "" when it can. A control
// character stands in the message as an escape (\t, \f, \x1B): as itself it shows as nothing.
std::string nameFault(const std::string& name) {
    if (platform::validNewName(name)) return {};
    const std::string shown = platform::visibleControlCharacters(name);
    const std::string head = ansi("名前[") + shown + ansi("]はファイル名に使えません");
    if (shown != name) return head + ansi("（") + withoutStop(platform::invalidNameReason()) + ansi("）");
    std::size_t onDisk = 0;
    try {
        onDisk = platform::toUtf8(name).size();
    } catch (const std::exception&) {
        return head;
    }
    if (onDisk <= kLongestName) return head;  // a "/", "." or ".."
    return head + ansi("（") + withoutStop(platform::errorReason(ENAMETOOLONG)) + ansi("。ディスク上で ") +
           IntToStr(static_cast<long long>(onDisk)) + ansi(" バイト、上限は ") +
           IntToStr(static_cast<long long>(kLongestName)) + ansi(" バイトです）");
}

// Renames through a temporary name in the same folder: the new spelling names the entry itself.
bool renameViaTemporary(const RenameStep& step, const RenameFunction& rename, int* error) {
    const std::string folder = platform::ExtractFilePath(step.from);
    for (int n = 0; n < 100; ++n) {
        const std::string temporary =
            folder + ".~" + IntToStr(static_cast<long long>(::getpid())) + "-" + IntToStr(n) + ".tmp";
        int e = 0;
        if (!rename(step.from, temporary, &e)) {
            if (e == EEXIST) continue;
            *error = e;
            return false;
        }
        if (rename(temporary, step.to, &e)) return true;
        *error = e;
        int ignored = 0;
        rename(temporary, step.from, &ignored);
        return false;
    }
    *error = EEXIST;
    return false;
}

}  // namespace

const RenameProbe& diskProbe() {
    static const DiskProbe probe;
    return probe;
}

std::string newNameFor(std::string_view path, std::string_view editedName, bool extMode) {
    const std::string old = listedPath(path);
    return std::string(editedName) + (extMode ? std::string() : platform::ExtractFileExt(old));
}

RenamePlan planRename(const std::vector<std::string>& paths, const std::vector<std::string>& names,
                      bool extMode, const RenameProbe& probe) {
    RenamePlan plan;
    if (paths.size() != names.size()) {
        plan.status = PlanStatus::CountMismatch;
        plan.refusal = countMismatchMessage();
        return plan;
    }
    const auto refuse = [&plan](std::size_t line, std::string text) {
        plan.status = PlanStatus::Refused;
        plan.refusedLine = line;
        plan.refusal = lineText(line) + text;
        return plan;
    };

    // Each line on its own.
    std::vector<Line> lines(paths.size());
    // Maps below are keyed by views into `lines`, which keeps its strings in place from here on.
    std::unordered_map<std::string_view, std::size_t> lineCounts;  // folder -> lines in it
    for (std::size_t i = 0; i < paths.size(); ++i) {
        Line& l = lines[i];
        l.line = i + 1;
        l.from = listedPath(paths[i]);
        l.folder = platform::ExtractFilePath(l.from);
        l.oldName = platform::ExtractFileName(l.from);
        ++lineCounts[l.folder];
    }
    // A folder of many lines answers from one listing, not a look-up per path and name.
    std::unordered_map<std::string, std::unordered_set<std::string>> listings;
    for (const auto& [folder, count] : lineCounts) {
        if (count < kListedFolderLines) continue;
        if (auto names = probe.exactNames(folder)) listings.emplace(std::string(folder), std::move(*names));
    }
    const auto listingOf = [&listings](const std::string& folder) -> const std::unordered_set<std::string>* {
        const auto it = listings.find(folder);
        return it == listings.end() ? nullptr : &it->second;
    };
    std::unordered_map<std::string_view, std::size_t> sources;  // listed path -> its first line's index
    sources.reserve(paths.size());
    std::unordered_map<std::string_view, std::size_t> changed;  // path of a changed line -> index
    changed.reserve(paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        Line& l = lines[i];
        l.newName = newNameFor(l.from, names[i], extMode);
        sources.emplace(l.from, i);
        // A line left as it was is done before anything of it is checked: a name the file system
        // would refuse today, or a path gone meanwhile, never blocks the other lines.
        l.unchanged = l.newName == l.oldName;
        if (l.unchanged) continue;
        if (l.oldName.empty()) return refuse(l.line, "[" + l.from + ansi("]はリネームできません"));
        if (names[i].empty()) return refuse(l.line, ansi("名前が空です"));
        if (const std::string fault = nameFault(l.newName); !fault.empty()) return refuse(l.line, fault);
        if (l.newName[0] == '.' && l.oldName[0] != '.')
            return refuse(l.line,
                          ansi("名前[") + l.newName + ansi("]は「.」で始まるため一覧に表示されなくなります"));
        const std::unordered_set<std::string>* listed = listingOf(l.folder);
        if (listed == nullptr) l.entry = probe.entry(l.from);
        if (listed != nullptr ? listed->count(l.oldName) == 0 : !l.entry)
            return refuse(l.line, "[" + l.from + ansi("]が見つかりません"));
        const auto [it, added] = changed.emplace(l.from, i);
        if (!added)
            return refuse(l.line, "[" + l.from + "]" + ansi("は") +
                                      IntToStr(static_cast<long long>(it->second + 1)) +
                                      ansi("行目と同じパスです"));
        l.to = l.folder + l.newName;
    }

    // The lines together.
    std::unordered_map<std::string_view, std::size_t> targets;
    targets.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        Line& l = lines[i];
        if (l.unchanged) continue;
        const auto [it, added] = targets.emplace(l.to, i);
        if (!added)
            return refuse(l.line, ansi("新しい名前[") + l.newName + ansi("]は") +
                                      IntToStr(static_cast<long long>(it->second + 1)) +
                                      ansi("行目と重なります"));
        if (const auto source = sources.find(l.to);
            source != sources.end() && lines[source->second].unchanged)
            return refuse(l.line, "[" + l.to + ansi("]は既にあります（") +
                                      IntToStr(static_cast<long long>(source->second + 1)) + ansi("行目）"));
        if (const auto source = sources.find(l.to); source != sources.end())
            return refuse(l.line, ansi("新しい名前[") + l.newName + ansi("]は") +
                                      IntToStr(static_cast<long long>(source->second + 1)) +
                                      ansi("行目の今の名前です（入れ替えや玉突きのリネームはできません）"));
        if (const std::unordered_set<std::string>* listed = listingOf(l.folder)) {
            // The folder tells case apart: a name listed is another entry.
            if (listed->count(l.newName) > 0) return refuse(l.line, "[" + l.to + ansi("]は既にあります"));
        } else if (const std::optional<ProbedEntry> there = probe.entry(l.to)) {
            // Only the case of letters differs and the new spelling finds the entry itself: a file
            // system that ignores case.
            l.caseOnly = there->device == l.entry->device && there->inode == l.entry->inode &&
                         sameIgnoringCase(l.newName, l.oldName) && !probe.listsExactly(l.folder, l.newName);
            if (!l.caseOnly) return refuse(l.line, "[" + l.to + ansi("]は既にあります"));
        }
    }

    // The order: what lies inside a folder renamed in this run goes before that folder. Each
    // changed line is filed under the nearest of its folders that the run renames (a walk up its
    // folders); the others run in list order, each after what is filed under it.
    std::vector<std::vector<std::size_t>> inside(lines.size());
    std::vector<bool> filed(lines.size(), false);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].unchanged) continue;
        const std::string& from = lines[i].from;
        for (std::size_t end = from.rfind('/'); end != std::string::npos && end > 0;
             end = from.rfind('/', end - 1)) {
            if (const auto it = changed.find(std::string_view(from).substr(0, end)); it != changed.end()) {
                inside[it->second].push_back(i);
                filed[i] = true;
                break;
            }
        }
    }
    const std::function<void(std::size_t)> runAfterInside = [&](std::size_t i) {
        for (const std::size_t j : inside[i])
            runAfterInside(j);
        const Line& l = lines[i];
        plan.steps.push_back(RenameStep{l.line, l.from, l.newName, l.to, l.caseOnly});
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!lines[i].unchanged && !filed[i]) runAfterInside(i);
    }
    return plan;
}

RenameOutcome runRename(const RenamePlan& plan, const RenameFunction& rename) {
    const RenameFunction disk = [](std::string_view from, std::string_view to, int* error) {
        return platform::renameNoReplace(from, to, error);
    };
    const RenameFunction& use = rename ? rename : disk;
    RenameOutcome outcome;
    if (!plan.ready()) return outcome;
    outcome.done.reserve(plan.steps.size());
    for (const RenameStep& step : plan.steps) {
        int error = 0;
        const bool ok =
            step.caseOnly ? renameViaTemporary(step, use, &error) : use(step.from, step.to, &error);
        if (!ok) {
            outcome.failed = step;
            outcome.error = error;
            return outcome;
        }
        outcome.done.push_back(step);
    }
    return outcome;
}

namespace {

// Each renamed entry by the path it had when it was renamed.
std::unordered_map<std::string, std::string> renamedEntries(const RenameOutcome& outcome) {
    std::unordered_map<std::string, std::string> moved;
    moved.reserve(outcome.done.size());
    for (const RenameStep& step : outcome.done)
        moved.emplace(step.from, step.to);
    return moved;
}

// `path` moved with the renamed folders it lies in. What lies inside a folder is renamed before
// the folder, so the renames apply from its deepest folder up: a walk up its folders, not over
// every rename.
void followRenamedFolders(std::string& path, const std::unordered_map<std::string, std::string>& moved) {
    for (std::size_t end = path.rfind('/'); end != std::string::npos && end > 0;
         end = path.rfind('/', end - 1)) {
        const auto it = moved.find(path.substr(0, end));
        if (it == moved.end()) continue;
        path = it->second + path.substr(end);
        end = it->second.size();
    }
}

}  // namespace

std::vector<std::string> pathsAfterRename(std::vector<std::string> paths, const RenameOutcome& outcome) {
    if (outcome.done.empty()) return paths;
    // Each line takes its own rename first, then those of the folders it lies in.
    for (const RenameStep& step : outcome.done) {
        if (step.line >= 1 && step.line <= paths.size()) paths[step.line - 1] = step.to;
    }
    const std::unordered_map<std::string, std::string> moved = renamedEntries(outcome);
    for (std::string& path : paths)
        followRenamedFolders(path, moved);
    return paths;
}

std::string pathAfterRename(std::string path, const RenameOutcome& outcome) {
    const std::unordered_map<std::string, std::string> moved = renamedEntries(outcome);
    if (const auto it = moved.find(path); it != moved.end()) path = it->second;
    followRenamedFolders(path, moved);
    return path;
}

std::string planMessage(const RenamePlan& plan) {
    switch (plan.status) {
        case PlanStatus::Ready:
            return {};
        case PlanStatus::CountMismatch:
            return countMismatchMessage();
        case PlanStatus::Refused:
            return plan.refusal + "\r\n" + ansi("何もリネームしていません。");
    }
    return {};
}

std::string outcomeMessage(const RenameOutcome& outcome) {
    if (outcome.succeeded()) return renameDoneMessage();
    std::string text =
        renameFailedMessage(outcome.failed->from) + ansi("（") + reasonText(outcome.error) + ansi("）");
    if (outcome.done.empty()) return text + "\r\n" + ansi("何もリネームしていません。");
    text += "\r\n" + ansi("リネーム済み（") + IntToStr(static_cast<long long>(outcome.done.size())) +
            ansi("件）:");
    for (std::size_t i = 0; i < outcome.done.size() && i < kDoneListed; ++i)
        text += "\r\n" + outcome.done[i].from + ansi(" → ") + outcome.done[i].to;
    if (outcome.done.size() > kDoneListed)
        text += "\r\n" + ansi("ほか") + IntToStr(static_cast<long long>(outcome.done.size() - kDoneListed)) +
                ansi("件");
    return text;
}

}  // namespace sorvane::tessaly

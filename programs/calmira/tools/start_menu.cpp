#include "programs/calmira/tools/start_menu.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "platform/core/cp932.h"
#include "platform/core/errors.h"
#include "platform/core/list_field.h"
#include "platform/core/pascal.h"
#include "platform/core/stringlist.h"
#include "platform/fs/environment.h"
#include "platform/fs/error_reason.h"
#include "platform/fs/files.h"
#include "platform/fs/listing.h"
#include "platform/process/command_line.h"

namespace sorvane::calmira {

namespace {

constexpr std::uint64_t kMaxDesktopEntryBytes = 1 << 20;

bool isFieldCode(char c) {
    switch (c) {
        case 'f':
        case 'F':
        case 'u':
        case 'U':
        case 'i':
        case 'c':
        case 'k':
        case 'd':
        case 'D':
        case 'n':
        case 'N':
        case 'v':
        case 'm':
            return true;
        default:
            return false;
    }
}

// The string escapes of a desktop entry value: \s \n \t \r \\.
std::string unescapeValue(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            const char c = value[++i];
            switch (c) {
                case 's':
                    out += ' ';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case '\\':
                    out += '\\';
                    break;
                default:
                    out += '\\';
                    out += c;
                    break;
            }
        } else {
            out += value[i];
        }
    }
    return out;
}

// Field codes removed from one word; `onlyCode` tells whether the word was nothing but codes.
std::string dropFieldCodes(const std::string& word, bool& onlyCode) {
    std::string out;
    bool hadCode = false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (word[i] == '%' && i + 1 < word.size()) {
            const char c = word[i + 1];
            if (c == '%') {
                out += '%';
                ++i;
                continue;
            }
            if (isFieldCode(c)) {
                hadCode = true;
                ++i;
                continue;
            }
        }
        out += word[i];
    }
    onlyCode = hadCode && out.empty();
    return out;
}

std::string trimmed(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r'))
        --e;
    return std::string(s.substr(b, e - b));
}

bool isTrue(std::string_view v) {
    return trimmed(v) == "true";
}

bool endsWithDesktop(std::string_view name) {
    return platform::matchesPattern(name, "*.desktop");
}

}  // namespace

std::string JoinCommandLine(const std::vector<std::string>& words) {
    std::string line;
    for (const std::string& w : words) {
        if (!line.empty()) {
            line += ' ';
            line += platform::quoteArgument(w, true);
        } else {
            // A command cell that begins with "#" is a comment to the list's reader, and a leading
            // "|" is dropped when the row runs: such a first word is always quoted.
            const bool marked = !w.empty() && (w.front() == '#' || w.front() == '|');
            line += platform::quoteArgument(w, !marked);
        }
    }
    return line;
}

std::vector<std::string> SplitDesktopExec(std::string_view exec) {
    const std::string text = unescapeValue(exec);
    std::vector<std::string> raw;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '\\' && i + 1 < text.size() &&
                std::string_view("\"`$\\").find(text[i + 1]) != std::string_view::npos) {
                word += text[++i];
            } else if (c == '"') {
                quoted = false;
            } else {
                word += c;
            }
        } else if (c == ' ' || c == '\t' || c == '\n') {
            if (inWord) raw.push_back(word);
            word.clear();
            inWord = false;
        } else if (c == '"') {
            quoted = true;
            inWord = true;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) raw.push_back(word);

    std::vector<std::string> words;
    for (const std::string& w : raw) {
        bool onlyCode = false;
        std::string kept = dropFieldCodes(w, onlyCode);
        if (!onlyCode) words.push_back(std::move(kept));
    }
    return words;
}

DesktopEntry ParseDesktopEntry(std::string_view text) {
    std::string name, nameJa, exec, type;
    bool hidden = false;
    bool inEntry = false;
    for (const std::string& line : platform::splitLines(text)) {
        const std::string t = trimmed(line);
        if (t.empty() || t[0] == '#') continue;
        if (t[0] == '[') {
            inEntry = t == "[Desktop Entry]";
            continue;
        }
        if (!inEntry) continue;
        const std::size_t eq = t.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = trimmed(std::string_view(t).substr(0, eq));
        const std::string value = trimmed(std::string_view(t).substr(eq + 1));
        if (key == "Name")
            name = unescapeValue(value);
        else if (key == "Name[ja]")
            nameJa = unescapeValue(value);
        else if (key == "Exec")
            exec = value;
        else if (key == "Type")
            type = value;
        else if (key == "NoDisplay" || key == "Hidden")
            hidden = hidden || isTrue(value);
    }
    DesktopEntry entry;
    entry.title = platform::fromUtf8(nameJa.empty() ? name : nameJa);
    // A title starting with "." would be read back as a heading, one starting with "#" as a
    // comment.
    entry.title.erase(0, entry.title.find_first_not_of(".#"));
    for (const std::string& w : SplitDesktopExec(exec))
        entry.words.push_back(platform::fromUtf8(w));
    // A title or command holding a line break or another control character (a tab too, which the
    // split would take for a blank) can be neither one row of the list nor started as written:
    // such an entry is left out. Both are looked at with their escapes undone.
    const bool application = type == "Application" && !hidden;
    entry.controlCharacter = application && (platform::holdsControlCharacter(entry.title) ||
                                             platform::holdsControlCharacter(unescapeValue(exec)));
    entry.listed = application && !entry.controlCharacter && !entry.title.empty() && !entry.words.empty();
    return entry;
}

std::string RunListName(std::string_view name) {
    // No second byte of a double-byte character is a ",": the list's reader splits at each one.
    std::string field;
    for (const char c : name) {
        if (c == ',') {
            field += platform::ansi("，");
        } else {
            field += c;
        }
    }
    return field;
}

std::string StartMenuRow(const DesktopEntry& entry) {
    return RunListName(entry.title) + ",, " + JoinCommandLine(entry.words);
}

void StartMenuDir(const std::string& folder, int level, int maximum, StartMenuResult& out) {
    std::string dir = folder;
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    std::vector<platform::DirEntry> entries;
    try {
        entries = platform::listFolderSorted(dir);
    } catch (const platform::RuntimeError&) {
        return;
    }
    const std::string base = dir + "/";
    std::vector<std::string> folders;
    for (const platform::DirEntry& e : entries) {
        // A linked folder is not walked (it may lead back into the walk); an entry is a small text.
        if (e.type == platform::EntryType::Directory) {
            folders.push_back(e.name);
            continue;
        }
        if (!endsWithDesktop(e.name)) continue;
        std::string text;
        try {
            text = platform::readFileBytes(base + e.name, kMaxDesktopEntryBytes);
        } catch (const platform::RuntimeError&) {
            continue;
        }
        const DesktopEntry entry = ParseDesktopEntry(text);
        if (entry.listed) out.lines.push_back(StartMenuRow(entry));
        if (entry.controlCharacter) out.leftOut.push_back(base + e.name);
    }
    if (level >= maximum) return;
    for (const std::string& name : folders) {
        // A heading is a line of the list like any other: a name that would break it is left out
        // with everything under it (its rows would land under the heading before it).
        if (platform::holdsControlCharacter(name)) {
            out.leftOut.push_back(base + name);
            continue;
        }
        out.lines.push_back(std::string(static_cast<std::size_t>(level + 1), '.') + " " + RunListName(name));
        StartMenuDir(base + name, level + 1, maximum, out);
    }
}

StartMenuFolders DesktopEntryFolders() {
    StartMenuFolders folders;
    std::string dataHome = platform::getEnv("XDG_DATA_HOME");
    if (dataHome.empty()) dataHome = platform::getEnv("HOME") + "/.local/share";
    folders.user = dataHome + "/applications";
    std::string dirs = platform::getEnv("XDG_DATA_DIRS");
    if (dirs.empty()) dirs = "/usr/local/share:/usr/share";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        const std::size_t colon = std::min(dirs.find(':', start), dirs.size());
        std::string dir = dirs.substr(start, colon - start);
        while (dir.size() > 1 && dir.back() == '/')
            dir.pop_back();
        if (!dir.empty()) folders.allUsers.push_back(dir + "/applications");
        start = colon + 1;
    }
    return folders;
}

StartMenuResult StartMenuLines(std::string_view userName, const StartMenuFolders& folders) {
    StartMenuResult out;
    const bool userNameFits = !platform::holdsControlCharacter(userName);
    if (!userNameFits) out.leftOut.emplace_back(userName);
    out.lines.push_back(platform::ansi(". スタートメニュー") +
                        (userNameFits ? RunListName(userName) : std::string()));
    StartMenuDir(folders.user, 1, 10, out);
    out.lines.push_back(platform::ansi(". スタートメニューAllUsers"));
    for (const std::string& folder : folders.allUsers)
        StartMenuDir(folder, 1, 10, out);
    return out;
}

StartMenuResult AppendStartMenu(const std::string& runListPath, std::string_view userName,
                                const StartMenuFolders& folders) {
    if (!platform::fileExists(runListPath)) {
        throw platform::ioFailure(platform::Failure::WriteFile, runListPath,
                                  platform::directoryExists(runListPath) ? EISDIR : ENOENT);
    }
    // The list is written anew as a whole (old lines, then the new ones), so a full disk leaves it
    // as it was.
    std::string text = platform::readFileBytes(runListPath);
    if (!text.empty() && text.back() != '\n' && text.back() != '\r') text += "\r\n";
    StartMenuResult done = StartMenuLines(userName, folders);
    for (const std::string& line : done.lines)
        text += line + "\r\n";
    platform::replaceFileAtomically(runListPath, text);
    return done;
}

std::string LeftOutMessage(std::string_view runListPath, const StartMenuResult& done) {
    if (done.leftOut.empty()) return {};
    return platform::ansi("実行リスト「") + std::string(runListPath) +
           platform::ansi("」へのスタートメニューの追加で、改行やタブなどの制御文字を含む名前") +
           platform::IntToStr(static_cast<long long>(done.leftOut.size())) +
           platform::ansi("件を除きました（フォルダはその中の項目ごと）。");
}

}  // namespace sorvane::calmira

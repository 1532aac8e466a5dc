#include "programs/calmira/tools/start_menu.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "platform/core/cp932.h"
#include "platform/core/errors.h"
#include "platform/core/stringlist.h"
#include "platform/fs/environment.h"
#include "platform/fs/files.h"
#include "platform/fs/listing.h"
#include "platform/process/command_line.h"

namespace sorvane::calmira {

namespace {

constexpr std::uint64_t kMaxDesktopEntryBytes = 1 << 20;

bool isControl(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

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
    // A list line holds no control character; a title starting with "." would be read back as a
    // heading, one starting with "#" as a comment.
    entry.title.erase(std::remove_if(entry.title.begin(), entry.title.end(), isControl), entry.title.end());
    entry.title.erase(0, entry.title.find_first_not_of(".#"));
    for (const std::string& w : SplitDesktopExec(exec))
        entry.words.push_back(platform::fromUtf8(w));
    // A command holding a line break or another control character (a tab too, which the split
    // would take for a blank) can be neither one row of the list nor started as written: such an
    // entry is left out. The value is looked at with its escapes undone, before it is split.
    const std::string command = unescapeValue(exec);
    const bool controlInCommand = std::any_of(command.begin(), command.end(), isControl);
    entry.listed =
        type == "Application" && !hidden && !entry.title.empty() && !entry.words.empty() && !controlInCommand;
    return entry;
}

std::string StartMenuRow(const DesktopEntry& entry) {
    std::string title;
    for (std::size_t i = 0; i < entry.title.size(); ++i) {
        const char c = entry.title[i];
        if (c == ',' && !platform::isTrailByteAt(entry.title, i)) {
            title += platform::ansi("，");
        } else if (!isControl(c)) {  // no byte of a double-byte character is one
            title += c;
        }
    }
    return title + ",, " + JoinCommandLine(entry.words);
}

void StartMenuDir(const std::string& folder, int level, int maximum, std::vector<std::string>& lines) {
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
        if (entry.listed) lines.push_back(StartMenuRow(entry));
    }
    if (level >= maximum) return;
    for (const std::string& name : folders) {
        lines.push_back(std::string(static_cast<std::size_t>(level + 1), '.') + " " + name);
        StartMenuDir(base + name, level + 1, maximum, lines);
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

std::vector<std::string> StartMenuLines(std::string_view userName, const StartMenuFolders& folders) {
    std::vector<std::string> lines;
    lines.push_back(platform::ansi(". スタートメニュー") + std::string(userName));
    StartMenuDir(folders.user, 1, 10, lines);
    lines.push_back(platform::ansi(". スタートメニューAllUsers"));
    for (const std::string& folder : folders.allUsers)
        StartMenuDir(folder, 1, 10, lines);
    return lines;
}

void AppendStartMenu(const std::string& runListPath, std::string_view userName,
                     const StartMenuFolders& folders) {
    if (!platform::fileExists(runListPath)) {
        throw platform::IoError(platform::ansi("ファイルが見つかりません: ") + runListPath, ENOENT);
    }
    // The list is written anew as a whole (old lines, then the new ones), so a full disk leaves it
    // as it was.
    std::string text = platform::readFileBytes(runListPath);
    if (!text.empty() && text.back() != '\n' && text.back() != '\r') text += "\r\n";
    for (const std::string& line : StartMenuLines(userName, folders))
        text += line + "\r\n";
    platform::replaceFileAtomically(runListPath, text);
}

}  // namespace sorvane::calmira

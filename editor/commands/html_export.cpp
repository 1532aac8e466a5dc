/*
 * Turns document lines into the lines of an HTML page: htmlPage puts the escaped title into the
 * header template, sends plain lines through htmlEscape and heading lines, as cmnLevel measures
 * them, through htmlHeadingText, then appends the footer. Both escape routines share entityOf and
 * copy a code page 932 lead byte together with its trail byte, so the trail byte is never handled
 * as a character of its own.
 */
#include "editor/commands/html_export.h"

#include <algorithm>

#include "editor/toc.h"
#include "platform/core/cp932.h"
#include "platform/core/pascal.h"

namespace sorvane::editor {

namespace {

// A character of HTML markup as its entity; nullptr for any other byte.
const char* entityOf(char c) noexcept {
    switch (c) {
        case '"':
            return "&quot;";
        case '&':
            return "&amp;";
        case '<':
            return "&lt;";
        case '>':
            return "&gt;";
        default:
            return nullptr;
    }
}

bool startsWith(std::string_view line, std::string_view prefix) noexcept {
    // A line shorter than the prefix yields a shorter substring and so false.
    return line.substr(0, prefix.size()) == prefix;
}

}  // namespace

std::string htmlEscape(std::string_view line, bool twoSpace) {
    // Converted once and kept for every later call.
    static const std::string fullWidthBlank = platform::ansi("　");
    std::string out;
    // Room for a quarter more, since entities make the text longer.
    out.reserve(line.size() + line.size() / 4);
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        const auto b = static_cast<unsigned char>(c);
        // Whatever follows a zero byte is dropped from the output.
        if (b == 0) break;
        if (c == '\r') {
            out += "<BR>\r\n";
            // CR LF gives one break, not two; a lone LF is copied as it is.
            if (i + 1 < line.size() && line[i + 1] == '\n') ++i;
        } else if (c == ' ') {
            // Blanks pair up from the left: three blanks give one pair, then "&nbsp;" for the
            // third, "&nbsp;&nbsp;&nbsp;" with twoSpace off.
            if (i + 1 < line.size() && line[i + 1] == ' ') {
                out += twoSpace ? fullWidthBlank : std::string("&nbsp;&nbsp;");
                ++i;
            } else {
                out += "&nbsp;";
            }
        } else if (const char* entity = entityOf(c)) {
            out += entity;
        } else if (platform::isLeadByte(b) && i + 1 < line.size() &&
                   platform::isTrailByte(static_cast<unsigned char>(line[i + 1]))) {
            out += c;
            out += line[++i];
        } else {
            out += c;
        }
    }
    return out;
}

std::string htmlHeadingText(std::string_view line) {
    std::string text(line);
    // at is 1 after a leading ';' or '#', which stays; ".|" is tried before ".", so ";.|Title"
    // becomes ";Title".
    const std::size_t at = !text.empty() && (text[0] == ';' || text[0] == '#') ? 1 : 0;
    if (text.compare(at, 2, ".|") == 0)
        text.erase(at, 2);
    else if (text.compare(at, 1, ".") == 0)
        text.erase(at, 1);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (const char* entity = entityOf(c)) {
            out += entity;
        } else {
            out += c;
            if (platform::isLeadByte(static_cast<unsigned char>(c)) && i + 1 < text.size() &&
                platform::isTrailByte(static_cast<unsigned char>(text[i + 1])))
                out += text[++i];
        }
    }
    return out;
}

std::vector<std::string> htmlPage(const std::vector<std::string>& lines, const std::vector<std::string>& head,
                                  const std::vector<std::string>& foot, bool twoSpace) {
    std::vector<std::string> page;
    page.reserve(head.size() + lines.size() + foot.size() + 1);
    // The title comes from the second line, index 1; a document of fewer than two lines gets an
    // empty title.
    const std::string title = lines.size() >= 2 ? htmlEscape(lines[1], twoSpace) : std::string();
    for (const std::string& line : head)
        page.push_back(platform::StringReplaceAll(line, kHtmlTitleMark, title));
    // An empty document gives only the header and footer lines, with no "<p>".
    if (!lines.empty()) {
        page.emplace_back("<p>");
        for (const std::string& line : lines) {
            if (line.empty()) {
                page.emplace_back("<br>");
                continue;
            }
            // Only lines with these prefixes are asked for a level; a cmnLevel of 0 still makes
            // the line plain text.
            const bool marked = startsWith(line, ".") || startsWith(line, ";.") || startsWith(line, "#.");
            const int level = marked ? cmnLevel(line) : 0;
            if (level == 0) {
                page.push_back(htmlEscape(line, twoSpace) + "<br>");
                continue;
            }
            // HTML has six heading levels: deeper headings take the sixth.
            const std::string n = std::to_string(std::min(level, kHtmlDeepestHeading));
            // The open paragraph is closed before the heading and a new one opened after it, so
            // the heading never sits inside "<p>"; level 8, for example, gives "<h6>".
            page.emplace_back("</p>");
            page.push_back("<h" + n + ">" + htmlHeadingText(line) + "</h" + n + ">");
            page.emplace_back("<p>");
        }
    }
    page.insert(page.end(), foot.begin(), foot.end());
    return page;
}

}  // namespace sorvane::editor

#pragma once
// The HTML export of a tree-text document: each line escaped, headings as <h1>..<hN>, between the
// lines of a header and a footer template. Pure: the window reads the templates and writes the page.

#include <string>
#include <string_view>
#include <vector>

namespace sorvane::editor {

// The page title placeholder of the header template.
inline constexpr std::string_view kHtmlTitleMark = "[$TITLE$]";
// Headings deeper than this export at this level (HTML has <h1> to <h6>).
inline constexpr int kHtmlDeepestHeading = 6;
// Template file names in the program's html folder.
inline constexpr std::string_view kHtmlHeadFile = "zusthead.html";
inline constexpr std::string_view kHtmlFootFile = "zustfoot.html";

// The HTML text of a code page 932 line, byte by byte: a zero byte ends it; CR becomes "<BR>" +
// CR LF (a following LF is dropped); two blanks become one full-width blank when `twoSpace` is
// set, else "&nbsp;&nbsp;", a single blank "&nbsp;"; " & < > become entities; a lead byte
// (0x81-0x9F, 0xE0-0xFC) is copied with the trail byte after it (a half-width katakana is one
// byte); a lead byte without a trail byte is copied alone, so the markup character after a stray
// lead byte is still escaped; every other byte is copied.
std::string htmlEscape(std::string_view line, bool twoSpace);

// The heading text of a heading line: the line less its first dot (".|" or "." at the start, or
// after a leading ";" or "#", which stays), with its markup characters made entities.
std::string htmlHeadingText(std::string_view line);

// The whole page: the header lines with every [$TITLE$] replaced by the escaped second line of the
// document, "<p>", each document line (an empty one "<br>", a heading "</p>", "<hN>text</hN>",
// "<p>" with N its level, at most 6; any other one escaped + "<br>"), then the footer lines.
// The bytes stay code page 932: the shipped header declares the charset "Windows-31J".
std::vector<std::string> htmlPage(const std::vector<std::string>& lines, const std::vector<std::string>& head,
                                  const std::vector<std::string>& foot, bool twoSpace);

}  // namespace sorvane::editor

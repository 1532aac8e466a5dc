/*
 * Checks the HTML export. htmlEscape rewrites one line byte by byte into markup. htmlHeadingText
 * turns a heading line into the text of its tag. htmlPage wraps a whole document in a head and a
 * foot, fills their [$TITLE$] markers and groups body lines into paragraphs between headings. The
 * cases are built from code page 932 bytes with ansi, so a double-byte character must stay whole
 * while a half-width katakana counts as one byte. One case reads the header file shipped under
 * runtime/html and checks the charset it declares.
 */
#include "editor/commands/html_export.h"

#include <gtest/gtest.h>

#include "platform/core/cp932.h"
#include "tests/support/build_tree.h"
#include "tests/support/temp_dir.h"

namespace sorvane::editor {
namespace {

using platform::ansi;
using Lines = std::vector<std::string>;

// Each case gives a line, the twoSpace flag and the expected output. With twoSpace set, a pair of
// spaces becomes one full-width space, while a single space still becomes &nbsp;. A lone CR or a
// CR LF both become <BR> followed by CR LF, and a NUL byte ends the line, so "ab\0cd" gives "ab".
TEST(HtmlExport, EscapesByteByByte) {
    struct Case {
        std::string line;
        bool twoSpace;
        std::string expected;
    };
    const std::string kana = "\xB1\xB2";  // half-width katakana: single bytes
    const std::vector<Case> cases = {
        {"a  b", true, "a" + ansi("　") + "b"},
        {"a  b", false, "a&nbsp;&nbsp;b"},
        {"x & y", true, "x&nbsp;&amp;&nbsp;y"},
        {"a   b", false, "a&nbsp;&nbsp;&nbsp;b"},
        {"<\"q\">", true, "&lt;&quot;q&quot;&gt;"},
        {"a\rb", true, "a<BR>\r\nb"},
        {"a\r\nb", true, "a<BR>\r\nb"},
        {std::string("ab\0cd", 5), true, "ab"},
        // A double-byte character is copied whole (its trail byte 0x5C is no markup either way).
        {ansi("ソ") + "<", true, ansi("ソ") + "&lt;"},
        // A half-width katakana is one byte: the '<' after it is markup.
        {kana + "<", true, kana + "&lt;"},
        // A lead byte at the end of the line, or before a byte that is no trail byte, is copied alone.
        {"a\x82", true, "a\x82"},
        {"\x82<\x82 ", false, "\x82&lt;\x82&nbsp;"},
        {ansi("表&"), true, ansi("表") + "&amp;"},
    };
    // The line is streamed after a failure so the failing case can be told apart.
    for (const Case& c : cases)
        EXPECT_EQ(htmlEscape(c.line, c.twoSpace), c.expected) << c.line;
}

// One marker dot, and a '|' right after it, is taken out, while a leading ';' or '#' stays. What
// is left is escaped: in "#.| A<B" the ".|" goes and '<' becomes &lt;.
TEST(HtmlExport, HeadingText) {
    EXPECT_EQ(htmlHeadingText(".. Title"), ". Title");
    EXPECT_EQ(htmlHeadingText(";. Key"), "; Key");
    EXPECT_EQ(htmlHeadingText(".|1.2 Name"), "1.2 Name");
    EXPECT_EQ(htmlHeadingText("#.| A<B"), "# A&lt;B");
}

// Headings open a new paragraph. An empty <p></p> pair still comes before the first heading, and
// the foot's first line "</p>" closes the last paragraph. "//. code" is plain text rather than a
// heading, and the empty line becomes a lone <br>.
TEST(HtmlExport, PageOfASmallDocument) {
    const Lines head = {"<html><head><title>[$TITLE$]</title></head>", "<body><!-- [$TITLE$] -->"};
    const Lines foot = {"</p>", "</body></html>"};
    const std::string kana = "\xBC\xDE\xAC\xCC\xDF";  // half-width katakana
    const Lines doc = {
        ansi(". 見出し"), ansi("題 & <名>"), "",         ansi(".|1.2 節の題"),
        kana + " \"q\"",  ";. Key",          "//. code", ".x",
    };
    // The escaped second document line becomes the title and fills both [$TITLE$] markers. In a
    // one-line document the title stays empty, as EmptyAndOneLineDocuments shows.
    const std::string title = ansi("題") + "&nbsp;&amp;&nbsp;&lt;" + ansi("名") + "&gt;";
    // ". 見出し" has one marker dot, giving <h1> with its leading space kept. ".|1.2 節の題" takes its
    // level from the numbering, giving <h2>.
    const Lines expected = {
        "<html><head><title>" + title + "</title></head>",
        "<body><!-- " + title + " -->",
        "<p>",
        "</p>",
        "<h1>" + ansi(" 見出し") + "</h1>",
        "<p>",
        title + "<br>",
        "<br>",
        "</p>",
        "<h2>" + ansi("1.2 節の題") + "</h2>",
        "<p>",
        kana + "&nbsp;&quot;q&quot;<br>",
        "</p>",
        "<h1>; Key</h1>",
        "<p>",
        "//.&nbsp;code<br>",
        "</p>",
        "<h1>x</h1>",
        "<p>",
        "</p>",
        "</body></html>",
    };
    EXPECT_EQ(htmlPage(doc, head, foot, true), expected);
}

// Six marker dots give <h6>, and so does any deeper level, whether counted by dots or by the parts
// of a ".|" number. Only one dot is taken out, so 20 dots leave 19 in the text. With an empty foot
// the page ends on an open <p>.
TEST(HtmlExport, HeadingsDeeperThanSixAreSixthLevel) {
    const struct {
        std::string line;
        std::string html;
    } cases[] = {
        {"...... Six", "<h6>..... Six</h6>"},
        {"....... Seven", "<h6>...... Seven</h6>"},
        {".|1.2.3.4.5.6.7 Eight", "<h6>1.2.3.4.5.6.7 Eight</h6>"},
        {std::string(20, '.') + " Deep", "<h6>" + std::string(19, '.') + " Deep</h6>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(htmlPage({c.line}, {}, {}, true), (Lines{"<p>", "</p>", c.html, "<p>"})) << c.line;
}

TEST(HtmlExport, ShippedHeaderDeclaresTheCharsetOfItsBytes) {
    // The pages carry code page 932 as it is, NEC and IBM extensions included: Windows-31J.
    const std::string head = sorvane::testing::readFile(std::string(sorvane::testing::sourceDir()) +
                                                        "/runtime/html/" + std::string(kHtmlHeadFile));
    EXPECT_NE(head.find("<meta charset=\"Windows-31J\">"), std::string::npos);
    EXPECT_EQ(head.find("Shift_JIS"), std::string::npos);
}

// An empty document yields only head and foot, with the title left empty. A one-line document adds
// an opened paragraph holding its line, but its title is still empty.
TEST(HtmlExport, EmptyAndOneLineDocuments) {
    const Lines head = {"<t>[$TITLE$]</t>"};
    const Lines foot = {"end"};
    EXPECT_EQ(htmlPage({}, head, foot, true), (Lines{"<t></t>", "end"}));
    EXPECT_EQ(htmlPage({"only"}, head, foot, true), (Lines{"<t></t>", "<p>", "only<br>", "end"}));
}

}  // namespace
}  // namespace sorvane::editor

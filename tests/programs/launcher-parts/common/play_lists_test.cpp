// The launcher family's list reader: each program's rules over one list, nesting and the depth,
// lists that name themselves or each other, the bound on lists and folders, links and files that
// are not regular, and where "[CMD]" lines may run.

#include "programs/launcher-parts/common/play_lists.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/cp932.h"
#include "tests/support/temp_dir.h"

namespace sorvane::launcherparts {
namespace {

using Lines = std::vector<std::string>;

std::string noSlash(const std::string& folder) {
    return folder.substr(0, folder.size() - 1);
}

std::string listText(const Lines& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

// A reader whose alias expansion knows one token: "[$SECRET$]" is "s3cr3t" only where the
// environment may be used; the commands are recorded.
struct Harness {
    explicit Harness(const ListRules& rules, ReadBounds bounds = {}, const Lines& trusted = {})
        : reader(rules,
                 ReaderHooks{[](std::string_view text, lib::AliasEnvironment env) {
                                 std::string s(text);
                                 const std::string token = "[$SECRET$]";
                                 for (std::size_t at; (at = s.find(token)) != std::string::npos;)
                                     s.replace(at, token.size(),
                                               env == lib::AliasEnvironment::Use ? "s3cr3t" : "");
                                 return s;
                             },
                             [this](const std::string& command) { commands.push_back(command); },
                             [this](const std::string& line) { traces.push_back(line); }, nullptr},
                 bounds, trusted) {}

    Lines commands;
    Lines traces;
    PlayListReader reader;
};

TEST(PlayListRules, OneListByEachProgramsRules) {
    testing::TempDir dir;
    const std::string jpg = dir.write("p/a.jpg", "");
    const std::string htm = dir.write("p/b.htm", "");
    const std::string mp3 = dir.write("p/c.mp3", "");
    const std::string avi = dir.write("p/d.avi", "");
    const std::string txt = dir.write("p/e.txt", "");
    const std::string secretFolder = dir.mkdir("s3cr3t");
    const std::string hidden = dir.write("s3cr3t/f.png", "");
    const std::string hiddenPage = dir.write("s3cr3t/g.html", "");
    const std::string list = dir.write("all.lst.ZLNK", listText({
                                                           "# comment",
                                                           ". heading " + jpg,
                                                           "",
                                                           jpg,
                                                           "|" + htm,
                                                           "[CMD] run this  ",
                                                           "[cmd]Xrun that",
                                                           "[title]",
                                                           "http://example.org/a",
                                                           "HTTPS://example.org/?[$SECRET$]",
                                                           "|" + mp3,
                                                           avi,
                                                           txt,
                                                           dir.file("missing.jpg"),
                                                           dir.path() + "[$SECRET$]/f.png",
                                                           dir.path() + "[$SECRET$]/g.html",
                                                           "[CMD] token [$SECRET$]",
                                                       }));
    struct Case {
        const char* program;
        const ListRules& rules;
        Lines pages, mp3, media, commands;
    };
    const std::vector<Case> cases = {
        {"Vantrope",
         VantropeRules(),
         {jpg, htm, "http://example.org/a", "HTTPS://example.org/?", hidden, hiddenPage},
         {mp3},
         {avi},
         {"run this", "run that", "token"}},
        // Foliant keeps "|" lines as written (they name no file) and has no URL pages.
        {"Foliant", FoliantRules(), {jpg, txt, hidden}, {}, {}, {}},
        // A path may take a value from the environment; an address never does.
        {"Linkwell",
         LinkwellRules(),
         {htm, "http://example.org/a", "HTTPS://example.org/?", hiddenPage},
         {},
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        Harness h(c.rules);
        h.reader.readList(list, 10);
        const ReadResult& r = h.reader.result();
        EXPECT_EQ(r.pages, c.pages);
        EXPECT_EQ(r.mp3, c.mp3);
        EXPECT_EQ(r.media, c.media);
        EXPECT_EQ(h.commands, c.commands);
        EXPECT_EQ(r.opened, 1);
        EXPECT_FALSE(r.boundReached);
    }
    (void)secretFolder;
}

TEST(PlayListRules, NestingKeepsReadingOrderAndTheDepthLimit) {
    testing::TempDir dir;
    const std::string a = dir.write("1.jpg", "");
    const std::string b = dir.write("f/sub/2.jpg", "");
    const std::string inner = dir.write("inner.lpag", listText({a, noSlash(dir.path()) + "/f"}));
    const std::string c = dir.write("3.jpg", "");
    const std::string outer = dir.write("outer.lpag", listText({inner, c}));
    Harness h(FoliantRules());
    h.reader.readList(outer, 10);
    EXPECT_EQ(h.reader.result().pages, (Lines{a, b, c}));
    EXPECT_EQ(h.reader.result().opened, 4);  // two lists, two folders

    // A chain of twelve lists, each naming a picture and the next: the limit 10 reads ten.
    Lines expected;
    for (int i = 12; i >= 1; --i) {
        const std::string picture = dir.write("chain/" + std::to_string(i) + ".png", "");
        const std::string next = dir.file("chain/" + std::to_string(i + 1) + ".limg");
        dir.write("chain/" + std::to_string(i) + ".limg", listText({picture, next}));
        if (i <= 10) expected.insert(expected.begin(), picture);
    }
    Harness chain(VantropeRules());
    chain.reader.readList(dir.file("chain/1.limg"), 10);
    EXPECT_EQ(chain.reader.result().pages, expected);
    EXPECT_EQ(chain.reader.result().opened, 10);
}

TEST(PlayListRules, ListsThatNameThemselvesStayWithinTheBound) {
    testing::TempDir dir;
    const std::string picture = dir.write("a.jpg", "");
    // Named once: read again at every level down to the limit.
    const std::string once = dir.file("once.lpag");
    dir.write("once.lpag", listText({picture, once}));
    Harness single(FoliantRules());
    single.reader.readList(once, 10);
    EXPECT_EQ(single.reader.result().pages, Lines(10, picture));
    EXPECT_EQ(single.reader.result().opened, 10);

    // Named six times: 6^9 readings by the depth alone; the bound ends it, counted.
    const std::string often = dir.file("often.lpag");
    dir.write("often.lpag", listText({picture, often, often, often, often, often, often}));
    Harness many(FoliantRules());
    many.reader.readList(often, 10);
    const ReadResult& r = many.reader.result();
    EXPECT_EQ(r.opened, 10000);
    EXPECT_TRUE(r.boundReached);
    EXPECT_FALSE(r.entryBound);
    EXPECT_EQ(r.pages.size(), 10000u);
    EXPECT_EQ(
        BoundMessage(r),
        platform::ansi("リストとフォルダが多すぎるため、読み込みを途中で打ち切りました（10000 個まで）"));
    // The bound is traced once.
    EXPECT_EQ(std::count_if(many.traces.begin(), many.traces.end(),
                            [](const std::string& t) { return t.find("bound") != std::string::npos; }),
              1);
}

TEST(PlayListRules, LinkwellListsEndOnTheChainAndExplodingListsAtTheBound) {
    testing::TempDir dir;
    const std::string page = "http://example.org/";
    // Two lists that name each other: each once per chain.
    dir.write("a.lurl", listText({page + "a", dir.file("b.lurl")}));
    dir.write("b.lurl", listText({page + "b", dir.file("a.lurl")}));
    Harness pair(LinkwellRules());
    pair.reader.readList(dir.file("a.lurl"), 10);
    EXPECT_EQ(pair.reader.result().pages, (Lines{page + "a", page + "b"}));

    // Seven lists, each naming the next ten times: a million entries without a bound.
    for (int i = 1; i <= 7; ++i) {
        Lines lines{page + std::to_string(i)};
        for (int k = 0; k < 10 && i < 7; ++k)
            lines.push_back(dir.file("x" + std::to_string(i + 1) + ".zlnk"));
        dir.write("x" + std::to_string(i) + ".zlnk", listText(lines));
    }
    Harness boom(LinkwellRules());
    boom.reader.readList(dir.file("x1.zlnk"), 10);
    EXPECT_EQ(boom.reader.result().opened, 10000);
    EXPECT_TRUE(boom.reader.result().boundReached);

    // The entries have a bound of their own.
    const ReadBounds few{10000, 25, 1 << 20};
    Harness capped(LinkwellRules(), few);
    capped.reader.readList(dir.file("x1.zlnk"), 10);
    EXPECT_EQ(capped.reader.result().pages.size(), 25u);
    EXPECT_TRUE(capped.reader.result().boundReached);
    // The message names the bound that ended the reading.
    EXPECT_EQ(BoundMessage(capped.reader.result(), few),
              platform::ansi("項目が多すぎるため、読み込みを途中で打ち切りました（25 件まで）"));
    EXPECT_EQ(BoundMessage(pair.reader.result()), "");
}

TEST(PlayListRules, LinkwellFolderAtStartAndListsOnTheChain) {
    testing::TempDir dir;
    const std::string base = noSlash(dir.path());
    dir.write("top.html", "");
    dir.write("sub/below.html", "");
    dir.write("sub/more/deep.html", "");
    dir.write("list.lurl", listText({"http://from-list/", base + "/sub"}));
    Harness folder(LinkwellRules());
    folder.reader.readFolder(base, 1);
    Lines pages = folder.reader.result().pages;
    std::sort(pages.begin(), pages.end());
    // The list in the folder is read in full; the folder it names is scanned without sub-folders.
    EXPECT_EQ(pages, (Lines{dir.file("sub/below.html"), dir.file("top.html"), "http://from-list/"}));

    testing::TempDir other;
    other.write("a.lurl", listText({"http://a/", other.file("b.zlnk"), noSlash(other.path())}));
    other.write("b.zlnk", listText({"http://b/", other.file("a.lurl")}));
    Harness pair(LinkwellRules());
    pair.reader.readList(other.file("a.lurl"), 10);
    // a, then b (a is on the chain), then a's folder: a on the chain, b read again below a.
    EXPECT_EQ(pair.reader.result().pages, (Lines{"http://a/", "http://b/", "http://b/"}));
}

TEST(PlayListRules, FoldersThroughLinksAndFilesThatAreNoRegularFiles) {
    testing::TempDir dir;
    const std::string picture = dir.write("top/a.png", "");
    const std::string other = dir.write("elsewhere/b.png", "");
    ASSERT_EQ(::symlink(dir.file("top").c_str(), dir.file("top/loop").c_str()), 0);              // to itself
    ASSERT_EQ(::symlink(dir.file("elsewhere").c_str(), dir.file("top/other").c_str()), 0);       // a folder
    ASSERT_EQ(::symlink(dir.file("nowhere.png").c_str(), dir.file("top/gone.png").c_str()), 0);  // dangling
    ASSERT_EQ(::mkfifo(dir.file("top/pipe.png").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(dir.file("top/pipe.lpag").c_str(), 0600), 0);  // opening it would block
    Harness h(FoliantRules());
    h.reader.readFolder(dir.file("top"), 10);
    Lines pages = h.reader.result().pages;
    std::sort(pages.begin(), pages.end());
    EXPECT_EQ(pages, (Lines{picture, dir.file("top/other/b.png")}));

    // A list that cannot be read, or is too large, is skipped; the rest of the reading goes on.
    dir.write("big.lpag", std::string(2000, 'x'));
    const std::string list =
        dir.write("main.lpag", listText({dir.file("top/pipe.lpag"), dir.file("big.lpag"), other}));
    Harness skip(FoliantRules(), ReadBounds{10000, 100000, 1000});
    skip.reader.readList(list, 10);
    EXPECT_EQ(skip.reader.result().pages, (Lines{other}));
    EXPECT_EQ(skip.reader.result().opened, 1);
}

TEST(PlayListRules, CommandLinesRunOnlyFromTrustedLists) {
    testing::TempDir dir;
    const std::string named = dir.write("named.zlnk", listText({"[CMD] from-named"}));
    dir.write("given.zlnk", listText({"[CMD] from-given", named, noSlash(dir.path()) + "/scanned"}));
    dir.write("scanned/found.zlnk", listText({"[CMD] from-scan", named}));
    dir.write("param/own.zlnk", listText({"[CMD] from-param"}));

    Harness h(VantropeRules(), {}, {dir.file("param")});
    h.reader.readList(dir.file("given.zlnk"), 10);
    h.reader.readFolder(dir.file("param"), 10);
    // The list met by the scan runs nothing, nor does the list it names.
    EXPECT_EQ(h.commands, (Lines{"from-given", "from-named", "from-param"}));
    EXPECT_EQ(std::count_if(h.traces.begin(), h.traces.end(),
                            [](const std::string& t) { return t.find("not run") != std::string::npos; }),
              2);
}

TEST(PlayListRules, LinesAfterTheRemovalStep) {
    const std::string text = "a\r\n#b\r\n.c\r\n\r\n[CMD] d\n|e\r[cmd] f";
    EXPECT_EQ(ListLines(text, VantropeRules()), (Lines{"a", "[CMD] d", "|e", "[cmd] f"}));
    EXPECT_EQ(ListLines(text, FoliantRules()), (Lines{"a", "|e", "[cmd] f"}));
    for (const char* yes : {"http://x", "HTTPS://y", "Http://"})
        EXPECT_TRUE(IsWebAddress(yes)) << yes;
    for (const char* no : {"http:/x", "ftp://x", " http://x", "https:"})
        EXPECT_FALSE(IsWebAddress(no)) << no;
}

}  // namespace
}  // namespace sorvane::launcherparts

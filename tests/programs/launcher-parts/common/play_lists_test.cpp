// The launcher family's list reader: each program's rules over one list, nesting and the depth,
// lists that name themselves or each other, the bound on lists and folders, links and files that
// are not regular, lines and lists that are no text, what the user is told, and where "[CMD]"
// lines may run.

#include "programs/launcher-parts/common/play_lists.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/cp932.h"
#include "platform/core/errors.h"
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

// The disk, except that the files named in `denied` cannot be read.
class DenyingFiles final : public ReaderFiles {
public:
    explicit DenyingFiles(Lines denied) : denied_(std::move(denied)) {}
    std::string resolve(std::string_view path) const override { return disk_.resolve(path); }
    std::optional<platform::FileInfo> info(const std::string& path) const override {
        return disk_.info(path);
    }
    std::vector<platform::DirEntry> list(const std::string& folder) const override {
        return disk_.list(folder);
    }
    std::string read(const std::string& path, std::int64_t maxBytes) const override {
        if (std::find(denied_.begin(), denied_.end(), path) != denied_.end())
            throw platform::IoError("Cannot open file", EACCES);
        return disk_.read(path, maxBytes);
    }

private:
    DiskFiles disk_;
    Lines denied_;
};

// A reader whose alias expansion knows one token: "[$SECRET$]" is "s3cr3t" only where the
// environment may be used; the commands are recorded.
struct Harness {
    explicit Harness(const ListRules& rules, ReadBounds bounds = {}, const Lines& trusted = {},
                     const ReaderFiles* files = nullptr)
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
                             [this](const std::string& line) { traces.push_back(line); }, nullptr, files},
                 bounds, trusted) {}

    long traced(std::string_view what) const {
        return std::count_if(traces.begin(), traces.end(),
                             [what](const std::string& t) { return t.find(what) != std::string::npos; });
    }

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
    // The user is told which list the bound cut, and the bound; the trace has it once.
    EXPECT_EQ(
        r.notice,
        platform::ansi("リストとフォルダが多すぎるため、読み込みを途中で打ち切りました（10000 個まで）") +
            "\r\n" + often);
    EXPECT_EQ(many.traced("bound"), 1);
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
    // The message names the bound that ended the reading and the list it cut.
    EXPECT_EQ(capped.reader.result().notice,
              platform::ansi("項目が多すぎるため、読み込みを途中で打ち切りました（25 件まで）") + "\r\n" +
                  dir.file("x7.zlnk"));
    EXPECT_EQ(pair.reader.result().notice, "");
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

TEST(PlayListRules, FolderScansEnterNoLinkToAFolderAndOpenOnlyRegularFiles) {
    testing::TempDir dir;
    const std::string picture = dir.write("top/a.png", "");
    const std::string other = dir.write("elsewhere/b.png", "");
    const std::string linkedFile = dir.write("elsewhere/c.png", "");
    ASSERT_EQ(::symlink(dir.file("top").c_str(), dir.file("top/loop").c_str()), 0);              // to itself
    ASSERT_EQ(::symlink(dir.file("elsewhere").c_str(), dir.file("top/other").c_str()), 0);       // a folder
    ASSERT_EQ(::symlink(linkedFile.c_str(), dir.file("top/c.png").c_str()), 0);                  // a file
    ASSERT_EQ(::symlink(dir.file("nowhere.png").c_str(), dir.file("top/gone.png").c_str()), 0);  // dangling
    ASSERT_EQ(::mkfifo(dir.file("top/pipe.png").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(dir.file("top/pipe.lpag").c_str(), 0600), 0);  // opening it would block
    for (const ListRules* rules : {&VantropeRules(), &FoliantRules(), &LinkwellRules()}) {
        Harness h(*rules);
        h.reader.readFolder(dir.file("top"), 10);
        Lines pages = h.reader.result().pages;
        std::sort(pages.begin(), pages.end());
        EXPECT_EQ(pages, rules == &LinkwellRules() ? Lines{} : (Lines{picture, dir.file("top/c.png")}));
        EXPECT_EQ(h.traced("link to a folder not entered"), 2);
        EXPECT_EQ(h.reader.result().opened, 1);
    }

    // A list may name a linked folder itself.
    const std::string list = dir.write("named.lpag", listText({dir.file("top/other")}));
    Harness named(FoliantRules());
    named.reader.readList(list, 10);
    Lines pages = named.reader.result().pages;
    std::sort(pages.begin(), pages.end());
    EXPECT_EQ(pages, (Lines{dir.file("top/other/b.png"), dir.file("top/other/c.png")}));
}

TEST(PlayListRules, LinesHoldingAZeroByteNameNothingAndRunNothing) {
    testing::TempDir dir;
    const std::string picture = dir.write("v3/1.png", "");
    const std::string folder = noSlash(dir.path()) + "/v3";
    const std::string nul(1, '\0');
    // Past the first 4 KB, so the list is still a list.
    const std::string list = dir.write(
        "nul.zlnk", listText({"# " + std::string(5000, 'x'), folder + nul + "zzz", picture + nul,
                              "[CMD] tool" + nul + " --all", "http://example.org/" + nul, picture}));
    Harness h(VantropeRules());
    h.reader.readList(list, 10);
    EXPECT_EQ(h.reader.result().pages, (Lines{picture}));
    EXPECT_EQ(h.commands, Lines{});
    EXPECT_EQ(h.traced("zero byte dropped"), 4);
    EXPECT_EQ(h.reader.result().notice, "");
}

TEST(PlayListRules, ListsRefusedOrCutAreToldOnceByName) {
    testing::TempDir dir;
    const std::string picture = dir.write("a.png", "");
    const std::string tooLarge = dir.write("big.lpag", listText({picture}) + std::string(2000, 'x'));
    const std::string binary =
        dir.write("bin.lpag", "\x89PNG\r\n\x1a\n" + std::string(8, '\0') + picture + "\r\n");
    const std::string controls = dir.write("ctl.lpag", std::string(600, '\x01') + "\r\n" + picture + "\r\n");
    const std::string denied = dir.write("denied.lpag", listText({picture}));
    const std::string fine =
        dir.write("fine.lpag", "\t" + std::string(10, '\x01') + "\r\n" + picture + "\r\n");
    const ReadBounds small{10000, 100000, 1000};
    const DenyingFiles files({denied});
    struct Case {
        std::string list;
        std::string notice;  // "" when the list is read
    };
    const std::vector<Case> cases = {
        {tooLarge, platform::ansi("リストが大きすぎるため、読み込みませんでした（1000 バイトまで）")},
        {binary, platform::ansi("リストではないため、読み込みませんでした（文字でないバイトがあります）")},
        {controls, platform::ansi("リストではないため、読み込みませんでした（文字でないバイトがあります）")},
        {denied, platform::ansi("リストを読み込めませんでした") + "\r\n" + denied + "\r\n" +
                     platform::ansi("アクセスが拒否されました。")},
        {fine, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        Harness given(FoliantRules(), small, {}, &files);
        given.reader.readList(c.list, 10);
        const bool refused = !c.notice.empty();
        EXPECT_EQ(given.reader.result().pages, refused ? Lines{} : Lines{picture});
        const std::string told = refused && c.list != denied ? c.notice + "\r\n" + c.list : c.notice;
        EXPECT_EQ(given.reader.result().notice, told);
    }

    // Named among other lines: the rest is read, and the first refusal alone is told.
    const std::string other = dir.write("b.png", "");
    const std::string list =
        dir.write("main.lpag", listText({tooLarge, binary, dir.file("missing.lpag"), other}));
    Harness named(FoliantRules(), small, {}, &files);
    named.reader.readList(list, 10);
    EXPECT_EQ(named.reader.result().pages, (Lines{other}));
    EXPECT_EQ(named.reader.result().notice, cases[0].notice + "\r\n" + tooLarge);
    EXPECT_EQ(named.traced("list too large"), 1);
    EXPECT_EQ(named.traced("not a list["), 1);
}

TEST(PlayListRules, WhatLooksLikeAList) {
    const std::string head(4096, 'a');
    const std::string nul(1, '\0');
    struct Case {
        std::string bytes;
        bool list;
    };
    const std::vector<Case> cases = {
        {"", true},
        {platform::ansi("画像\r\n") + "\t\x7f\x1b\r\n", true},  // a few control bytes among text
        {"a" + nul, false},
        {head.substr(1) + nul, false},            // the last byte of the head
        {head + nul, true},                       // beyond it
        {std::string(3, '\x1b') + "ab", false},   // mostly control
        {std::string(2, '\x1b') + "\r\n", true},  // line ends are text
        {std::string(2048, '\x7f') + std::string(2048, 'a'), true},
        {std::string(2049, '\x7f') + std::string(2047, 'a'), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LooksLikeList(c.bytes), c.list) << ::testing::PrintToString(c.bytes.substr(0, 16));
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

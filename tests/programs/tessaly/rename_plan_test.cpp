// The rename plan on real temporary folders: every line checked before the disk changes (the
// refusal names its line and nothing moves), folders renamed after what lies inside them, a run
// that fails part-way reporting what it did, and names the code page lacks kept as they are.
#include "programs/tessaly/rename_plan.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <map>

#include "platform/core/cp932.h"
#include "platform/core/pascal.h"
#include "platform/fs/files.h"
#include "tests/support/temp_dir.h"

namespace sorvane::tessaly {
namespace {

using platform::ansi;
using Lines = std::vector<std::string>;

class RenamePlanOnDisk : public ::testing::Test {
protected:
    std::string file(const std::string& name, const std::string& content = "x") {
        return dir_.write(name, content);
    }
    std::string folder(const std::string& name) {
        const std::string path = dir_.mkdir(name);
        return path.substr(0, path.size() - 1);
    }
    std::string path(const std::string& name) const { return dir_.file(name); }
    bool exists(const std::string& name) const {
        return platform::fileExists(dir_.file(name)) || platform::directoryExists(dir_.file(name));
    }
    std::string content(const std::string& name) const { return platform::readFileBytes(dir_.file(name)); }

    sorvane::testing::TempDir dir_;
};

TEST_F(RenamePlanOnDisk, ARefusedPlanNamesItsLineAndChangesNothing) {
    const std::string a = file("a.txt", "A");
    const std::string b = file("b.txt", "B");
    const std::string c = file("c.txt", "C");
    file("taken.txt", "T");
    const struct {
        const char* what;
        Lines paths;
        Lines names;
        bool extMode;
        std::size_t line;
        std::string text;  // part of the refusal
    } cases[] = {
        {"swap", {a, b}, {"b", "a"}, false, 1, ansi("2行目の今の名前です")},
        {"chain", {a, b}, {"b", "c"}, false, 1, ansi("2行目の今の名前です")},
        {"chain ending on a name taken", {a, b}, {"z", "taken"}, false, 2, ansi("]は既にあります")},
        {"duplicate target", {a, b, c}, {"z", "q", "z"}, false, 3, ansi("1行目と重なります")},
        {"duplicate target, extension mode", {a, b}, {"z.txt", "z.txt"}, true, 2, ansi("1行目と重なります")},
        {"empty name", {a, b}, {"z", ""}, false, 2, ansi("名前が空です")},
        {"name the file list hides", {a}, {".z"}, false, 1, ansi("一覧に表示されなくなります")},
        {"empty name before an extension", {a}, {""}, true, 1, ansi("名前が空です")},
        {"no single name", {a, b}, {"z", "sub/q"}, false, 2, ansi("ファイル名に使えません")},
        {"climbing name", {a}, {".."}, true, 1, ansi("ファイル名に使えません")},
        // A control character shows as its escape; the reason is the table's.
        {"tab", {a}, {"a\tb"}, false, 1, ansi("名前[a\\tb.txt]はファイル名に使えません")},
        {"form feed",
         {a},
         {"ff\fname"},
         false,
         1,
         ansi("名前[ff\\fname.txt]はファイル名に使えません（ファイル名に使えない文字が含まれています）")},
        {"escape and delete", {a}, {"e\x1B\x7F"}, true, 1, ansi("名前[e\\x1B\\x7F]")},
        // Too long counts the bytes the name has on the disk: 252 + ".txt", and 90 kana of two
        // bytes here and three there.
        {"256 bytes",
         {a},
         {std::string(252, 'n')},
         false,
         1,
         ansi("（名前が長すぎます。ディスク上で 256 バイト、上限は 255 バイトです）")},
        {"kana too long on the disk",
         {a},
         {[] {
             std::string kana;
             for (int i = 0; i < 90; ++i)
                 kana += ansi("あ");
             return kana;
         }()},
         false,
         1,
         ansi("ディスク上で 274 バイト")},
        {"missing path", {a, path("gone.txt")}, {"z", "q"}, false, 2, ansi("]が見つかりません")},
        {"path listed twice", {a, b, a}, {"z", "q", "r"}, false, 3, ansi("1行目と同じパスです")},
    };
    for (const auto& t : cases) {
        const RenamePlan plan = planRename(t.paths, t.names, t.extMode);
        ASSERT_EQ(plan.status, PlanStatus::Refused) << t.what;
        EXPECT_EQ(plan.refusedLine, t.line) << t.what;
        EXPECT_EQ(plan.refusal.rfind(std::to_string(t.line) + ansi("行目: "), 0), 0u) << t.what;
        EXPECT_NE(plan.refusal.find(t.text), std::string::npos)
            << t.what << ": " << platform::toUtf8(plan.refusal);
        EXPECT_NE(planMessage(plan).find(ansi("何もリネームしていません。")), std::string::npos);
        EXPECT_TRUE(runRename(plan).done.empty()) << t.what;  // a refused plan never runs
    }
    EXPECT_EQ(content("a.txt"), "A");
    EXPECT_EQ(content("b.txt"), "B");
    EXPECT_EQ(content("c.txt"), "C");
    EXPECT_EQ(content("taken.txt"), "T");
    EXPECT_FALSE(exists("z.txt"));

    EXPECT_EQ(planRename({a, b}, {"z"}, false).status, PlanStatus::CountMismatch);
}

// A line the user left as it was is done: a name the file system would refuse today, a name that
// shows as nothing (".hid" less its extension) or a path gone meanwhile never blocks the others.
TEST_F(RenamePlanOnDisk, ALineLeftAsItWasIsDoneBeforeAnyCheck) {
    const std::string formFeed = file("ff\fname.txt", "F");
    const std::string hidden = file(".hid", "H");
    const std::string a = file("a.txt", "A");
    const std::string b = file("b.txt", "B");
    const std::string c = file("c.txt", "C");
    const std::string gone = path("gone.txt");
    const std::string longest(251, 'n');  // with ".txt" the 255 bytes a name may have
    const Lines paths = {formFeed, hidden, a, gone, b, c, c};
    const RenamePlan plan = planRename(paths, {"ff\fname", "", "x", "gone", longest, "c", "c"}, false);
    ASSERT_TRUE(plan.ready()) << platform::toUtf8(plan.refusal);
    ASSERT_EQ(plan.steps.size(), 2u);
    EXPECT_EQ(plan.steps[0].line, 3u);
    EXPECT_EQ(plan.steps[1].line, 5u);
    ASSERT_TRUE(runRename(plan).succeeded());
    EXPECT_EQ(content("x.txt"), "A");
    EXPECT_EQ(content(longest + ".txt"), "B");
    EXPECT_EQ(content("ff\fname.txt"), "F");
    EXPECT_EQ(content(".hid"), "H");

    // A changed line still meets every check, and an unchanged one still counts as taken.
    EXPECT_EQ(planRename({formFeed, c}, {"ff\fname2", "d"}, false).refusedLine, 1u);
    EXPECT_EQ(planRename({gone}, {"back"}, false).status, PlanStatus::Refused);
    const RenamePlan onto = planRename({path("x.txt"), c}, {"c", "c"}, false);
    EXPECT_NE(onto.refusal.find(ansi("]は既にあります（2行目）")), std::string::npos)
        << platform::toUtf8(onto.refusal);
}

TEST_F(RenamePlanOnDisk, AFolderIsRenamedAfterThePathsInsideItAndTheListFollows) {
    const std::string album = folder("Album");
    const std::string track = file("Album/01.mp3", "1");
    const std::string inner = folder("Album/disc");
    const std::string deep = file("Album/disc/02.mp3", "2");
    const std::string kept = file("Album/disc/kept.txt", "K");
    const std::string other = file("other.txt", "O");
    const std::string sibling = file("Album2/x.txt", "X");  // its folder's name begins like the renamed one
    // The folder is listed first; its files and sub-folder after it.
    const Lines paths = {album, track, other, inner, deep, kept, sibling};
    const RenamePlan plan = planRename(paths, {"Songs", "one", "other", "cd", "two", "kept", "x"}, false);
    ASSERT_TRUE(plan.ready()) << platform::toUtf8(plan.refusal);
    std::vector<std::size_t> order;
    for (const RenameStep& step : plan.steps)
        order.push_back(step.line);
    EXPECT_EQ(order, (std::vector<std::size_t>{2, 5, 4, 1}));  // the unchanged lines are left out

    const RenameOutcome outcome = runRename(plan);
    ASSERT_TRUE(outcome.succeeded()) << platform::toUtf8(outcomeMessage(outcome));
    EXPECT_EQ(content("Songs/one.mp3"), "1");
    EXPECT_EQ(content("Songs/cd/two.mp3"), "2");
    EXPECT_EQ(content("other.txt"), "O");
    EXPECT_FALSE(exists("Album"));
    EXPECT_EQ(pathsAfterRename(paths, outcome),
              (Lines{path("Songs"), path("Songs/one.mp3"), other, path("Songs/cd"), path("Songs/cd/two.mp3"),
                     path("Songs/cd/kept.txt"), sibling}));
    // A folder shown beside the lists follows as well.
    EXPECT_EQ(pathAfterRename(inner, outcome), path("Songs/cd"));
    EXPECT_EQ(pathAfterRename(album, outcome), path("Songs"));
    EXPECT_EQ(pathAfterRename(path("Album2"), outcome), path("Album2"));
    EXPECT_EQ(outcomeMessage(outcome), ansi("リネームが正常終了しました。"));
}

TEST_F(RenamePlanOnDisk, AFailurePartWayStopsAndListsTheRenamesDone) {
    const Lines paths = {file("a.txt", "A"), file("b.txt", "B"), file("c.txt", "C")};
    const RenamePlan plan = planRename(paths, {"z", "y", "x"}, false);
    ASSERT_TRUE(plan.ready());
    // b.txt vanishes between the check and the run.
    ASSERT_TRUE(platform::deleteFile(paths[1]));
    const RenameOutcome outcome = runRename(plan);
    ASSERT_FALSE(outcome.succeeded());
    EXPECT_EQ(outcome.failed->line, 2u);
    EXPECT_EQ(outcome.error, ENOENT);
    ASSERT_EQ(outcome.done.size(), 1u);
    EXPECT_EQ(content("z.txt"), "A");
    EXPECT_EQ(content("c.txt"), "C");  // not tried
    EXPECT_EQ(pathsAfterRename(paths, outcome), (Lines{path("z.txt"), paths[1], paths[2]}));
    const std::string message = outcomeMessage(outcome);
    EXPECT_EQ(message.rfind(paths[1] + ansi(" のリネームが出来ませんでした（見つかりません）"), 0), 0u);
    EXPECT_NE(message.find(ansi("リネーム済み（1件）:\r\n") + paths[0] + ansi(" → ") + path("z.txt")),
              std::string::npos);

    // A failure at the first rename says that nothing was renamed.
    const RenamePlan second = planRename({path("c.txt")}, {"w"}, false);
    const RenameOutcome refused = runRename(second, [](std::string_view, std::string_view, int* error) {
        *error = EACCES;
        return false;
    });
    EXPECT_NE(outcomeMessage(refused).find(ansi("何もリネームしていません。")), std::string::npos);
    EXPECT_NE(outcomeMessage(refused).find(ansi("（アクセスが拒否されました）")), std::string::npos);
}

TEST_F(RenamePlanOnDisk, CaseOnlyRenames) {
    // A file system that tells case apart: the new spelling is free and the rename is direct.
    const std::string a = file("a.txt", "A");
    const RenamePlan plan = planRename({a}, {"A"}, false);
    ASSERT_TRUE(plan.ready());
    EXPECT_FALSE(plan.steps[0].caseOnly);
    ASSERT_TRUE(runRename(plan).succeeded());
    EXPECT_EQ(content("A.txt"), "A");

    // Two spellings that are hard links of one file: the new one exists and is refused.
    const std::string b = file("b.txt", "B");
    ASSERT_EQ(::link(b.c_str(), path("B.txt").c_str()), 0);
    EXPECT_EQ(planRename({b}, {"B"}, false).status, PlanStatus::Refused);

    // A file system that ignores case: the new spelling finds the file itself and no listing
    // spells it so; the rename goes through a temporary name.
    struct CaseBlind final : RenameProbe {
        std::optional<ProbedEntry> entry(std::string_view p) const override {
            return platform::UpperCase(p) == "/V/NOTE.TXT" ? std::optional<ProbedEntry>(ProbedEntry{1, 7})
                                                           : std::nullopt;
        }
        bool listsExactly(std::string_view, std::string_view name) const override {
            return name == "note.txt";
        }
    } blind;
    const RenamePlan folded = planRename({"/v/note.txt"}, {"Note"}, false, blind);
    ASSERT_TRUE(folded.ready());
    EXPECT_TRUE(folded.steps[0].caseOnly);
    std::vector<std::pair<std::string, std::string>> calls;
    const RenameOutcome outcome = runRename(folded, [&](std::string_view from, std::string_view to, int*) {
        calls.emplace_back(from, to);
        return true;
    });
    EXPECT_TRUE(outcome.succeeded());
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].first, "/v/note.txt");
    EXPECT_EQ(calls[0].second, calls[1].first);
    EXPECT_EQ(calls[1].second, "/v/Note.txt");
}

TEST_F(RenamePlanOnDisk, NamesTheCodePageLacksArePassedOnAsTheyAre) {
    // é has no code page 932 code; the wave dash U+301C has one only one way. Both travel as
    // user-defined pairs and reach the disk unchanged.
    const std::string utf8Old = dir_.write("caf\u00e9 \u301c.txt", "E");
    const std::string old = platform::fromUtf8(utf8Old);
    const RenamePlan plan = planRename({old}, {platform::fromUtf8("caf\u00e9 \u301c 2")}, false);
    ASSERT_TRUE(plan.ready()) << platform::toUtf8(plan.refusal);
    ASSERT_TRUE(runRename(plan).succeeded());
    EXPECT_EQ(sorvane::testing::readFile(dir_.file("caf\u00e9 \u301c 2.txt")), "E");
}

}  // namespace
}  // namespace sorvane::tessaly

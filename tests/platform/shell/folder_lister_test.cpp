#include "platform/shell/folder_lister.h"

#include <gtest/gtest.h>

#include <QTest>

#include "platform/shell/fake_namespace.h"
#include "tests/support/scoped_grace_period.h"

namespace sorvane::platform {
namespace {

std::vector<std::string> names(const FolderLister::Result& result) {
    std::vector<std::string> out;
    if (result) {
        for (const ShellItemInfo& info : *result)
            out.push_back(info.displayName);
    }
    return out;
}

class FolderListerTest : public ::testing::Test {
protected:
    FolderListerTest() {
        folder = space.addFolder(ItemPath(), "share");
        space.update(folder, [](FakeNamespace::Entry& e) { e.path = "/share"; });
        for (const char* name : {"b10", "a", "b9"})
            space.addFolder(folder, name);
        FakeNamespace::Entry file;
        file.attributes = sfgao::FileSystem;
        file.path = "/share/file.txt";
        file.size = 12;
        space.add(folder.concat(ItemPath::single(ItemKind::Entry, "file.txt")), file);
        request.folder = folder;
        request.flags = shcontf::Folders | shcontf::NonFolders;
        request.mask = sfgao::Folder | sfgao::HasSubFolder;
    }

    // Runs the event loop until `done` holds; the answer comes from another thread (one that never
    // comes meets the test's time-out).
    static void settle(const std::function<bool()>& done) {
        while (!done())
            QTest::qWait(10);
    }

    sorvane::testing::ScopedGracePeriod grace{sorvane::testing::kLongGracePeriodMs};
    FakeNamespace space;
    ItemPath folder;
    FolderLister::Request request;
};

TEST_F(FolderListerTest, AQuickAnswerIsGivenBeforeListReturnsSortedWithWhatWasAsked) {
    FolderLister lister;
    FolderLister::Result got;
    EXPECT_TRUE(lister.list(space, request, [&](const FolderLister::Result& r) { got = r; }));
    EXPECT_EQ(names(got), (std::vector<std::string>{"a", "b9", "b10", "file.txt"}));
    EXPECT_EQ(got->back().size, 12);
    EXPECT_TRUE(got->back().hasFileData);
    EXPECT_EQ(got->front().attributes & sfgao::Folder, sfgao::Folder);
    EXPECT_EQ(lister.pending(), 0);
    // A folder that cannot be listed answers nothing.
    space.failListing(folder);
    bool called = false;
    EXPECT_TRUE(lister.list(space, request, [&](const FolderLister::Result& r) {
        called = true;
        EXPECT_FALSE(r.has_value());
    }));
    EXPECT_TRUE(called);
}

TEST_F(FolderListerTest, AFolderThatDoesNotAnswerIsAnsweredLaterAndAskingAgainJoins) {
    FolderLister::setGracePeriod(0);
    space.holdListings(folder);
    FolderLister lister;
    std::vector<int> answers;
    EXPECT_FALSE(
        lister.list(space, request, [&](const FolderLister::Result& r) { answers.push_back(1 + !r); }));
    EXPECT_FALSE(
        lister.list(space, request, [&](const FolderLister::Result& r) { answers.push_back(1 + !r); }));
    EXPECT_TRUE(lister.isPending(folder));
    settle([&] { return space.heldListings() > 0; });
    EXPECT_EQ(space.heldListings(), 1);  // joined: one listing, not two
    QTest::qWait(30);
    EXPECT_TRUE(answers.empty());
    space.releaseListings(folder);
    settle([&] { return answers.size() == 2; });
    EXPECT_EQ(answers, (std::vector<int>{1, 1}));
    EXPECT_EQ(lister.pending(), 0);
}

TEST_F(FolderListerTest, NoAnswerReachesAListerThatIsGone) {
    FolderLister::setGracePeriod(0);
    space.holdListings(folder);
    bool called = false;
    {
        FolderLister lister;
        lister.list(space, request, [&](const FolderLister::Result&) { called = true; });
        settle([&] { return space.heldListings() > 0; });
    }
    space.releaseListings(folder);
    QTest::qWait(50);
    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace sorvane::platform

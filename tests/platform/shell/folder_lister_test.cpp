/*
 * Tests FolderLister against a FakeNamespace that holds one folder with three subfolders and a
 * file. A list() call returns true when it answered within the grace period, and then the callback
 * has already run. Otherwise it returns false and the answer arrives later through the Qt event
 * loop, and a second request for the same folder joins the listing already running. The fake's
 * hold and release calls let the tests freeze a listing part way through and count how many are
 * running.
 */
#include "platform/shell/folder_lister.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "platform/shell/fake_namespace.h"
#include "tests/support/scoped_grace_period.h"
#include "tests/support/wait_until.h"

namespace sorvane::platform {
namespace {

using sorvane::testing::waitUntil;

// Flattens a result to display names. A failed listing (an empty optional) gives an empty vector,
// so comparisons never touch an absent value.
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
        // The names are added out of order, so the expected order can only come from sorting, with
        // "b9" before "b10" by numeric value.
        for (const char* name : {"b10", "a", "b9"})
            space.addFolder(folder, name);
        FakeNamespace::Entry file;
        file.attributes = sfgao::FileSystem;
        file.path = "/share/file.txt";
        file.size = 12;
        space.add(folder.concat(ItemPath::single(ItemKind::Entry, "file.txt")), file);
        request.folder = folder;
        // The request asks for folders and files alike, and the mask limits which attribute bits
        // come back.
        request.flags = shcontf::Folders | shcontf::NonFolders;
        request.mask = sfgao::Folder | sfgao::HasSubFolder;
    }

    // A long grace period lets list() wait for this small folder, so the first test gets its
    // answer synchronously. Tests that need a late answer set the period to zero.
    sorvane::testing::ScopedGracePeriod grace{sorvane::testing::kLongGracePeriodMs};
    FakeNamespace space;
    ItemPath folder;
    FolderLister::Request request;
};

TEST_F(FolderListerTest, AQuickAnswerIsGivenBeforeListReturnsSortedWithWhatWasAsked) {
    FolderLister lister;
    FolderLister::Result got;
    // True here means the callback ran before list() returned, so got is already filled when it is
    // checked.
    EXPECT_TRUE(lister.list(space, request, [&](const FolderLister::Result& r) { got = r; }));
    EXPECT_EQ(names(got), (std::vector<std::string>{"a", "b9", "b10", "file.txt"}));
    // The last entry is the file: the size of 12 set in the fixture comes through, along with
    // hasFileData.
    EXPECT_EQ(got->back().size, 12);
    EXPECT_TRUE(got->back().hasFileData);
    EXPECT_EQ(got->front().attributes & sfgao::Folder, sfgao::Folder);
    // Nothing stays pending after a synchronous answer.
    EXPECT_EQ(lister.pending(), 0);
    // A folder that cannot be listed answers nothing.
    space.failListing(folder);
    bool called = false;
    EXPECT_TRUE(lister.list(space, request, [&](const FolderLister::Result& r) {
        called = true;
        EXPECT_FALSE(r.has_value());
    }));
    // A failed listing also answers synchronously, with an empty optional, and list() still
    // reports true.
    EXPECT_TRUE(called);
}

TEST_F(FolderListerTest, AFolderThatDoesNotAnswerIsAnsweredLaterAndAskingAgainJoins) {
    // With no grace period list() never waits, so both calls return false and the hold keeps the
    // listing running.
    FolderLister::setGracePeriod(0);
    space.holdListings(folder);
    FolderLister lister;
    std::vector<int> answers;
    // Each answer records 1 for a result and 2 for a failed listing, so {1, 1} below means both
    // callers got a listing.
    EXPECT_FALSE(
        lister.list(space, request, [&](const FolderLister::Result& r) { answers.push_back(1 + !r); }));
    EXPECT_FALSE(
        lister.list(space, request, [&](const FolderLister::Result& r) { answers.push_back(1 + !r); }));
    EXPECT_TRUE(lister.isPending(folder));
    ASSERT_TRUE(waitUntil([&] { return space.heldListings() > 0; }, "the listing to reach its hold"));
    EXPECT_EQ(space.heldListings(), 1);  // joined: one listing, not two
    // Whatever the window thread was handed so far has come: still no answer while the folder
    // has not answered.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(answers.empty());
    // Releasing the hold lets the one listing finish, and both callbacks are then delivered from
    // it.
    space.releaseListings(folder);
    ASSERT_TRUE(waitUntil([&] { return answers.size() == 2; }, "both answers"));
    EXPECT_EQ(answers, (std::vector<int>{1, 1}));
    // The pending count clears once the answers are delivered.
    EXPECT_EQ(lister.pending(), 0);
}

// A lister that does not wait answers on the event loop, never from inside list(), even when the
// listing is done by the time list() looks (a folder this small often is).
TEST_F(FolderListerTest, AListerThatDoesNotWaitAnswersOnlyLater) {
    FolderLister lister;
    lister.setWaiting(false);
    // Fifty rounds make it likely that in some round the listing has finished before list()
    // checks, which is the case being guarded.
    for (int round = 0; round < 50; ++round) {
        bool called = false;
        EXPECT_FALSE(lister.list(space, request, [&](const FolderLister::Result& r) {
            called = true;
            EXPECT_EQ(names(r), (std::vector<std::string>{"a", "b9", "b10", "file.txt"}));
        }));
        // ASSERT stops at the first round that answered inside list() and reports which round it
        // was.
        ASSERT_FALSE(called) << "answered from inside list() in round " << round;
        ASSERT_TRUE(waitUntil([&] { return called; }, "the answer"));
    }
    EXPECT_EQ(lister.pending(), 0);
}

TEST_F(FolderListerTest, NoAnswerReachesAListerThatIsGone) {
    FolderLister::setGracePeriod(0);
    // The hold keeps the listing running past the lister's destruction at the end of the inner
    // block.
    space.holdListings(folder);
    bool called = false;
    {
        FolderLister lister;
        lister.list(space, request, [&](const FolderLister::Result&) { called = true; });
        ASSERT_TRUE(waitUntil([&] { return space.heldListings() > 0; }, "the listing to reach its hold"));
    }
    space.releaseListings(folder);
    // The listing ends once its answer is handed over (or not); then whatever was handed comes.
    ASSERT_TRUE(waitUntil([&] { return space.listingsRunning() == 0; }, "the released listing to end"));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    // Even after every posted event has been processed, the destroyed lister's callback never ran.
    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace sorvane::platform

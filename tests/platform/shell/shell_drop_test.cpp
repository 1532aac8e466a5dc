/*
 * Tests the drop helpers. They choose copy, move or link from the keys, the volume and the allowed
 * effects; take source paths from dropped data; build drag data that round-trips names that are
 * not valid UTF-8; and check whether paths share a device with a target folder. The dropped data
 * is QMimeData built in the test, with a FakeNamespace to resolve item lists.
 */
#include "platform/shell/shell_drop.h"

#include <gtest/gtest.h>

#include <QMimeData>
#include <QUrl>
#include <memory>

#include "platform/core/cp932.h"
#include "platform/editctl/file_drops.h"
#include "platform/fs/files.h"
#include "platform/shell/fake_namespace.h"
#include "platform/shell/shell_clipboard.h"
#include "tests/support/temp_dir.h"

namespace sorvane::platform {
namespace {

TEST(ShellDrop, TheKeysChooseTheEffect) {
    const int all = kDropCopy | kDropMove | kDropLink;
    struct Case {
        Qt::KeyboardModifiers keys;
        bool sameVolume;
        int allowed;
        int expected;
    };
    // Without keys, a drop on the same volume moves and a drop across volumes copies. Ctrl forces
    // copy, Shift forces move, and Ctrl with Shift, or Alt, gives link.
    const Case cases[] = {
        {Qt::NoModifier, true, all, kDropMove},
        {Qt::NoModifier, false, all, kDropCopy},
        {Qt::ControlModifier, true, all, kDropCopy},
        {Qt::ShiftModifier, false, all, kDropMove},
        {Qt::ControlModifier | Qt::ShiftModifier, true, all, kDropLink},
        {Qt::AltModifier, false, all, kDropLink},
        // What the keys ask for and the source does not allow is no drop at all.
        {Qt::ShiftModifier, true, kDropCopy | kDropLink, kDropNone},
        // Without keys the other of copy and move stands in, then link.
        {Qt::NoModifier, true, kDropCopy, kDropCopy},
        {Qt::NoModifier, false, kDropLink, kDropLink},
        {Qt::NoModifier, false, kDropNone, kDropNone},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chooseDropEffect(c.keys, c.sameVolume, c.allowed), c.expected)
            << c.keys.toInt() << " " << c.sameVolume << " " << c.allowed;
    }
}

TEST(ShellDrop, OnlyLocalAbsolutePathsAreTaken) {
    FakeNamespace space;
    const ItemPath folder = space.addFolder(ItemPath(), "docs");
    space.update(folder, [](FakeNamespace::Entry& e) { e.path = "/docs"; });
    const ItemPath file = space.addFolder(folder, "a");
    // An entry added with an empty record has no path, so it cannot become a drop source.
    const ItemPath virtualItem = space.add(folder.concat(ItemPath::single(ItemKind::Entry, "v")), {});

    // Our item-list type wins over the URLs; items without a path are left out.
    auto data = std::make_unique<QMimeData>();
    // The array holds the folder and two children relative to it: the folder "a" and the entry
    // without a path.
    const std::string array = encodeIdListArray({folder, {file.last(), virtualItem.last()}});
    data->setData(shellIdListFormat(), QByteArray(array.data(), static_cast<qsizetype>(array.size())));
    data->setUrls({QUrl::fromLocalFile(QStringLiteral("/elsewhere"))});
    EXPECT_TRUE(offersShellItems(data.get()));
    // Only "/docs/a" comes back; the URL "/elsewhere" is ignored because an item list is offered.
    EXPECT_EQ(dropSourcePaths(data.get(), space), std::vector<std::string>{"/docs/a"});

    // File URLs of other programs: remote hosts, other schemes and relative paths are refused.
    auto urls = std::make_unique<QMimeData>();
    urls->setUrls({QUrl(QStringLiteral("file:///tmp/x%20y")), QUrl(QStringLiteral("file://server/share/f")),
                   QUrl(QStringLiteral("https://example.com/f")), QUrl(QStringLiteral("file:relative")),
                   QUrl(QStringLiteral("file://localhost/tmp/z"))});
    // "%20" is decoded and "localhost" counts as local, while the server host, https and the
    // relative URL are dropped.
    EXPECT_EQ(dropSourcePaths(urls.get(), space), (std::vector<std::string>{"/tmp/x y", "/tmp/z"}));
    auto text = std::make_unique<QMimeData>();
    text->setText(QStringLiteral("/tmp/x"));
    EXPECT_FALSE(offersShellItems(text.get()));
    // Plain text that looks like a path is never taken as a drop.
    EXPECT_TRUE(dropSourcePaths(text.get(), space).empty());
}

TEST(ShellDrop, DragDataCarriesANamesBytesAndReadsBackTheSame) {
    testing::TempDir dir;
    // The space, "#" and "?" in the name must be percent-encoded in a URL, because left as they
    // are they would break the path.
    const std::string utf8 = dir.write("\x82\xA0\xFF\x81 #?.txt", "x");  // no valid UTF-8
    const std::string cp932 = fromUtf8(utf8);
    // The last argument, true, marks the data as a cut, which shows in the "cut" line below.
    const std::unique_ptr<QMimeData> data(shellItemsMimeData(ItemPath(), {}, {cp932}, true));
    // What other programs read: the bytes on the disk, percent-encoded.
    const std::string url = "file://" + dir.path() + "%82%A0%FF%81%20%23%3F.txt";
    EXPECT_EQ(data->data(QStringLiteral("text/uri-list")).trimmed().toStdString(), url);
    EXPECT_EQ(data->data(QStringLiteral("x-special/gnome-copied-files")).toStdString(), "cut\n" + url);
    // And back: the same name, which opens.
    const std::vector<std::string> back = droppedFiles(data.get());
    ASSERT_EQ(back.size(), 1u);
    // The bytes read back convert to the same UTF-8 name that was written, and that name exists on
    // disk.
    EXPECT_EQ(toUtf8(back[0]), utf8);
    EXPECT_TRUE(fileExists(back[0]));
}

TEST(ShellDrop, SameVolumeComparesDevicesWithoutFollowingLinks) {
    testing::TempDir dir;
    const std::string file = dir.write("a.txt", "x");
    const std::string folder = dir.mkdir("f");
    EXPECT_TRUE(onSameVolume({file}, folder));
    // One missing path makes the whole set fail.
    EXPECT_FALSE(onSameVolume({file, dir.file("missing")}, folder));
    // /proc lies on a different device from the temporary folder.
    EXPECT_FALSE(onSameVolume({file}, "/proc"));
}

}  // namespace
}  // namespace sorvane::platform

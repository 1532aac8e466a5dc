// Throwing entries away: into the trash of their own volume with one rename, names kept byte for
// byte, into the user's trash by copy only where the volume has none that can be used.
#include "platform/shell/trash.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <filesystem>
#include <functional>
#include <memory>

#include "platform/core/cp932.h"
#include "platform/fs/files.h"
#include "platform/fs/volume.h"
#include "platform/shell/file_operation.h"
#include "tests/platform/shell/private_mounts.h"
#include "tests/support/temp_dir.h"

namespace sorvane::platform {
namespace {

class TrashTest : public ::testing::Test {
protected:
    // home is a trash folder under the temp root, standing in for the user's trash, so the real
    // one is never touched; vol is the folder later given a volume of its own.
    TrashTest() {
        root = dir.path().substr(0, dir.path().size() - 1);
        home = root + "/home/.local/share/Trash";
        dir.mkdir("vol");
    }
    std::string p(const std::string& relative) const { return root + "/" + relative; }
    // Every call goes to home; the observer is optional and stays null unless a test wants to stop
    // the run.
    FileOpResult trash(const std::vector<std::string>& paths, TransferObserver* observer = nullptr) {
        FileOperation op;
        op.setObserver(observer);
        return op.transfer(TransferKind::Trash, paths, home);
    }
    // The Path= of an info file, percent-decoded to the bytes it stands for.
    static std::string pathOfInfo(const std::string& utf8InfoFile) {
        const std::string text = testing::readFile(utf8InfoFile);
        // Searching for "\nPath=" matches the key only at the start of a line; at + 6 skips those
        // six characters. If there is no newline after it, end is npos and substr takes the rest
        // of the text.
        const std::size_t at = text.find("\nPath=");
        // A text no real path equals, so a failing check prints the whole info file.
        if (at == std::string::npos) return "(no Path= in \"" + text + "\")";
        const std::size_t end = text.find('\n', at + 1);
        return QByteArray::fromPercentEncoding(QByteArray::fromStdString(text.substr(at + 6, end - at - 6)))
            .toStdString();
    }
    static ino_t inodeOf(const std::string& utf8Path) {
        struct stat st {};
        // lstat reports a link's own inode; 0 means the entry is gone.
        return ::lstat(utf8Path.c_str(), &st) == 0 ? st.st_ino : 0;
    }

    testing::TempDir dir;
    std::string root;
    std::string home;  // the user's trash
};

TEST_F(TrashTest, ANameThatIsNoValidUtf8KeepsItsBytesInTheTrashAndItsInfo) {
    const std::string odd = "d/\x82\xA0\xFF\x81 x%.txt";  // code page 932 bytes, a blank, a percent
    dir.write(odd, "odd");
    const FileOpResult result = trash({fromUtf8(dir.file(odd))});
    ASSERT_TRUE(result.ok()) << toUtf8(resultMessage(result));
    EXPECT_FALSE(fileInfo(fromUtf8(dir.file(odd)), FollowLinks::No).has_value());
    const std::string name = "\x82\xA0\xFF\x81 x%.txt";
    EXPECT_EQ(testing::readFile(home + "/files/" + name), "odd");
    const std::string info = testing::readFile(home + "/info/" + name + ".trashinfo");
    // In Path=, each byte outside ASCII is percent-encoded, as are the blank (%20) and the percent
    // sign (%25).
    EXPECT_NE(info.find("Path=" + root + "/d/%82%A0%FF%81%20x%25.txt\n"), std::string::npos) << info;
    // Decoding Path= must give back the exact original bytes.
    EXPECT_EQ(pathOfInfo(home + "/info/" + name + ".trashinfo"), dir.file(odd));
}

TEST_F(TrashTest, AnEntryOnAnotherVolumeGoesToThatVolumesTrashWithOneRename) {
    const std::string uid = std::to_string(::geteuid());
    const auto body = [&](testing::PrivateMounts& mounts) {
        std::unique_ptr<ScopedSecondVolume> standIn;
        // If a private tmpfs mount cannot be made, ScopedSecondVolume makes vol count as a
        // separate volume instead.
        if (!mounts.tmpfs(p("vol"))) standIn = std::make_unique<ScopedSecondVolume>(p("vol"));
        ASSERT_EQ(volumeTop(p("vol/")), p("vol"));
        struct Case {
            const char* what;
            std::function<void()> prepare;  // what the volume holds beforehand
            std::string can;                // where the entry goes
        };
        // Only a real folder with the sticky bit is used as a shared .Trash, holding a per-user
        // folder; otherwise the entry goes to .Trash-uid.
        const Case cases[] = {
            {"nothing yet", [] {}, "vol/.Trash-" + uid},
            {"a shared .Trash with the sticky bit",
             [&] {
                 dir.mkdir("vol/.Trash");
                 ASSERT_EQ(::chmod(dir.file("vol/.Trash").c_str(), 01777), 0);
             },
             "vol/.Trash/" + uid},
            {"a .Trash without the sticky bit",
             [&] {
                 dir.mkdir("vol/.Trash");
                 ASSERT_EQ(::chmod(dir.file("vol/.Trash").c_str(), 0777), 0);
             },
             "vol/.Trash-" + uid},
            {"a .Trash that is a link to a sticky folder",
             [&] {
                 dir.mkdir("vol/elsewhere");
                 ASSERT_EQ(::chmod(dir.file("vol/elsewhere").c_str(), 01777), 0);
                 ASSERT_EQ(::symlink("elsewhere", dir.file("vol/.Trash").c_str()), 0);
             },
             "vol/.Trash-" + uid},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // Leftovers from the previous case are removed, so each case starts from a bare
            // volume.
            for (const std::string& left :
                 {std::string("vol/.Trash"), "vol/.Trash-" + uid, std::string("vol/elsewhere")})
                std::filesystem::remove_all(dir.file(left));
            c.prepare();
            dir.write("vol/d/a.txt", "a");
            const ino_t inode = inodeOf(dir.file("vol/d/a.txt"));
            const FileOpResult result = trash({p("vol/d/a.txt")});
            ASSERT_TRUE(result.ok()) << toUtf8(resultMessage(result));
            EXPECT_EQ(result.made, std::vector<std::string>{p("vol/d/a.txt")});
            // The same inode in the trash proves the entry was renamed, not copied.
            EXPECT_EQ(inodeOf(dir.file(c.can + "/files/a.txt")), inode) << "one rename, not a copy";
            // A volume trash records the path relative to the volume top, unlike the absolute path
            // in the user's trash.
            EXPECT_EQ(pathOfInfo(dir.file(c.can + "/info/a.txt.trashinfo")), "d/a.txt");
            struct stat own {};
            ASSERT_EQ(::lstat(dir.file(c.can).c_str(), &own), 0);
            // Whichever folder holds the entry must have mode 0700.
            EXPECT_EQ(own.st_mode & 07777, 0700u);
            EXPECT_FALSE(fileInfo(home + "/files/a.txt", FollowLinks::No).has_value());
        }
    };
    EXPECT_TRUE(testing::withPrivateMounts(body));
}

TEST_F(TrashTest, WithoutATrashOnItsVolumeAnEntryIsCopiedToTheUsersTrash) {
    const std::string uid = std::to_string(::geteuid());
    dir.write("vol/d/a.txt", "a");
    dir.write("vol/d/folder/b.txt", "b");
    // A file sitting where the volume's trash folder would go makes that trash unusable, so the
    // entries fall back to a copy into home.
    dir.write("vol/.Trash-" + uid, "not a folder");  // the volume's trash is refused
    ScopedSecondVolume standIn(p("vol"));
    const FileOpResult result = trash({p("vol/d/a.txt"), p("vol/d/folder")});
    ASSERT_TRUE(result.ok()) << toUtf8(resultMessage(result));
    EXPECT_FALSE(fileInfo(p("vol/d/a.txt"), FollowLinks::No).has_value());
    EXPECT_FALSE(fileInfo(p("vol/d/folder"), FollowLinks::No).has_value());
    EXPECT_EQ(testing::readFile(home + "/files/a.txt"), "a");
    EXPECT_EQ(testing::readFile(home + "/files/folder/b.txt"), "b");
    EXPECT_EQ(pathOfInfo(home + "/info/a.txt.trashinfo"), dir.file("vol/d/a.txt"));

    // A stop takes the copy back: the entry stays whole where it was, the trash as it was.
    struct StopAfterOneFile final : TransferObserver {
        void started(const TransferAmount&) override {}
        void entry(const std::string&) override {}
        void progress(const TransferAmount& done) override { files = done.files; }
        // many holds two files, so the stop comes between them.
        bool stopRequested() override { return files >= 1; }
        std::int64_t files = 0;
    } stop;
    dir.write("vol/d/many/1.txt", "1");
    dir.write("vol/d/many/2.txt", "2");
    const FileOpResult stopped = trash({p("vol/d/many")}, &stop);
    EXPECT_TRUE(stopped.cancelled);
    // The whole folder counts as unfinished: both files stay in place, and home gets neither
    // files/many nor its info file.
    EXPECT_EQ(stopped.unfinished, std::vector<std::string>{p("vol/d/many")});
    EXPECT_EQ(testing::readFile(dir.file("vol/d/many/2.txt")), "2");
    EXPECT_FALSE(fileInfo(home + "/files/many", FollowLinks::No).has_value());
    EXPECT_FALSE(fileInfo(home + "/info/many.trashinfo", FollowLinks::No).has_value());
}

}  // namespace
}  // namespace sorvane::platform

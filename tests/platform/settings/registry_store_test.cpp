/*
 * Tests RegistryStore, which stores registry-style key paths as sections of one ini file in the
 * user's configuration folder. The section name is the key path without its outer backslashes,
 * joined to the sub-key by '\'. Strings are escaped so each value takes one line. The fixture
 * points XDG_CONFIG_HOME into a temporary folder, so storeFile() names the file every test reads
 * back.
 */
#include "platform/settings/registry_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/cp932.h"
#include "platform/fs/write_faults.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace sorvane::platform {
namespace {

using testing::readFile;
using testing::TempDir;

// The leading backslash here does not appear in the section names that are written.
const char* const kEditorKey = "\\Software\\marlo.venteri\\Velmora\\TStrings Property Editor";

class RegistryStoreTest : public ::testing::Test {
protected:
    std::string storeFile() const { return dir.path() + "cfg/sorvane/registry.ini"; }

    TempDir dir;
    // Declared after dir because its value uses dir.path(), and members are initialised in
    // declaration order.
    testing::ScopedEnv config{"XDG_CONFIG_HOME", dir.path() + "cfg"};
};

TEST_F(RegistryStoreTest, KeepsOneSectionPerKeyPathInTheUsersConfigFolder) {
    EXPECT_EQ(toUtf8(RegistryStore::storeFile()), storeFile());
    RegistryStore store(kEditorKey);
    EXPECT_EQ(store.readInteger("Options", "Direction", 7), 7);  // nothing stored yet
    EXPECT_FALSE(store.sectionExists("Options"));

    store.writeBool("Options", "MatchCase", true);
    store.writeBool("Options", "WholeWord", false);
    store.writeInteger("Options", "Direction", 1);
    store.writeString("SearchItems", "Text", "abc\r\nC:\\dir\r\n");

    // "abc\r\nC:\dir\r\n" is stored as \abc\r\nC:\\dir\r\n: a leading backslash, CR and LF written
    // as \r and \n, and each backslash doubled.
    EXPECT_EQ(readFile(storeFile()),
              "[Software\\marlo.venteri\\Velmora\\TStrings Property Editor\\Options]\r\n"
              "MatchCase=1\r\n"
              "WholeWord=0\r\n"
              "Direction=1\r\n"
              "\r\n"
              "[Software\\marlo.venteri\\Velmora\\TStrings Property Editor\\SearchItems]\r\n"
              "Text=\\abc\\r\\nC:\\\\dir\\r\\n\r\n");
    // The sorvane folder made for the store gets mode 0700.
    struct stat st {};
    ASSERT_EQ(::stat((dir.path() + "cfg/sorvane").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // Key paths compare without case; "\" at the ends of the key path does not matter.
    const RegistryStore again("software\\MARLO.venteri\\Velmora\\TStrings Property Editor\\");
    EXPECT_TRUE(again.readBool("options", "matchcase", false));
    EXPECT_FALSE(again.readBool("Options", "WholeWord", true));
    EXPECT_EQ(again.readInteger("Options", "Direction", 0), 1);
    EXPECT_EQ(again.readString("SearchItems", "Text", ""), "abc\r\nC:\\dir\r\n");
    EXPECT_EQ(again.readSection("Options"),
              (std::vector<std::string>{"MatchCase", "WholeWord", "Direction"}));

    store.deleteValue("Options", "WholeWord");
    EXPECT_FALSE(store.valueExists("Options", "WholeWord"));
    store.eraseSection("SearchItems");
    EXPECT_FALSE(store.sectionExists("SearchItems"));
    EXPECT_TRUE(store.valueExists("Options", "MatchCase"));
}

// Several values saved together reach the file in one write (a write fault that lets one file's
// worth of bytes through fails a second one); reads inside the batch see them already.
TEST_F(RegistryStoreTest, ValuesSavedTogetherAreWrittenOnce) {
    // expected is the whole file. The fault lets exactly that many bytes through, so any second
    // write inside the batch would fail.
    const std::string expected =
        "[Software\\Test\\Options]\r\nMatchCase=1\r\nDirection=0\r\n\r\n"
        "[Software\\Test\\SearchItems]\r\nText=\\a\\r\\nb\r\n";
    RegistryStore store("Software\\Test");
    WriteFault oneFile;
    oneFile.bytesBeforeError = expected.size();
    const ScopedWriteFault fault(oneFile);
    // The writes inside the callable are held and saved together once it returns.
    store.writeBatch([&] {
        store.writeBool("Options", "MatchCase", true);
        store.writeInteger("Options", "Direction", 0);
        store.writeString("SearchItems", "Text", "a\r\nb");
        // A read inside the batch already sees the value that is not yet saved.
        EXPECT_EQ(store.readString("SearchItems", "Text", ""), "a\r\nb");
    });
    EXPECT_EQ(readFile(storeFile()), expected);
}

TEST_F(RegistryStoreTest, StringsComeBackExactly) {
    RegistryStore store("Software\\Test");
    const std::vector<std::string> values = {
        "",
        "plain",
        "C:\\Program Files\\x",
        "\\starts with a backslash",
        "line1\r\nline2\r\n",
        "lone\nLF and lone\rCR",
        "  blanks at the ends\t",
        "\"quoted\"",
        "'single'",
        "\\r is not a line break here",
        ansi("ソ\r\n表\\n示"),  // 0x5C trail bytes next to escapes
        ansi("新しい順\r\n検索語"),
    };
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::string name = "v" + std::to_string(i);
        store.writeString("Items", name, values[i]);
        EXPECT_EQ(store.readString("Items", name, "default"), values[i]) << i;
        // Each value is checked both through the file and through encodeValue and decodeValue
        // directly.
        EXPECT_EQ(RegistryStore::decodeValue(RegistryStore::encodeValue(values[i])), values[i]) << i;
    }
    // Each value took one line of the file.
    const std::string text = readFile(storeFile());
    std::size_t lines = 0;
    for (std::size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2)
        ++lines;
    // One header line plus one line per value: line breaks inside values were escaped, not written
    // out.
    EXPECT_EQ(lines, values.size() + 1);
    EXPECT_EQ(store.readString("Items", "missing", "default"), "default");
}

TEST_F(RegistryStoreTest, ReadsBooleansAsTheClassLibraryDid) {
    // The key "K" with section "S" maps to the header [K\S].
    dir.write("cfg/sorvane/registry.ini",
              "[K\\S]\r\nt1=1\r\nt2=-1\r\nt3=$10\r\nf=0\r\nbad=yes\r\nempty=\r\n");
    const RegistryStore store("K");
    // Any non-zero integer reads as true, including -1 and hex $10.
    EXPECT_TRUE(store.readBool("S", "t1", false));
    EXPECT_TRUE(store.readBool("S", "t2", false));
    EXPECT_TRUE(store.readBool("S", "t3", false));
    EXPECT_FALSE(store.readBool("S", "f", true));
    // A value that is not an integer, like "yes" or an empty one, yields the default either way.
    EXPECT_TRUE(store.readBool("S", "bad", true));
    EXPECT_FALSE(store.readBool("S", "bad", false));
    EXPECT_TRUE(store.readBool("S", "empty", true));
    EXPECT_FALSE(store.readBool("S", "missing", false));
}

}  // namespace
}  // namespace sorvane::platform

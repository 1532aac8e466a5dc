// Several writes made in one batch: one write of the file, every untouched byte kept, reads that
// see the batch, nothing written when the batch is abandoned, the per-user copy rule as for one
// write. The writes are counted through the file layer: a write fault that lets exactly one file's
// worth of bytes through fails a second write.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <stdexcept>
#include <string>

#include "platform/core/cp932.h"
#include "platform/core/errors.h"
#include "platform/core/notice.h"
#include "platform/fs/write_faults.h"
#include "platform/settings/ini_file.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unprivileged.h"

namespace sorvane::platform {
namespace {

using testing::readFile;

// A byte-order mark, a comment, a key spelt otherwise than it is written, blanks around "=",
// quotes, a line ending in LF alone, another section.
const std::string kBefore =
    "\xEF\xBB\xBF; settings\r\n[Prog]\r\nformLeft = 10\r\nFormTop=\"20\"\r\nKeep=yes\nOld=1\r\n\r\n"
    "[Other]\r\nx=1\r\n";
const std::string kAfter =
    "\xEF\xBB\xBF; settings\r\n[Prog]\r\nformLeft = 15\r\nFormTop=25\r\nKeep=yes\nNew=n\r\n\r\n"
    "[Other]\r\nx=1\r\n\r\n[Fresh]\r\nk=v\r\n";

void save(IniFile& ini) {
    ini.writeInteger("Prog", "FormLeft", 15);
    ini.writeString("prog", "FormTop", "25");
    ini.deleteKey("Prog", "Old");
    ini.writeString("Prog", "New", "n");
    ini.writeString("Fresh", "k", "v");
}

// Lets the thread's writes through the file layer put exactly `bytes` bytes to disk.
WriteFault onlyBytes(std::size_t bytes) {
    WriteFault fault;
    fault.bytesBeforeError = bytes;
    return fault;
}

class IniBatchTest : public ::testing::Test {
protected:
    testing::TempDir dir;
    testing::ScopedEnv config{"XDG_CONFIG_HOME", dir.path() + "config"};
    testing::ScopedEnv cache{"XDG_CACHE_HOME", dir.path() + "cache"};
};

TEST_F(IniBatchTest, ASaveOfSeveralKeysWritesTheFileOnceAndKeepsEveryOtherByte) {
    const std::string file = dir.write("a.ini", kBefore);
    IniFile ini(file);
    {
        // Written key by key, the second write is refused: the fault counts writes.
        const ScopedWriteFault fault(onlyBytes(kAfter.size()));
        EXPECT_THROW(save(ini), IoError);
    }
    dir.write("a.ini", kBefore);

    const ScopedWriteFault fault(onlyBytes(kAfter.size()));
    ini.writeBatch([&] {
        save(ini);
        EXPECT_EQ(ini.readString("Prog", "FormLeft", ""), "15");  // the batch's reads see its writes
        EXPECT_FALSE(ini.valueExists("Prog", "Old"));
        EXPECT_EQ(readFile(file), kBefore);  // nothing written yet
    });
    EXPECT_EQ(readFile(file), kAfter);
    EXPECT_EQ(ini.readString("Fresh", "k", ""), "v");

    // Saved again with the same values, the file is not written at all.
    const ScopedWriteFault none(onlyBytes(0));
    EXPECT_NO_THROW(ini.writeBatch([&] { save(ini); }));
    EXPECT_EQ(readFile(file), kAfter);
}

TEST_F(IniBatchTest, AnAbandonedBatchWritesNothingAndAnInnerBatchJoinsTheOuterOne) {
    const std::string file = dir.write("a.ini", kBefore);
    IniFile ini(file);
    EXPECT_THROW(ini.writeBatch([&] {
        ini.writeString("Prog", "Keep", "no");
        throw std::runtime_error("stop");
    }),
                 std::runtime_error);
    // A name the file cannot hold is refused where it is written.
    EXPECT_THROW(ini.writeBatch([&] {
        ini.writeString("Prog", "Keep", "no");
        ini.writeString("Prog", "bad=key", "x");
    }),
                 std::invalid_argument);
    EXPECT_EQ(readFile(file), kBefore);
    EXPECT_EQ(ini.readString("Prog", "Keep", ""), "yes");

    const ScopedWriteFault fault(onlyBytes(kBefore.size() + 3));
    ini.writeBatch([&] {
        ini.writeString("Prog", "Keep", "no");
        ini.writeBatch([&] { ini.writeString("Prog", "Keep", "inner"); });
        EXPECT_EQ(readFile(file), kBefore);
    });
    EXPECT_EQ(ini.readString("Prog", "Keep", ""), "inner");
    EXPECT_EQ(readFile(file).find("Keep=inner\n"), kBefore.find("Keep=yes\n"));
}

// A program folder we may not write: the batch goes to the per-user copy, which starts from the
// file, in one write and with one notice.
TEST_F(IniBatchTest, ABatchToAFileWeMayNotWriteGoesOnceToThePerUserCopy) {
    const std::string folder = dir.mkdir("program");
    const std::string file = dir.write("program/App.ini", kBefore);
    dir.mkdir("config");
    testing::handOver(dir.path());
    ::chmod(file.c_str(), 0444);
    ::chmod(folder.c_str(), 0555);
    const ::testing::AssertionResult ran = testing::runUnprivileged([&] {
        int notices = 0;
        const ScopedNoticeSink sink([&notices](const std::string&) { ++notices; });
        IniFile ini(fromUtf8(file));
        const ScopedWriteFault fault(onlyBytes(kAfter.size()));
        ini.writeBatch([&] { save(ini); });
        EXPECT_EQ(readFile(file), kBefore);
        EXPECT_EQ(readFile(toUtf8(ini.fallbackPath())), kAfter);
        EXPECT_EQ(notices, 1);
    });
    EXPECT_TRUE(ran);
    ::chmod(folder.c_str(), 0755);
}

}  // namespace
}  // namespace sorvane::platform

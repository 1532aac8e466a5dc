/*
 * Tests unzipFile and unzipBytes against archives built on the spot with libzip, sometimes with
 * their bytes patched afterwards to get layouts libzip will not write. Each test extracts into a
 * fresh TempDir and checks three things together: the status, the written, skipped and refused
 * lists of the UnzipResult (in archive order, or by name through refusals), and what lands on
 * disk, looked up with lstat so links count. The cases cover name filtering and code page 932
 * names, hostile names and links, refusing to overwrite, size and ratio caps, damaged data, and
 * archives or folders that cannot be used.
 */
#include "platform/net/unzip.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <map>

#include "platform/core/cp932.h"
#include "tests/support/temp_dir.h"

namespace sorvane::platform {
namespace {

using testing::readFile;
using testing::TempDir;

// Link entries become Unix symbolic links through their external attributes. Folder entries are
// added as directories and carry no data.
enum class Kind { File, Folder, Link };

// Entries are built by aggregate initialization in the order name, data, kind, utf8Flag,
// encrypted, stored, so {name, data, Kind::File, false, false, true} is a stored entry.
struct Entry {
    std::string name;  // bytes as stored
    std::string data;
    Kind kind = Kind::File;
    bool utf8Flag = false;  // stored with the UTF-8 flag; otherwise as raw bytes without it
    bool encrypted = false;
    bool stored = false;  // no compression
};

// Writes a ZIP archive with libzip, the way the archives of the library are made.
std::string buildArchive(const std::string& path, const std::vector<Entry>& entries) {
    int error = 0;
    // ZIP_TRUNCATE makes a rerun on the same path start from an empty archive rather than adding
    // to the old one.
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    EXPECT_NE(archive, nullptr);
    // The path is returned even here, so the caller goes on and fails its own checks.
    if (!archive) return path;
    for (const Entry& e : entries) {
        const zip_flags_t encoding = e.utf8Flag ? ZIP_FL_ENC_UTF_8 : ZIP_FL_ENC_CP437;
        zip_int64_t index = -1;
        if (e.kind == Kind::Folder) {
            index = zip_dir_add(archive, e.name.c_str(), encoding);
        } else {
            // The last argument 0 leaves the buffer unowned by libzip, and libzip reads it only
            // when zip_close writes the archive. The entry strings must therefore outlive the
            // close, which they do because the caller holds entries for the whole call.
            zip_source_t* source = zip_source_buffer(archive, e.data.data(), e.data.size(), 0);
            index = zip_file_add(archive, e.name.c_str(), source, encoding);
            // libzip takes over the source only when the add succeeds, so a failed add must free
            // it here.
            if (index < 0) zip_source_free(source);
        }
        EXPECT_GE(index, 0) << zip_strerror(archive);
        if (index < 0) continue;
        const auto i = static_cast<zip_uint64_t>(index);
        if (e.kind == Kind::Link) {
            // The upper 16 bits of the external attributes hold the Unix mode. S_IFLNK with 0777
            // marks the entry as a symbolic link whose data is the link target.
            EXPECT_EQ(zip_file_set_external_attributes(archive, i, 0, ZIP_OPSYS_UNIX,
                                                       static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16),
                      0);
        }
        if (e.encrypted) {
            // The extraction under test is given no password, so such entries are expected back as
            // Encrypted.
            EXPECT_EQ(zip_file_set_encryption(archive, i, ZIP_EM_AES_256, "secret"), 0);
        }
        if (e.stored) {
            // A stored entry's data appears verbatim in the archive, so a test can find and alter
            // it.
            EXPECT_EQ(zip_set_file_compression(archive, i, ZIP_CM_STORE, 0), 0);
        }
    }
    // The entries are actually written here. A failed close means the file on disk is not a usable
    // archive.
    EXPECT_EQ(zip_close(archive), 0) << zip_strerror(archive);
    return path;
}

// The refusals of a result by entry name.
std::map<std::string, UnzipRefusal> refusals(const UnzipResult& result) {
    // A std::map sorts by name, so comparisons ignore the order of refusals. A name refused twice
    // keeps only its last reason.
    std::map<std::string, UnzipRefusal> byName;
    for (const RefusedEntry& r : result.refused)
        byName[r.name] = r.reason;
    return byName;
}

bool exists(const std::string& utf8Path) {
    struct stat st {};
    // lstat does not follow links, so a symbolic link counts as existing even when it dangles, and
    // its target is never consulted.
    return ::lstat(utf8Path.c_str(), &st) == 0;
}

UnzipOptions readerOptions() {
    UnzipOptions options;
    // An entry must match an include and no exclude. "evil.txt.exe" matches "*.exe" only, and
    // "notes.doc" matches no include.
    options.include = {"*.txt", "*.jpg"};
    options.exclude = {"*.url", "*.exe"};
    return options;
}

TEST(Unzip, ExtractsSelectedEntriesUnderTheirUtf8NamesWithFoldersKept) {
    TempDir tmp;
    const std::string text = ansi("作品/本文.txt");  // code page 932 bytes, no UTF-8 flag
    const std::string cover = ansi("表紙.JPG");      // 表 ends in 0x5C; the pattern ignores case
    const std::string flagged = "utf8名前.txt";      // UTF-8 bytes with the flag set
    const std::string archive = buildArchive(tmp.file("book.zip"), {
                                                                       {text, "honbun"},
                                                                       {cover, "jpeg"},
                                                                       {flagged, "utf8", Kind::File, true},
                                                                       {"link.url", "[InternetShortcut]"},
                                                                       {"setup.exe", "MZ"},
                                                                       {"evil.txt.exe", "MZ"},
                                                                       {"notes.doc", "doc"},
                                                                   });
    // The target does not exist yet, and extraction makes it, as it does for "out" and "lied"
    // below. A folder whose parents are missing is refused instead (see
    // ReportsArchivesAndFoldersItCannotUse).
    const std::string target = fromUtf8(tmp.file("book"));

    const UnzipResult result = unzipFile(fromUtf8(archive), target, readerOptions());

    ASSERT_EQ(result.status, UnzipStatus::Done) << result.message;
    // Written paths come in archive order and in the same byte form as the target given. The
    // flagged UTF-8 name comes back as ansi of its text, like the unflagged ones, while on disk
    // all three are found under their UTF-8 names.
    EXPECT_EQ(result.written, (std::vector<std::string>{target + "/" + text, target + "/" + cover,
                                                        target + "/" + ansi("utf8名前.txt")}));
    EXPECT_TRUE(result.refused.empty());
    // Skipped entries are listed by their stored names, never reach the disk, and are not counted
    // as refusals.
    EXPECT_EQ(result.skipped,
              (std::vector<std::string>{"link.url", "setup.exe", "evil.txt.exe", "notes.doc"}));
    EXPECT_EQ(readFile(tmp.file("book/作品/本文.txt")), "honbun");
    EXPECT_EQ(readFile(tmp.file("book/表紙.JPG")), "jpeg");
    EXPECT_EQ(readFile(tmp.file("book/utf8名前.txt")), "utf8");
    EXPECT_FALSE(exists(tmp.file("book/link.url")));
    EXPECT_FALSE(exists(tmp.file("book/setup.exe")));

    // The same bytes from memory give the same files; the second run keeps what the first wrote.
    const UnzipResult again = unzipBytes(readFile(archive), target, readerOptions());
    ASSERT_EQ(again.status, UnzipStatus::Done);
    // Nothing is overwritten: each of the three files already there is refused as Exists. The four
    // filtered entries are skipped again rather than refused, which is why the count is 3.
    EXPECT_TRUE(again.written.empty());
    EXPECT_EQ(again.refused.size(), 3u);
    for (const RefusedEntry& r : again.refused)
        EXPECT_EQ(r.reason, UnzipRefusal::Exists) << toUtf8(r.name);
}

TEST(Unzip, RefusesHostileAndUnreadableEntriesAndExtractsTheRest) {
    TempDir tmp;
    const std::string archive =
        buildArchive(tmp.file("bad.zip"), {
                                              {"../evil.txt", "x"},
                                              {"/abs.txt", "x"},
                                              {"C:\\x.txt", "x"},
                                              {"dir\\x.txt", "x"},
                                              {"link.txt", "/etc/passwd", Kind::Link},
                                              {"secret.txt", "x", Kind::File, false, true},
                                              {"ok.txt", "fine"},
                                              {"folder/", "", Kind::Folder},
                                          });
    tmp.mkdir("out");

    // No options are given, so only the checks on name and kind decide.
    const UnzipResult result = unzipFile(fromUtf8(archive), fromUtf8(tmp.file("out")));

    ASSERT_EQ(result.status, UnzipStatus::Done) << result.message;
    // "dir\\x.txt" and "folder/" are absent because they are extracted, not refused.
    EXPECT_EQ(refusals(result), (std::map<std::string, UnzipRefusal>{
                                    {"../evil.txt", UnzipRefusal::ClimbsOut},
                                    {"/abs.txt", UnzipRefusal::Absolute},
                                    {"C:\\x.txt", UnzipRefusal::DriveLetter},
                                    {"link.txt", UnzipRefusal::Link},
                                    {"secret.txt", UnzipRefusal::Encrypted},
                                }));
    // "\\" in a name written on Windows is a folder delimiter.
    EXPECT_EQ(result.written,
              (std::vector<std::string>{fromUtf8(tmp.file("out/dir/x.txt")), fromUtf8(tmp.file("out/ok.txt")),
                                        fromUtf8(tmp.file("out/folder/"))}));
    EXPECT_EQ(readFile(tmp.file("out/ok.txt")), "fine");
    // This is the parent of out, where "../evil.txt" would have landed.
    EXPECT_FALSE(exists(tmp.file("evil.txt")));
    EXPECT_FALSE(exists(tmp.file("out/link.txt")));
    EXPECT_FALSE(exists(tmp.file("out/secret.txt")));
    // No file with a backslash in its name may appear, because the name was split into a folder
    // and a file.
    EXPECT_FALSE(exists(tmp.file("out/dir\\x.txt")));
}

TEST(Unzip, NeverOverwritesNorFollowsWhatIsAlreadyThere) {
    TempDir tmp;
    const std::string outside = tmp.mkdir("outside");
    tmp.write("out/kept.txt", "old");
    tmp.write("outside/target.txt", "untouched");
    // out/linked stands where an entry wants a folder, and out/planted.txt where an entry wants a
    // file. Both point outside the extraction folder.
    ASSERT_EQ(::symlink(outside.c_str(), tmp.file("out/linked").c_str()), 0);
    ASSERT_EQ(::symlink(tmp.file("outside/target.txt").c_str(), tmp.file("out/planted.txt").c_str()), 0);
    const std::string archive = buildArchive(tmp.file("a.zip"), {
                                                                    {"kept.txt", "new"},
                                                                    {"twice.txt", "first"},
                                                                    {"twicX.txt", "second"},
                                                                    {"linked/x.txt", "through a link"},
                                                                    {"planted.txt", "through a link"},
                                                                });

    // libzip writes no two entries of one name: the second gets it afterwards, in its headers.
    std::string bytes = readFile(archive);
    // After a patch the search restarts at the same place, which now reads "twice" and no longer
    // matches, so it moves on to the copy of the name in the next header. at + 4 is the X.
    for (std::size_t at = bytes.find("twicX"); at != std::string::npos; at = bytes.find("twicX", at))
        bytes[at + 4] = 'e';

    // Entries come out in archive order. kept.txt exists already and twice.txt is written. The
    // renamed second twice.txt then finds the first one. linked/x.txt fails because the link is
    // not taken as a folder, and planted.txt meets the link itself, which counts as existing.
    const UnzipResult result = unzipBytes(bytes, fromUtf8(tmp.file("out")));

    ASSERT_EQ(result.status, UnzipStatus::Done) << result.message;
    ASSERT_EQ(result.refused.size(), 4u);
    EXPECT_EQ(result.refused[0].reason, UnzipRefusal::Exists);
    EXPECT_EQ(result.refused[1].name, "twice.txt");
    EXPECT_EQ(result.refused[1].reason, UnzipRefusal::Exists);
    EXPECT_EQ(result.refused[2].reason, UnzipRefusal::WriteFailed);
    // ENOTDIR shows that the link at out/linked was refused as a folder instead of being followed.
    EXPECT_EQ(result.refused[2].error, ENOTDIR);
    EXPECT_EQ(result.refused[3].reason, UnzipRefusal::Exists);
    EXPECT_EQ(readFile(tmp.file("out/kept.txt")), "old");
    EXPECT_EQ(readFile(tmp.file("out/twice.txt")), "first");
    EXPECT_FALSE(exists(tmp.file("outside/x.txt")));
    EXPECT_EQ(readFile(tmp.file("outside/target.txt")), "untouched");
}

TEST(Unzip, CapsOnBytesRatioAndEntryCount) {
    TempDir tmp;
    // Varied bytes compress poorly; a run of zeros compresses about a thousand to one.
    std::string varied(600, '\0');
    for (std::size_t i = 0; i < varied.size(); ++i)
        varied[i] = static_cast<char>((i * 7919u) >> 3);
    const std::string archive =
        buildArchive(tmp.file("caps.zip"), {
                                               {"a.txt", varied},
                                               {"b.txt", varied},
                                               {"small.txt", "tiny"},
                                               {"zeros.txt", std::string(200'000, '\0')},
                                           });
    UnzipOptions options;
    // With a 1,000-byte cap, a.txt takes 600 bytes. b.txt would bring the total to 1,200 and is
    // refused, small.txt brings it to 604, and zeros.txt at 200,000 is refused. Refusing one entry
    // does not stop a later, smaller one.
    options.maxTotalBytes = 1000;
    // Entries under 1,000 bytes are not ratio-checked, so the 600-byte and 4-byte entries pass
    // whatever their ratio.
    options.ratioCheckFrom = 1000;
    options.maxRatio = 50;
    tmp.mkdir("out");
    const UnzipResult capped = unzipFile(fromUtf8(archive), fromUtf8(tmp.file("out")), options);
    ASSERT_EQ(capped.status, UnzipStatus::Done) << capped.message;
    EXPECT_EQ(capped.written, (std::vector<std::string>{fromUtf8(tmp.file("out/a.txt")),
                                                        fromUtf8(tmp.file("out/small.txt"))}));
    EXPECT_EQ(refusals(capped), (std::map<std::string, UnzipRefusal>{{"b.txt", UnzipRefusal::TooLarge},
                                                                     {"zeros.txt", UnzipRefusal::TooLarge}}));
    EXPECT_FALSE(exists(tmp.file("out/b.txt")));

    // The other options keep their values from above, so this run lifts only the byte cap. a.txt,
    // b.txt and small.txt fit, and zeros.txt is caught by its ratio alone.
    options.maxTotalBytes = 1'000'000;
    tmp.mkdir("ratio");
    const UnzipResult ratio = unzipFile(fromUtf8(archive), fromUtf8(tmp.file("ratio")), options);
    EXPECT_EQ(ratio.written.size(), 3u);
    EXPECT_EQ(refusals(ratio),
              (std::map<std::string, UnzipRefusal>{{"zeros.txt", UnzipRefusal::RatioTooHigh}}));

    // Four entries against a limit of three refuse the whole archive with TooManyEntries, and
    // nothing reaches the "many" folder.
    options.maxEntries = 3;
    const UnzipResult many = unzipFile(fromUtf8(archive), fromUtf8(tmp.file("many")), options);
    EXPECT_EQ(many.status, UnzipStatus::TooManyEntries);
    EXPECT_TRUE(many.written.empty());
    EXPECT_FALSE(exists(tmp.file("many/a.txt")));
}

// Sets the uncompressed size that the local and central headers of every entry declare.
void declareSize(std::string& bytes, std::uint32_t size) {
    // Writes size as four little-endian bytes, the byte order ZIP headers use.
    const auto put = [&bytes, size](std::size_t at) {
        for (int i = 0; i < 4; ++i)
            bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((size >> (8 * i)) & 0xFF);
    };
    // Each local file header starts with this signature and holds the uncompressed size 22 bytes
    // in. Searching on from at + 4 skips the signature just found.
    for (std::size_t at = bytes.find("PK\x03\x04"); at != std::string::npos;
         at = bytes.find("PK\x03\x04", at + 4))
        put(at + 22);
    // Central directory records hold the same size 24 bytes in. Both copies are changed so the two
    // agree with each other.
    for (std::size_t at = bytes.find("PK\x01\x02"); at != std::string::npos;
         at = bytes.find("PK\x01\x02", at + 4))
        put(at + 24);
}

TEST(Unzip, CapsCountTheBytesWrittenNotTheSizesDeclared) {
    TempDir tmp;
    // An entry that declares 1,000 bytes and inflates to a million.
    std::string lying =
        readFile(buildArchive(tmp.file("lying.zip"), {{"big.txt", std::string(1'000'000, '\0')}}));
    // The entry now declares 1,000 bytes but inflates to 1,000,000. It is expected to be refused
    // as Damaged with no file left behind, so the output is checked against what is really
    // written, not against the declared size.
    declareSize(lying, 1000);
    const UnzipResult lied = unzipBytes(lying, fromUtf8(tmp.file("lied")));
    ASSERT_EQ(lied.status, UnzipStatus::Done) << lied.message;
    EXPECT_EQ(refusals(lied), (std::map<std::string, UnzipRefusal>{{"big.txt", UnzipRefusal::Damaged}}));
    EXPECT_FALSE(exists(tmp.file("lied/big.txt")));

    // Many entries each just below the size from which one entry's ratio counts: the ratio of
    // everything written to the archive's size stops them.
    std::vector<Entry> entries;
    // Each entry holds 9,999 bytes, one short of ratioCheckFrom, so no entry is ratio-checked on
    // its own.
    for (int i = 0; i < 100; ++i)
        entries.push_back(Entry{"z" + std::to_string(i) + ".txt", std::string(9'999, '\0')});
    const std::string many = readFile(buildArchive(tmp.file("many.zip"), entries));
    UnzipOptions options;
    options.ratioCheckFrom = 10'000;
    options.maxRatio = 20;
    const UnzipResult capped = unzipBytes(many, fromUtf8(tmp.file("many")), options);
    ASSERT_EQ(capped.status, UnzipStatus::Done) << capped.message;
    ASSERT_FALSE(capped.refused.empty());
    std::uint64_t written = 0;
    for (const std::string& path : capped.written)
        written += readFile(toUtf8(path)).size();
    // The bound is maxRatio times the archive's size. An archive of 10,000 bytes, for instance,
    // would allow 200,000 bytes, room for 20 entries of 9,999. The test checks the bound, not an
    // exact count.
    EXPECT_LE(written, options.maxRatio * many.size());
    EXPECT_GT(written, 0u);
    // Each refused entry must be refused for the ratio and leave no file. The names are ASCII, so
    // they serve as paths directly.
    for (const RefusedEntry& r : capped.refused) {
        EXPECT_EQ(r.reason, UnzipRefusal::RatioTooHigh) << r.name;
        EXPECT_FALSE(exists(tmp.file("many/" + r.name)));
    }
}

TEST(Unzip, RefusesAnExtractionFolderThatIsALink) {
    TempDir tmp;
    const std::string outside = tmp.mkdir("outside");
    ASSERT_EQ(::symlink(outside.c_str(), tmp.file("out").c_str()), 0);
    const std::string archive = buildArchive(tmp.file("a.zip"), {{"a.txt", "a"}});
    // With a trailing slash the system resolves the link during lookup, so both spellings must be
    // caught.
    for (const std::string& folder : {tmp.file("out"), tmp.file("out/")}) {
        const UnzipResult result = unzipFile(fromUtf8(archive), fromUtf8(folder));
        EXPECT_EQ(result.status, UnzipStatus::CannotUseFolder);
        EXPECT_NE(result.message.find("link"), std::string::npos) << result.message;
    }
    // Nothing may reach the folder the link points to.
    EXPECT_FALSE(exists(tmp.file("outside/a.txt")));
}

TEST(Unzip, DamagedDataLeavesNoPartialFile) {
    TempDir tmp;
    const std::string payload = "0123456789abcdefghijklmnopqrstuvwxyz";
    const std::string path =
        buildArchive(tmp.file("damaged.zip"),
                     {{"data.txt", payload, Kind::File, false, false, true}, {"after.txt", "fine"}});
    std::string bytes = readFile(path);
    const std::size_t at = bytes.find(payload);
    ASSERT_NE(at, std::string::npos);
    bytes[at + 5] = 'X';  // the CRC no longer matches

    const UnzipResult result = unzipBytes(bytes, fromUtf8(tmp.file("out")));

    ASSERT_EQ(result.status, UnzipStatus::Done) << result.message;
    // The damaged entry is refused and removed, and extraction still goes on to after.txt.
    EXPECT_EQ(refusals(result), (std::map<std::string, UnzipRefusal>{{"data.txt", UnzipRefusal::Damaged}}));
    EXPECT_FALSE(exists(tmp.file("out/data.txt")));
    EXPECT_EQ(readFile(tmp.file("out/after.txt")), "fine");
}

TEST(Unzip, ReportsArchivesAndFoldersItCannotUse) {
    TempDir tmp;
    tmp.write("not.zip", "this is not an archive");
    const std::string good = buildArchive(tmp.file("good.zip"), {{"a.txt", "a"}});
    struct Case {
        std::string archive;
        std::string folder;
        UnzipStatus status;
    };
    // The cases are a missing file, a file that is not an archive, a folder whose parents do not
    // exist, a folder path that is a regular file, and an empty folder path.
    const std::vector<Case> cases = {
        {tmp.file("missing.zip"), tmp.file("out"), UnzipStatus::CannotOpenArchive},
        {tmp.file("not.zip"), tmp.file("out"), UnzipStatus::CannotOpenArchive},
        {good, tmp.file("no/such/folder"), UnzipStatus::CannotUseFolder},
        {good, tmp.file("not.zip"), UnzipStatus::CannotUseFolder},
        {good, "", UnzipStatus::CannotUseFolder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.archive + " -> " + c.folder);
        const UnzipResult result = unzipFile(fromUtf8(c.archive), fromUtf8(c.folder));
        EXPECT_EQ(result.status, c.status);
        // Every failure comes with a message and writes nothing.
        EXPECT_FALSE(result.message.empty());
        EXPECT_TRUE(result.written.empty());
    }
    // An archive signature followed by too few bytes cannot be opened from memory either.
    EXPECT_EQ(unzipBytes("PK\x03\x04 short", fromUtf8(tmp.file("out"))).status,
              UnzipStatus::CannotOpenArchive);
}

}  // namespace
}  // namespace sorvane::platform

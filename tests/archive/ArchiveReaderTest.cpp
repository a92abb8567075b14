#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "TestFiles.h"
#include "archive/ArchiveReader.h"
#include "system/Exceptions.h"
#include "system/PrivateWorkDir.h"
#include "tests/common/ThrowsError.h"

namespace {

// Each test has a private folder of its own: the archives lie in it, and the
// extracted files land in its subfolder "out", so that a name reaching out
// of "out" would still stay inside the test's folder.
class ArchiveReaderTest : public ::testing::Test {
protected:
    ArchiveReaderTest() { mkdir(out.c_str(), 0700); }

    // The path of `name` in the test's folder.
    std::string At(const std::string& name) const { return dir.Path() + "/" + name; }
    // The path of `name` in the folder the extractions write into.
    std::string Out(const std::string& name) const { return out + "/" + name; }

    // Writes `bytes` as test.ar and reads that.
    void UseArchive(const std::string& bytes) {
        WriteFile(At("test.ar"), bytes);
        reader = ArchiveReader(At("test.ar"));
    }

    PrivateWorkDir dir;
    const std::string out = dir.Path() + "/out";
    ArchiveReader reader{""};
};

struct ReaderCase {
    const char* label;
    std::string archive;
    NameList listed;
    std::string extract;
    std::optional<std::string> before;    // a file already at the output name
    std::optional<std::string> expected;  // the output afterwards; none: no file
};

std::vector<ReaderCase> ReaderCases() {
    const std::string twelve = "abcdefgh.jpg";
    return {
        {.label = "single entry",
         .archive = Entry("a.jpg", "AAA"),
         .listed = {"a.jpg"},
         .extract = "a.jpg",
         .before = {},
         .expected = "AAA"},
        {.label = "last entry",
         .archive = Entry("a.jpg", "1") + Entry("b.bmp", "22") + Entry("c.wav", "333"),
         .listed = {"a.jpg", "b.bmp", "c.wav"},
         .extract = "c.wav",
         .before = {},
         .expected = "333"},
        {.label = "first of two of a name",
         .archive = Entry("x.jpg", "first") + Entry("x.jpg", "second"),
         .listed = {"x.jpg", "x.jpg"},
         .extract = "x.jpg",
         .before = {},
         .expected = "first"},
        {.label = "empty entry",
         .archive = Entry("e.wav", "") + Entry("f.wav", "F"),
         .listed = {"e.wav", "f.wav"},
         .extract = "e.wav",
         .before = {},
         .expected = ""},
        {.label = "case matters",
         .archive = Entry("PIC.JPG", "X"),
         .listed = {"PIC.JPG"},
         .extract = "pic.jpg",
         .before = {},
         .expected = std::nullopt},
        {.label = "twelve-byte name",
         .archive = Entry("a.jpg", "A") + Entry(twelve, "T"),
         .listed = {"a.jpg", twelve},
         .extract = twelve,
         .before = {},
         .expected = "T"},
        {.label = "junk after a shorter name",
         .archive = Entry("a.bmp", "B", 'Z') + Entry("b.bmp", "C", '\xff'),
         .listed = {"a.bmp", "b.bmp"},
         .extract = "b.bmp",
         .before = {},
         .expected = "C"},
        {.label = "overwrites a longer file",
         .archive = Entry("o.jpg", "ab"),
         .listed = {"o.jpg"},
         .extract = "o.jpg",
         .before = "0123456789",
         .expected = "ab"},
        {.label = "missing entry",
         .archive = Entry("a.jpg", "A"),
         .listed = {"a.jpg"},
         .extract = "none.jpg",
         .before = {},
         .expected = std::nullopt},
        {.label = "name longer than any entry",
         .archive = Entry("a.jpg", "A"),
         .listed = {"a.jpg"},
         .extract = "abcdefghi.jpeg",
         .before = {},
         .expected = std::nullopt},
    };
}

// The path an extraction gives back: the file written, or "" for none.
std::string Written(const std::optional<std::string>& expected, const std::string& path) {
    return expected ? path : "";
}

TEST_F(ArchiveReaderTest, ListsAndExtractsByTheFormat) {
    for (const ReaderCase& c : ReaderCases()) {
        SCOPED_TRACE(c.label);
        UseArchive(c.archive);
        unlink(Out(c.extract).c_str());
        if (c.before) {
            WriteFile(Out(c.extract), *c.before);
        }
        NameList list{"left over"};
        int open = OpenFileCount();
        reader.ListArchive(list);
        EXPECT_EQ(reader.ExtractEntry(c.extract, out), Written(c.expected, Out(c.extract)));
        EXPECT_EQ(OpenFileCount(), open);
        EXPECT_EQ(list, c.listed);
        EXPECT_EQ(ReadFile(Out(c.extract)), c.expected);
    }
}

struct BrokenCase {
    const char* label;
    std::string archive;
    NameList listed;
    std::string extract;
    std::optional<std::string> expected;
};

// A scan stops at the first entry that is not whole; the entries before it
// stay usable and nothing after it is read.
std::vector<BrokenCase> BrokenCases() {
    const std::string good = Entry("a.jpg", "A");
    return {
        {.label = "0-byte file",
         .archive = "",
         .listed = {},
         .extract = "a.jpg",
         .expected = std::nullopt},
        {.label = "header cut short",
         .archive = good + Entry("b.jpg", "B").substr(0, 10),
         .listed = {"a.jpg"},
         .extract = "b.jpg",
         .expected = std::nullopt},
        {.label = "only part of a size",
         .archive = good + Entry("b.jpg", "B").substr(0, 15),
         .listed = {"a.jpg"},
         .extract = "a.jpg",
         .expected = "A"},
        {.label = "name length 0",
         .archive = good + RawHeader(0, "b.jpg", 1) + "B",
         .listed = {"a.jpg"},
         .extract = "a.jpg",
         .expected = "A"},
        {.label = "name length 13",
         .archive = good + RawHeader(13, "abcdefgh.jpgX", 1) + "B",
         .listed = {"a.jpg"},
         .extract = "abcdefgh.jpgX",
         .expected = std::nullopt},
        {.label = "name length 255 first",
         .archive = RawHeader(255, "b.jpg", 1) + "B" + good,
         .listed = {},
         .extract = "a.jpg",
         .expected = std::nullopt},
        {.label = "negative size",
         .archive = good + RawHeader(5, "b.jpg", -1) + "B",
         .listed = {"a.jpg"},
         .extract = "b.jpg",
         .expected = std::nullopt},
        {.label = "negative size pointing back to the start",
         .archive = good + RawHeader(5, "b.jpg", -35) + good,
         .listed = {"a.jpg"},
         .extract = "b.jpg",
         .expected = std::nullopt},
        {.label = "data running past the end",
         .archive = good + RawHeader(5, "b.jpg", 100) + "only ten..",
         .listed = {"a.jpg"},
         .extract = "b.jpg",
         .expected = std::nullopt},
        {.label = "huge size in a small file",
         .archive = RawHeader(5, "b.jpg", 0x7fffffff) + "BBBB",
         .listed = {},
         .extract = "b.jpg",
         .expected = std::nullopt},
        {.label = "entries after a broken one",
         .archive = good + RawHeader(0, "", 0) + Entry("c.jpg", "C"),
         .listed = {"a.jpg"},
         .extract = "c.jpg",
         .expected = std::nullopt},
        {.label = "zero byte in a stored name",
         .archive = good + Entry(std::string("b\0c.jpg", 7), "B"),
         .listed = {"a.jpg", std::string("b\0c.jpg", 7)},
         .extract = std::string("b\0c.jpg", 7),
         .expected = std::nullopt},
    };
}

TEST_F(ArchiveReaderTest, BrokenArchivesEndWhereTheyBreak) {
    for (const BrokenCase& c : BrokenCases()) {
        SCOPED_TRACE(c.label);
        UseArchive(c.archive);
        NameList list{"left over"};
        int open = OpenFileCount();
        reader.ListArchive(list);
        EXPECT_EQ(reader.ExtractEntry(c.extract, out), Written(c.expected, Out(c.extract)));
        EXPECT_EQ(OpenFileCount(), open);
        EXPECT_EQ(list, c.listed);
        EXPECT_EQ(ReadFile(Out(c.extract)), c.expected);
        EXPECT_EQ(ReadFile(Out("b")), std::nullopt);  // never the name cut at a zero byte
        unlink(Out(c.extract).c_str());
    }
}

// Names that could reach outside the folder are no entry at all, even when
// the archive holds an entry of exactly that name.
TEST_F(ArchiveReaderTest, NamesThatAreNoPlainFileNameAreMissing) {
    const std::vector<std::string> names = {"../escape",  ".",       "..",    "sub/x.jpg",
                                            "sub\\x.jpg", "c:x.jpg", "/x.jpg"};
    mkdir(Out("sub").c_str(), 0700);
    std::string archive;
    for (const std::string& name : names) {
        archive += Entry(name, "evil");
    }
    UseArchive(archive);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(reader.ExtractEntry(name, out), "");
    }
    EXPECT_EQ(reader.ExtractEntry("", out), "");
    EXPECT_EQ(ReadFile(Out("../escape")), std::nullopt);
    EXPECT_EQ(ReadFile(Out("sub/x.jpg")), std::nullopt);
    EXPECT_EQ(ReadFile(Out("sub\\x.jpg")), std::nullopt);
    EXPECT_EQ(ReadFile(Out("c:x.jpg")), std::nullopt);
}

struct FailureCase {
    const char* label;
    int code;
    const char* message;
};

// Runs `operation` and checks the failure it raises.
template <class Operation>
void ExpectFailure(const FailureCase& c, Operation operation) {
    SCOPED_TRACE(c.label);
    int open = OpenFileCount();
    EXPECT_THAT(operation, ThrowsInOutError(c.code, c.message));
    EXPECT_EQ(OpenFileCount(), open);
}

TEST_F(ArchiveReaderTest, OpeningFailuresByCauseLeaveTheListAlone) {
    WriteFile(At("plain"), "");
    mkdir(At("folder.ar").c_str(), 0700);
    const std::vector<std::pair<std::string, FailureCase>> cases = {
        {"", {.label = "no path", .code = ENOENT, .message = "File not found"}},
        {At("gone.ar"), {.label = "no such file", .code = ENOENT, .message = "File not found"}},
        {At("nodir/x.ar"),
         {.label = "no such directory", .code = ENOENT, .message = "Invalid filename"}},
        {At("plain/x.ar"),
         {.label = "a file on the path", .code = ENOTDIR, .message = "Invalid filename"}},
        {At("folder.ar"), {.label = "a directory", .code = EISDIR, .message = "I/O error 21"}},
    };
    for (const auto& [archive, c] : cases) {
        const ArchiveReader broken(archive);
        EXPECT_EQ(broken.Path(), archive);
        NameList list{"kept"};
        ExpectFailure(c, [&] { broken.ListArchive(list); });
        EXPECT_EQ(list, NameList{"kept"});
        ExpectFailure(c, [&] { broken.ListEntries(); });
        ExpectFailure(c, [&] { broken.ExtractEntry("a.jpg", out); });
    }
}

TEST_F(ArchiveReaderTest, TooManyOpenFiles) {
    UseArchive(Entry("a.jpg", "A"));
    rlimit saved{};
    getrlimit(RLIMIT_NOFILE, &saved);
    // The next descriptor would be the lowest free one: allow none that high.
    int lowestFree = dup(0);
    close(lowestFree);
    rlimit tight = saved;
    tight.rlim_cur = static_cast<rlim_t>(lowestFree);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
    NameList list;
    EXPECT_THAT([&] { reader.ListArchive(list); }, ThrowsInOutError(EMFILE, "Too many open files"));
    setrlimit(RLIMIT_NOFILE, &saved);
}

TEST_F(ArchiveReaderTest, OutputFailuresByCause) {
    UseArchive(Entry("a.jpg", "A") + Entry("d", "D") + Entry("link.jpg", "L"));
    mkdir(Out("d").c_str(), 0700);
    WriteFile(Out("victim"), "mine");
    ASSERT_EQ(symlink("victim", Out("link.jpg").c_str()), 0);
    ExpectFailure({"a directory at the name", EISDIR, "I/O error 21"},
                  [&] { reader.ExtractEntry("d", out); });
    ExpectFailure({"a link at the name", ELOOP, "File access denied"},
                  [&] { reader.ExtractEntry("link.jpg", out); });
    EXPECT_EQ(ReadFile(Out("victim")), "mine");
    // Nobody reads the FIFO: opening it must neither wait for a reader nor
    // write into it.
    ASSERT_EQ(mkfifo(Out("a.jpg").c_str(), 0600), 0);
    ExpectFailure({"a FIFO at the name", ENXIO, "I/O error 6"},
                  [&] { reader.ExtractEntry("a.jpg", out); });
    unlink(Out("a.jpg").c_str());

    // A directory nobody may create files in: root passes mode bits, but not
    // the rules of sysfs.
    mkdir(At("closed").c_str(), 0500);
    const std::string closed = geteuid() == 0 ? "/sys" : At("closed");
    ExpectFailure({"directory not writable", EACCES, "File access denied"},
                  [&] { reader.ExtractEntry("a.jpg", closed); });
}

// The folder is opened only for an entry that is there to be written; a
// folder that cannot hold the file fails like a file that cannot be made.
// A link to a folder is a folder like any other.
TEST_F(ArchiveReaderTest, TheFolderWrittenInto) {
    UseArchive(Entry("a.jpg", "A"));
    WriteFile(At("plain"), "");
    ExpectFailure({"no such folder", ENOENT, "File not found"},
                  [&] { reader.ExtractEntry("a.jpg", At("gone")); });
    ExpectFailure({"a file, not a folder", ENOTDIR, "Invalid filename"},
                  [&] { reader.ExtractEntry("a.jpg", At("plain")); });
    EXPECT_EQ(reader.ExtractEntry("none.jpg", At("gone")), "");

    ASSERT_EQ(symlink(out.c_str(), At("to-out").c_str()), 0);
    EXPECT_EQ(reader.ExtractEntry("a.jpg", At("to-out")), At("to-out") + "/a.jpg");
    EXPECT_EQ(ReadFile(Out("a.jpg")), "A");
}

// An entry larger than all the memory the process may still take extracts
// whole: the copy never holds the entry in memory. The data is a hole in a
// sparse file with a mark at each end.
TEST_F(ArchiveReaderTest, AnEntryLargerThanTheMemoryAllowedExtracts) {
    const int32_t size = 32 << 20;
    const std::string big = At("big.ar");
    WriteFile(big, RawHeader(7, "big.wav", size) + "head");
    ASSERT_EQ(truncate(big.c_str(), 17 + static_cast<off_t>(size) - 4), 0);
    std::ofstream(big, std::ios::binary | std::ios::app) << "tail";
    reader = ArchiveReader(big);
    rlimit saved{};
    getrlimit(RLIMIT_AS, &saved);
    rlimit tight = saved;
    long pages = 0;
    if (FILE* statm = fopen("/proc/self/statm", "r")) {
        EXPECT_EQ(fscanf(statm, "%ld", &pages), 1);
        fclose(statm);
    }
    tight.rlim_cur = static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE) + (16u << 20);
    ASSERT_EQ(setrlimit(RLIMIT_AS, &tight), 0);
    try {
        reader.ExtractEntry("big.wav", out);
    } catch (const Exception& error) {
        ADD_FAILURE() << error.what();
    }
    setrlimit(RLIMIT_AS, &saved);
    std::optional<std::string> written = ReadFile(Out("big.wav"));
    ASSERT_TRUE(written);
    EXPECT_EQ(written->size(), static_cast<size_t>(size));
    EXPECT_EQ(written->substr(0, 4), "head");
    EXPECT_EQ(written->substr(written->size() - 4), "tail");
}

// Bytes no two neighbours alike, so a chunk written twice or skipped shows.
std::string Pattern(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>((i * 131 + i / 251) & 0xff);
    }
    return bytes;
}

// An entry of several chunks arrives whole; a write that the file size
// limit cuts short is reported, with the part written left behind.
TEST_F(ArchiveReaderTest, AnEntryOfManyChunks) {
    const std::string data = Pattern((5 << 19) + 3);
    UseArchive(Entry("a.wav", data) + Entry("b.wav", "B"));
    reader.ExtractEntry("a.wav", out);
    EXPECT_TRUE(ReadFile(Out("a.wav")) == data);

    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit tight = saved;
    tight.rlim_cur = 1 << 20;
    auto previous = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
    ExpectFailure({"file size limit", EFBIG, "I/O error 27"},
                  [&] { reader.ExtractEntry("a.wav", out); });
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previous);
    EXPECT_TRUE(ReadFile(Out("a.wav")) == data.substr(0, 1 << 20));
}

}  // namespace

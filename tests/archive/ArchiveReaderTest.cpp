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

// Each test runs in a private directory of its own, which is also where the
// extracted files land; the previous directory comes back afterwards.
class ArchiveReaderTest : public ::testing::Test {
protected:
    // Writes `bytes` as test.ar and selects it.
    void UseArchive(const std::string& bytes) {
        WriteFile("test.ar", bytes);
        ASSERT_TRUE(reader.SelectArchive("test.ar"));
    }

    PrivateWorkDir dir;
    ArchiveReader reader;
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
        {"single entry", Entry("a.jpg", "AAA"), {"a.jpg"}, "a.jpg", {}, "AAA"},
        {"last entry", Entry("a.jpg", "1") + Entry("b.bmp", "22") + Entry("c.wav", "333"),
         {"a.jpg", "b.bmp", "c.wav"}, "c.wav", {}, "333"},
        {"first of two of a name", Entry("x.jpg", "first") + Entry("x.jpg", "second"),
         {"x.jpg", "x.jpg"}, "x.jpg", {}, "first"},
        {"empty entry", Entry("e.wav", "") + Entry("f.wav", "F"), {"e.wav", "f.wav"}, "e.wav", {}, ""},
        {"case matters", Entry("PIC.JPG", "X"), {"PIC.JPG"}, "pic.jpg", {}, std::nullopt},
        {"twelve-byte name", Entry("a.jpg", "A") + Entry(twelve, "T"), {"a.jpg", twelve}, twelve, {}, "T"},
        {"junk after a shorter name", Entry("a.bmp", "B", 'Z') + Entry("b.bmp", "C", '\xff'),
         {"a.bmp", "b.bmp"}, "b.bmp", {}, "C"},
        {"overwrites a longer file", Entry("o.jpg", "ab"), {"o.jpg"}, "o.jpg", "0123456789", "ab"},
        {"missing entry", Entry("a.jpg", "A"), {"a.jpg"}, "none.jpg", {}, std::nullopt},
        {"name longer than any entry", Entry("a.jpg", "A"), {"a.jpg"}, "abcdefghi.jpeg", {}, std::nullopt},
    };
}

TEST_F(ArchiveReaderTest, ListsAndExtractsByTheFormat) {
    for (const ReaderCase& c : ReaderCases()) {
        SCOPED_TRACE(c.label);
        UseArchive(c.archive);
        unlink(c.extract.c_str());
        if (c.before) {
            WriteFile(c.extract, *c.before);
        }
        NameList list{"left over"};
        int open = OpenFileCount();
        reader.ListArchive(list);
        reader.ExtractEntry(c.extract);
        EXPECT_EQ(OpenFileCount(), open);
        EXPECT_EQ(list, c.listed);
        EXPECT_EQ(ReadFile(c.extract), c.expected);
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
        {"0-byte file", "", {}, "a.jpg", std::nullopt},
        {"header cut short", good + Entry("b.jpg", "B").substr(0, 10), {"a.jpg"}, "b.jpg", std::nullopt},
        {"only part of a size", good + Entry("b.jpg", "B").substr(0, 15), {"a.jpg"}, "a.jpg", "A"},
        {"name length 0", good + RawHeader(0, "b.jpg", 1) + "B", {"a.jpg"}, "a.jpg", "A"},
        {"name length 13", good + RawHeader(13, "abcdefgh.jpgX", 1) + "B", {"a.jpg"}, "abcdefgh.jpgX",
         std::nullopt},
        {"name length 255 first", RawHeader(255, "b.jpg", 1) + "B" + good, {}, "a.jpg", std::nullopt},
        {"negative size", good + RawHeader(5, "b.jpg", -1) + "B", {"a.jpg"}, "b.jpg", std::nullopt},
        {"negative size pointing back to the start", good + RawHeader(5, "b.jpg", -35) + good,
         {"a.jpg"}, "b.jpg", std::nullopt},
        {"data running past the end", good + RawHeader(5, "b.jpg", 100) + "only ten..",
         {"a.jpg"}, "b.jpg", std::nullopt},
        {"huge size in a small file", RawHeader(5, "b.jpg", 0x7fffffff) + "BBBB", {}, "b.jpg",
         std::nullopt},
        {"entries after a broken one", good + RawHeader(0, "", 0) + Entry("c.jpg", "C"), {"a.jpg"},
         "c.jpg", std::nullopt},
        {"zero byte in a stored name", good + Entry(std::string("b\0c.jpg", 7), "B"),
         {"a.jpg", std::string("b\0c.jpg", 7)}, std::string("b\0c.jpg", 7), std::nullopt},
    };
}

TEST_F(ArchiveReaderTest, BrokenArchivesEndWhereTheyBreak) {
    for (const BrokenCase& c : BrokenCases()) {
        SCOPED_TRACE(c.label);
        UseArchive(c.archive);
        NameList list{"left over"};
        int open = OpenFileCount();
        reader.ListArchive(list);
        reader.ExtractEntry(c.extract);
        EXPECT_EQ(OpenFileCount(), open);
        EXPECT_EQ(list, c.listed);
        EXPECT_EQ(ReadFile(c.extract), c.expected);
        EXPECT_EQ(ReadFile("b"), std::nullopt);  // never the name cut at a zero byte
        unlink(c.extract.c_str());
    }
}

// Names that could reach outside the current directory are no entry at
// all, even when the archive holds an entry of exactly that name.
TEST_F(ArchiveReaderTest, NamesThatAreNoPlainFileNameAreMissing) {
    const std::vector<std::string> names = {"../escape", ".", "..", "sub/x.jpg", "sub\\x.jpg",
                                            "c:x.jpg", "/x.jpg"};
    mkdir("sub", 0700);
    std::string archive;
    for (const std::string& name : names) {
        archive += Entry(name, "evil");
    }
    UseArchive(archive);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        reader.ExtractEntry(name);
    }
    reader.ExtractEntry("");
    EXPECT_EQ(ReadFile("../escape"), std::nullopt);
    EXPECT_EQ(ReadFile("sub/x.jpg"), std::nullopt);
    EXPECT_EQ(ReadFile("sub\\x.jpg"), std::nullopt);
    EXPECT_EQ(ReadFile("c:x.jpg"), std::nullopt);
}

TEST_F(ArchiveReaderTest, SelectingAMissingArchiveKeepsThePreviousOne) {
    WriteFile("first.ar", Entry("one.jpg", "1"));
    mkdir("folder.ar", 0700);
    ASSERT_TRUE(reader.SelectArchive("first.ar"));
    EXPECT_FALSE(reader.SelectArchive("missing.ar"));
    EXPECT_FALSE(reader.SelectArchive("folder.ar"));
    EXPECT_FALSE(reader.SelectArchive(""));
    EXPECT_EQ(reader.CurrentArchive, "first.ar");
    NameList list;
    reader.ListArchive(list);
    EXPECT_EQ(list, NameList{"one.jpg"});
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
    WriteFile("plain", "");
    mkdir("folder.ar", 0700);
    const std::vector<std::pair<std::string, FailureCase>> cases = {
        {"", {"nothing selected yet", ENOENT, "File not found"}},
        {"gone.ar", {"no such file", ENOENT, "File not found"}},
        {"nodir/x.ar", {"no such directory", ENOENT, "Invalid filename"}},
        {"plain/x.ar", {"a file on the path", ENOTDIR, "Invalid filename"}},
        {"folder.ar", {"a directory", EISDIR, "I/O error 21"}},
    };
    for (const auto& [archive, c] : cases) {
        reader.CurrentArchive = archive;
        NameList list{"kept"};
        ExpectFailure(c, [&] { reader.ListArchive(list); });
        EXPECT_EQ(list, NameList{"kept"});
        ExpectFailure(c, [&] { reader.ExtractEntry("a.jpg"); });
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
    mkdir("d", 0700);
    WriteFile("victim", "mine");
    ASSERT_EQ(symlink("victim", "link.jpg"), 0);
    ExpectFailure({"a directory at the name", EISDIR, "I/O error 21"}, [&] { reader.ExtractEntry("d"); });
    ExpectFailure({"a link at the name", ELOOP, "File access denied"},
                  [&] { reader.ExtractEntry("link.jpg"); });
    EXPECT_EQ(ReadFile("victim"), "mine");
    // Nobody reads the FIFO: opening it must neither wait for a reader nor
    // write into it.
    ASSERT_EQ(mkfifo("a.jpg", 0600), 0);
    ExpectFailure({"a FIFO at the name", ENXIO, "I/O error 6"}, [&] { reader.ExtractEntry("a.jpg"); });
    unlink("a.jpg");

    // A directory nobody may create files in: root passes mode bits, but not
    // the rules of sysfs.
    std::string here = dir.Path();
    std::string closed = geteuid() == 0 ? "/sys" : here + "/closed";
    mkdir((here + "/closed").c_str(), 0500);
    reader.CurrentArchive = here + "/test.ar";
    ASSERT_EQ(chdir(closed.c_str()), 0);
    ExpectFailure({"directory not writable", EACCES, "File access denied"},
                  [&] { reader.ExtractEntry("a.jpg"); });
    ASSERT_EQ(chdir(here.c_str()), 0);
}

// An entry larger than all the memory the process may still take extracts
// whole: the copy never holds the entry in memory. The data is a hole in a
// sparse file with a mark at each end.
TEST_F(ArchiveReaderTest, AnEntryLargerThanTheMemoryAllowedExtracts) {
    const int32_t size = 32 << 20;
    WriteFile("big.ar", RawHeader(7, "big.wav", size) + "head");
    ASSERT_EQ(truncate("big.ar", 17 + static_cast<off_t>(size) - 4), 0);
    std::ofstream("big.ar", std::ios::binary | std::ios::app) << "tail";
    ASSERT_TRUE(reader.SelectArchive("big.ar"));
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
        reader.ExtractEntry("big.wav");
    } catch (const Exception& error) {
        ADD_FAILURE() << error.what();
    }
    setrlimit(RLIMIT_AS, &saved);
    std::optional<std::string> out = ReadFile("big.wav");
    ASSERT_TRUE(out);
    EXPECT_EQ(out->size(), static_cast<size_t>(size));
    EXPECT_EQ(out->substr(0, 4), "head");
    EXPECT_EQ(out->substr(out->size() - 4), "tail");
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
    reader.ExtractEntry("a.wav");
    EXPECT_TRUE(ReadFile("a.wav") == data);

    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit tight = saved;
    tight.rlim_cur = 1 << 20;
    auto previous = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
    ExpectFailure({"file size limit", EFBIG, "I/O error 27"}, [&] { reader.ExtractEntry("a.wav"); });
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previous);
    EXPECT_TRUE(ReadFile("a.wav") == data.substr(0, 1 << 20));
}

}  // namespace

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

#include "archive/ArchiveReader.h"
#include "system/PrivateWorkDir.h"
#include "tests/archive/TestFiles.h"
#include "tools/nirra-ar/ArchiveWriter.h"

namespace fs = std::filesystem;

namespace {

struct Outcome {
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

// Runs nirra-ar with `args` in the folder `folder` and collects what it
// prints.
Outcome RunPacker(const std::string& folder, const std::vector<std::string>& args) {
    int pipeFds[2];
    EXPECT_EQ(pipe(pipeFds), 0);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], 1);
        dup2(pipeFds[1], 2);
        close(pipeFds[0]);
        std::vector<char*> argv{const_cast<char*>(NIRRA_AR)};
        for (const std::string& arg : args) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        argv.push_back(nullptr);
        if (chdir(folder.c_str()) != 0) {
            _exit(127);
        }
        execv(NIRRA_AR, argv.data());
        _exit(127);
    }
    close(pipeFds[1]);
    Outcome outcome;
    char buffer[4096];
    for (ssize_t got; (got = read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
        outcome.output.append(buffer, static_cast<size_t>(got));
    }
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

// Each test has a private folder, where the packer runs, so that the names
// on its command line are short relative ones.
class PackerTest : public ::testing::Test {
protected:
    // The path of `name` in the test's folder.
    std::string At(const std::string& name) const { return dir.Path() + "/" + name; }
    Outcome RunPacker(const std::vector<std::string>& args) const {
        return ::RunPacker(dir.Path(), args);
    }

    PrivateWorkDir dir;
};

// Unpacking the bundled archives and packing the files again in listing
// order gives the very same bytes.
TEST_F(PackerTest, TheSampleContentRoundTrips) {
    for (const char* name : {"pics.ar", "bg.ar", "music.ar"}) {
        SCOPED_TRACE(name);
        std::string original = std::string(NIRRA_CONTENT_DIR) + "/" + name;
        const ArchiveReader reader(original);
        NameList names;
        reader.ListArchive(names);
        EXPECT_GE(names.size(), 3u);
        fs::create_directory(At(std::string("x-") + name));
        EXPECT_EQ(RunPacker({"extract", original, "-C", std::string("x-") + name}).exitCode, 0);
        std::vector<std::string> args{"create", name};
        for (const std::string& entry : names) {
            args.push_back(std::string("x-") + name + "/" + entry);
        }
        EXPECT_EQ(RunPacker(args).exitCode, 0);
        EXPECT_EQ(ReadFile(At(name)), ReadFile(original));
    }
}

TEST_F(PackerTest, ListsNamesAndSizesInFileOrder) {
    WriteFile(At("b.jpg"), "12345");
    WriteFile(At("a.wav"), "");
    ASSERT_EQ(RunPacker({"create", "t.ar", "b.jpg", "a.wav", "b.jpg"}).exitCode, 0);
    Outcome listed = RunPacker({"list", "t.ar"});
    EXPECT_EQ(listed.exitCode, 0);
    EXPECT_EQ(listed.output, "b.jpg\t5\na.wav\t0\nb.jpg\t5\n");
}

struct Refusal {
    const char* label;
    std::vector<std::string> args;
    const char* message;
};

// Every refusal exits with 1, says why, and leaves the archive that was
// there as it was, with no temporary file beside it.
TEST_F(PackerTest, RefusesWithAClearMessage) {
    WriteFile(At("ok.jpg"), "fine");
    WriteFile(At("thirteen.jpeg"), "x");
    WriteFile(At("a\\b.jpg"), "x");
    WriteFile(At("c:x.jpg"), "x");
    fs::create_directory(At("folder"));
    WriteFile(At("huge.wav"), "");
    fs::resize_file(At("huge.wav"), (1ull << 31) - 17);  // sparse: with its header, 2 GiB
    const std::vector<Refusal> refusals = {
        {.label = "name too long",
         .args = {"create", "out.ar", "ok.jpg", "thirteen.jpeg"},
         .message = "longer than 12 bytes"},
        {.label = "empty name",
         .args = {"create", "out.ar", "folder/"},
         .message = "cannot be empty"},
        {.label = "backslash", .args = {"create", "out.ar", "a\\b.jpg"}, .message = "cannot hold"},
        {.label = "colon", .args = {"create", "out.ar", "c:x.jpg"}, .message = "cannot hold"},
        {.label = "dot dot",
         .args = {"create", "out.ar", "folder/.."},
         .message = "is no file name"},
        {.label = "not a file",
         .args = {"create", "out.ar", "folder"},
         .message = "not a regular file"},
        {.label = "missing file",
         .args = {"create", "out.ar", "gone.jpg"},
         .message = "No such file"},
        {.label = "2 GiB",
         .args = {"create", "out.ar", "ok.jpg", "huge.wav"},
         .message = "would reach 2 GiB"},
        {.label = "missing archive", .args = {"list", "none.ar"}, .message = "no such archive"},
        {.label = "missing entry",
         .args = {"extract", "out.ar", "nope.jpg"},
         .message = "no entry \"nope.jpg\""},
        {.label = "missing folder",
         .args = {"extract", "out.ar", "-C", "nowhere"},
         .message = "nowhere: No such file or directory"},
        {.label = "a file for a folder",
         .args = {"extract", "out.ar", "-C", "ok.jpg"},
         .message = "ok.jpg: Not a directory"},
        {.label = "no command", .args = {"pack", "out.ar"}, .message = "Usage:"},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.label);
        WriteFile(At("out.ar"), Entry("old.jpg", "old"));
        Outcome outcome = RunPacker(refusal.args);
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_NE(outcome.output.find(refusal.message), std::string::npos) << outcome.output;
        EXPECT_EQ(ReadFile(At("out.ar")), Entry("old.jpg", "old"));
        int files = 0;
        for ([[maybe_unused]] const auto& item : fs::directory_iterator(dir.Path())) {
            ++files;
        }
        EXPECT_EQ(files, 7);  // the six made above and out.ar, nothing more
    }
}

// Without -C the entries land in the current directory of the packer.
TEST_F(PackerTest, ExtractsIntoTheCurrentDirectory) {
    WriteFile(At("t.ar"), Entry("e.jpg", "E") + Entry("f.wav", "FF"));
    EXPECT_EQ(RunPacker({"extract", "t.ar", "f.wav"}).exitCode, 0);
    EXPECT_EQ(ReadFile(At("f.wav")), "FF");
    EXPECT_EQ(ReadFile(At("e.jpg")), std::nullopt);
}

TEST_F(PackerTest, AZeroByteIsNoPartOfAName) {
    EXPECT_NE(EntryNameProblem(std::string("a\0b.jpg", 7)), "");
    EXPECT_EQ(EntryNameProblem("abcdefgh.jpg"), "");
}

// An archive made by other means may hold names that are no plain file
// name: each is listed on one line, never as a path, and marked; extract
// skips it with a message, unpacks the others and leaves the user's file at
// the place the name points to alone.
TEST_F(PackerTest, NamesThatAreNoPlainFileNameAreShownEscapedAndNeverWritten) {
    fs::create_directory(At("out"));
    WriteFile(At("x.jpg"), "mine");
    WriteFile(At("t.ar"), Entry("../x.jpg", "evil") + Entry("ok.jpg", "fine") +
                              Entry(std::string("a\0b", 3), "z") + Entry("..", "d") +
                              Entry("a\tb", "t"));
    Outcome listed = RunPacker({"list", "t.ar"});
    EXPECT_EQ(listed.exitCode, 0);
    EXPECT_EQ(listed.output, "..\\x2fx.jpg\t4\tno plain file name\n"
                             "ok.jpg\t4\n"
                             "a\\x00b\t1\tno plain file name\n"
                             "..\t1\tno plain file name\n"
                             "a\\x09b\t1\n");
    Outcome extracted = RunPacker({"extract", "t.ar", "-C", "out"});
    EXPECT_EQ(extracted.exitCode, 1);
    EXPECT_NE(extracted.output.find("skipped the entry \"..\\x2fx.jpg\""), std::string::npos)
        << extracted.output;
    EXPECT_NE(extracted.output.find("skipped the entry \"a\\x00b\""), std::string::npos);
    EXPECT_EQ(ReadFile(At("out/ok.jpg")), "fine");
    EXPECT_EQ(ReadFile(At("out/a\tb")), "t");
    EXPECT_EQ(ReadFile(At("x.jpg")), "mine");
}

TEST_F(PackerTest, ListingSaysWhereAnArchiveBreaks) {
    WriteFile(At("broken.ar"), Entry("a.jpg", "A") + "junk");
    Outcome outcome = RunPacker({"list", "broken.ar"});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_NE(outcome.output.find("a.jpg\t1\n"), std::string::npos);
    EXPECT_NE(outcome.output.find("breaks the format at byte 18"), std::string::npos);
}

}  // namespace

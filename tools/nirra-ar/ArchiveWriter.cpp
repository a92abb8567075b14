/*
 * Builds an archive in two passes over the files. Plan checks names and sizes without opening a
 * file, then CopyMember writes each entry as a header followed by its data. WriteArchive drives
 * both through one descriptor, so the entries land in the order given. Failures travel as
 * PackError, and those raised once the temporary file exists pass through one handler that closes
 * and removes it.
 */
#include "tools/nirra-ar/ArchiveWriter.h"

#include <cerrno>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "archive/ArchiveFormat.h"
#include "system/WriteAll.h"

namespace {

struct Member {
    std::string path;
    std::string name;
    // Fixed in Plan; it goes into the entry header and also bounds the copy, so the two must stay
    // the same number.
    long long size = 0;
};

// `code` is an errno value, which callers pass on before another call can overwrite it.
[[noreturn]] void Fail(const std::string& what, int code) {
    throw PackError(what + ": " + std::strerror(code));
}

// Checks every file and the total size; reads no data yet.
std::vector<Member> Plan(const std::vector<std::string>& files) {
    std::vector<Member> members;
    long long total = 0;
    for (const std::string& file : files) {
        Member member{file, EntryNameOf(file)};
        std::string problem = EntryNameProblem(member.name);
        if (!problem.empty()) {
            throw PackError(file + ": " + problem);
        }
        // stat follows symbolic links, so a link to a regular file is accepted and packed under
        // the link's own name.
        struct stat info {};
        if (stat(file.c_str(), &info) != 0) {
            Fail(file, errno);
        }
        if (!S_ISREG(info.st_mode)) {
            throw PackError(file + ": not a regular file");
        }
        member.size = info.st_size;
        // The headers count towards the limit too. Bounding the total also bounds each member,
        // which CopyMember relies on when it narrows the size to int32_t.
        total += kEntryHeaderSize + member.size;
        if (total > kMaxArchiveSize) {
            throw PackError("the archive would reach 2 GiB with " + file +
                            "; the format holds archives below 2 GiB only");
        }
        members.push_back(member);
    }
    return members;
}

void WriteOrFail(int fd, const char* data, size_t size, const std::string& archive) {
    if (const int code = WriteAll(fd, data, size)) {
        Fail(archive, code);
    }
}

// Copies exactly the planned number of bytes of one member; a file that
// changed size since it was checked is refused.
void CopyMember(int out, const Member& member, const std::string& archive) {
    const std::string header = EntryHeader(member.name, static_cast<int32_t>(member.size));
    WriteOrFail(out, header.data(), header.size(), archive);
    int in = open(member.path.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        Fail(member.path, errno);
    }
    std::vector<char> buffer(1 << 20);
    long long left = member.size;
    // An empty member skips the loop and consists of its header alone. One of 2.5 MiB takes at
    // least three reads, as the buffer holds 1 MiB.
    while (left > 0) {
        ssize_t got = read(in, buffer.data(),
                           static_cast<size_t>(std::min<long long>(left, buffer.size())));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            // Saved before close can change errno; 0 stands for a file that ended before the
            // planned bytes were read.
            int code = got < 0 ? errno : 0;
            close(in);
            throw PackError(member.path + (code ? std::string(": ") + std::strerror(code)
                                                : std::string(": changed while being packed")));
        }
        WriteOrFail(out, buffer.data(), static_cast<size_t>(got), archive);
        left -= got;
    }
    close(in);
}

}  // namespace

// "a/b.jpg" gives "b.jpg"; "a/" gives an empty name, which EntryNameProblem refuses.
std::string EntryNameOf(const std::string& file) {
    size_t slash = file.rfind('/');
    return slash == std::string::npos ? file : file.substr(slash + 1);
}

std::string EntryNameProblem(const std::string& name) {
    if (name.empty()) {
        return "an entry name cannot be empty";
    }
    if (name.size() > kMaxEntryNameLength) {
        return "the entry name \"" + name + "\" is longer than " +
               std::to_string(kMaxEntryNameLength) + " bytes";
    }
    if (name == "." || name == "..") {
        return "\"" + name + "\" is no file name";
    }
    if (!IsPlainFileName(name)) {
        return "an entry name cannot hold \"/\", \"\\\", \":\" or a zero byte";
    }
    return {};
}

void WriteArchive(const std::string& archive, const std::vector<std::string>& files) {
    std::vector<Member> members = Plan(files);
    // mkstemp fills in the X's in place. Staying in the target's directory keeps rename within one
    // file system, where it replaces the old archive in one step.
    std::string temporary = archive + ".XXXXXX";
    int out = mkstemp(temporary.data());
    if (out < 0) {
        Fail(archive, errno);
    }
    try {
        for (const Member& member : members) {
            CopyMember(out, member, archive);
        }
        // The umask can only be read by setting it, so it is put back at once. mkstemp makes the
        // file private to its owner; with umask 022 fchmod turns that into 0644.
        mode_t mask = umask(0);
        umask(mask);
        int code = 0;
        if (fchmod(out, 0666 & ~mask) != 0 || fsync(out) != 0) {
            code = errno;
        }
        if (close(out) != 0 && code == 0) {
            code = errno;
        }
        // Tells the handler below that the descriptor is gone, so it is not closed twice.
        out = -1;
        if (code != 0) {
            Fail(archive, code);
        }
        if (rename(temporary.c_str(), archive.c_str()) != 0) {
            Fail(archive, errno);
        }
    } catch (...) {
        if (out >= 0) {
            close(out);
        }
        unlink(temporary.c_str());
        throw;
    }
}

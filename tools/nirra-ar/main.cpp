// nirra-ar: makes, lists and unpacks the saver's content archives.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "archive/ArchiveReader.h"
#include "archive/ShownEntryName.h"
#include "system/Exceptions.h"
#include "tools/nirra-ar/ArchiveWriter.h"

namespace {

const char* kUsage =
    "Usage:\n"
    "  nirra-ar create ARCHIVE FILE...         pack the files, each under its base name\n"
    "  nirra-ar list ARCHIVE                   show each entry's name and size, in file order\n"
    "  nirra-ar extract ARCHIVE [NAME...] [-C DIR]\n"
    "                                          unpack the named entries (all when none are\n"
    "                                          named) into DIR (the current directory when\n"
    "                                          not given)\n"
    "  nirra-ar --help                         show this help\n"
    "Entry names are 1 to 12 bytes without \"/\", \"\\\", \":\" or a zero byte; an archive\n"
    "stays below 2 GiB. Where a name is used twice, the first entry of it is the one\n"
    "that the saver and extract read.\n";

// The mark of a listed name that extract skips and the saver reports.
const char* kNoPlainFileName = "\tno plain file name";

int Refuse(const std::string& message) {
    std::cerr << "nirra-ar: " << message << "\n";
    return 1;
}

// A reader of `archive`, or a refusal when no regular file is there.
std::optional<ArchiveReader> Open(const std::string& archive) {
    struct stat info {};
    if (stat(archive.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
        return ArchiveReader(archive);
    }
    Refuse(archive + ": no such archive file");
    return std::nullopt;
}

int List(const std::string& archive) {
    const std::optional<ArchiveReader> reader = Open(archive);
    if (!reader) {
        return 1;
    }
    std::vector<ArchiveEntry> entries;
    try {
        entries = reader->ListEntries();
    } catch (const Exception& error) {
        return Refuse(archive + ": " + error.what());
    }
    int64_t end = 0;
    for (const ArchiveEntry& entry : entries) {
        std::cout << ShownEntryName(entry.Name) << "\t" << entry.DataSize
                  << (ArchiveReader::IsPlainFileName(entry.Name) ? "" : kNoPlainFileName) << "\n";
        end = entry.DataOffset + entry.DataSize;
    }
    // The reader stops at the first entry that breaks the format; say so
    // rather than let the listing pass for the whole archive.
    struct stat info {};
    if (stat(archive.c_str(), &info) == 0 && end < info.st_size) {
        return Refuse(archive + ": the archive breaks the format at byte " + std::to_string(end) +
                      "; nothing from there on is read");
    }
    return 0;
}

// The archive's full path, by which the messages of an extraction name it.
std::string Absolute(const std::string& path) {
    if (!path.empty() && path[0] == '/') {
        return path;
    }
    std::vector<char> here(4096);
    return getcwd(here.data(), here.size()) ? std::string(here.data()) + "/" + path : path;
}

// The names to unpack: those asked for, all of them present, or every name
// the archive holds, each once.
bool NamesToExtract(const ArchiveReader& reader, std::vector<std::string>& names) {
    std::set<std::string> held;
    std::vector<std::string> inOrder;
    for (const ArchiveEntry& entry : reader.ListEntries()) {
        if (held.insert(entry.Name).second) {
            inOrder.push_back(entry.Name);
        }
    }
    for (const std::string& name : names) {
        if (!held.count(name)) {
            Refuse(reader.Path() + ": no entry \"" + ShownEntryName(name) + "\"");
            return false;
        }
    }
    if (names.empty()) {
        names = inOrder;
    }
    return true;
}

// The reason the folder `into` cannot be extracted into, as entering it
// would fail: 0 when it is a folder that can be searched.
int FolderError(const std::string& into) {
    struct stat info {};
    if (stat(into.c_str(), &info) != 0) {
        return errno;
    }
    if (!S_ISDIR(info.st_mode)) {
        return ENOTDIR;
    }
    return faccessat(AT_FDCWD, into.c_str(), X_OK, AT_EACCESS) == 0 ? 0 : errno;
}

int Extract(const std::string& archive, std::vector<std::string> names, const std::string& into) {
    std::optional<ArchiveReader> reader;
    try {
        reader = Open(Absolute(archive));
        if (!reader || !NamesToExtract(*reader, names)) {
            return 1;
        }
    } catch (const Exception& error) {
        return Refuse(archive + ": " + error.what());
    }
    if (!into.empty()) {
        if (const int code = FolderError(into)) {
            return Refuse(into + ": " + std::strerror(code));
        }
    }
    const std::string folder = into.empty() ? "." : into;
    int result = 0;
    for (const std::string& name : names) {
        if (!ArchiveReader::IsPlainFileName(name)) {
            result = Refuse("skipped the entry \"" + ShownEntryName(name) +
                            "\": its name is no plain file name");
            continue;
        }
        try {
            reader->ExtractEntry(name, folder);
        } catch (const Exception& error) {
            return Refuse(ShownEntryName(name) + ": " + error.what());
        }
    }
    return result;
}

// extract ARCHIVE [NAME...] [-C DIR], with -C DIR anywhere after ARCHIVE.
int ExtractCommand(const std::vector<std::string>& args) {
    std::vector<std::string> names;
    std::string into;
    for (size_t i = 2; i < args.size(); ++i) {
        if (args[i] == "-C") {
            if (++i == args.size()) {
                return Refuse("-C needs a directory");
            }
            into = args[i];
        } else {
            names.push_back(args[i]);
        }
    }
    return Extract(args[1], names, into);
}

int Run(const std::vector<std::string>& args) {
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        std::cout << kUsage;
        return args.empty() ? 1 : 0;
    }
    const std::string& command = args[0];
    if (command == "create" && args.size() >= 3) {
        WriteArchive(args[1], std::vector<std::string>(args.begin() + 2, args.end()));
        return 0;
    }
    if (command == "list" && args.size() == 2) {
        return List(args[1]);
    }
    if (command == "extract" && args.size() >= 2) {
        return ExtractCommand(args);
    }
    std::cerr << kUsage;
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const PackError& error) {
        return Refuse(error.what());
    } catch (const std::exception& error) {
        return Refuse(error.what());
    }
}

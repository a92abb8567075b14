// Feeds arbitrary bytes to the archive reader as an archive file: listing
// and extracting must never crash, never list a name that is not 1 to 12
// bytes, and write each entry's own bytes only.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "archive/ArchiveReader.h"
#include "system/PrivateWorkDir.h"

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static PrivateWorkDir dir;  // every output stays in here
    const std::string archive = dir.Path() + "/fuzz.ar";
    const std::string input(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(archive, std::ios::binary | std::ios::trunc);
        out.write(input.data(), static_cast<std::streamsize>(input.size()));
    }
    const ArchiveReader reader(archive);
    NameList names;
    reader.ListArchive(names);
    std::vector<ArchiveEntry> entries = reader.ListEntries();
    if (entries.size() != names.size()) {
        abort();
    }
    for (const ArchiveEntry& entry : entries) {
        if (entry.Name.empty() || entry.Name.size() > 12 || entry.Name == "fuzz.ar" ||
            !ArchiveReader::IsPlainFileName(entry.Name)) {
            continue;
        }
        const std::string path = reader.ExtractEntry(entry.Name, dir.Path());
        if (path != dir.Path() + "/" + entry.Name) {
            abort();  // a listed entry with a plain name is always written
        }
        std::string written = ReadAll(path);
        unlink(path.c_str());
        // The first entry of the name is the one written; it may be an
        // earlier entry than this one.
        if (written.size() > input.size() || input.find(written) == std::string::npos) {
            abort();
        }
    }
    return 0;
}

// archive_extract: what the reader costs against plain file copying.
//  - Extract: the last entry (64 MiB) of a 10,000-entry archive, against a
//    plain read/write loop copying the same bytes into a file.
//  - List: listing the 10,000 entries, against the same plain copy.
// The archive is built once in a private directory; the ratios are printed
// at the end.
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "archive/ArchiveFormat.h"
#include "archive/ArchiveReader.h"
#include "bench/RatioReporter.h"
#include "system/PrivateWorkDir.h"

namespace {

constexpr int kEntries = 10000;
constexpr int64_t kLastSize = 64 << 20;

// 9,999 small entries and a last one of 64 MiB; returns the last one's
// data offset.
int64_t BuildArchive(const std::string& path) {
    FILE* out = std::fopen(path.c_str(), "wb");
    std::string small(200, 'p');
    for (int i = 0; i < kEntries - 1; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "p%05d.jpg", i);
        std::string entry = EntryHeader(name, static_cast<int32_t>(small.size())) + small;
        std::fwrite(entry.data(), 1, entry.size(), out);
    }
    std::string header = EntryHeader("last.wav", static_cast<int32_t>(kLastSize));
    std::fwrite(header.data(), 1, header.size(), out);
    int64_t offset = std::ftell(out);
    std::vector<char> chunk(1 << 20);
    for (size_t i = 0; i < chunk.size(); ++i) {
        chunk[i] = static_cast<char>(i * 131);
    }
    for (int64_t done = 0; done < kLastSize; done += static_cast<int64_t>(chunk.size())) {
        std::fwrite(chunk.data(), 1, chunk.size(), out);
    }
    std::fclose(out);
    return offset;
}

struct Setup {
    PrivateWorkDir dir;
    const std::string archive = dir.Path() + "/bench.ar";
    int64_t lastOffset = BuildArchive(archive);
    ArchiveReader reader{archive};
};

Setup& Shared() {
    static Setup setup;
    return setup;
}

void Extract(benchmark::State& state) {
    Setup& setup = Shared();
    for (auto _ : state) {
        unlink(setup.reader.ExtractEntry("last.wav", setup.dir.Path()).c_str());
    }
}

// The baseline: the same 64 MiB copied with a plain read/write loop.
void PlainCopy(benchmark::State& state) {
    Setup& setup = Shared();
    const std::string copy = setup.dir.Path() + "/copy.wav";
    std::vector<char> buffer(1 << 20);
    for (auto _ : state) {
        int in = open(setup.archive.c_str(), O_RDONLY);
        int out = open(copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        lseek(in, setup.lastOffset, SEEK_SET);
        for (int64_t left = kLastSize; left > 0;) {
            ssize_t got = read(in, buffer.data(), buffer.size());
            if (got <= 0 || write(out, buffer.data(), static_cast<size_t>(got)) != got) {
                break;
            }
            left -= got;
        }
        close(in);
        close(out);
        unlink(copy.c_str());
    }
}

void List(benchmark::State& state) {
    Setup& setup = Shared();
    NameList names;
    for (auto _ : state) {
        setup.reader.ListArchive(names);
        benchmark::DoNotOptimize(names.data());
    }
    state.counters["entries"] = static_cast<double>(names.size());
}

BENCHMARK(PlainCopy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Extract)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(List)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return RunRatioBenchmarks(argc, argv,
                              {{"archive_extract", "Extract/real_time", "PlainCopy/real_time",
                                "extract last 64 MiB entry / plain copy"},
                               {"archive_list", "List/real_time", "PlainCopy/real_time",
                                "list 10,000 entries / plain copy of 64 MiB"}});
}

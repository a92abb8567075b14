// One frame step at 1024 x 768: the orbit arithmetic, the black fill, a
// 1130 x 845 background and four 256 x 256 pictures drawn into the 16-bit
// buffer. The baseline writes the same number of pixels with memset and
// memcpy, the least any frame of this size can cost.
#include <cstring>
#include <vector>

#include "bench/FrameScene.h"
#include "bench/RatioReporter.h"

namespace {

constexpr int Width = FrameScene::Width;
constexpr int Height = FrameScene::Height;

void BM_FrameStep(benchmark::State& state) {
    FrameScene scene;
    for (auto _ : state) {
        scene.Step();
        benchmark::DoNotOptimize(scene.buffer.constBits());
    }
}

// The fill plus the background (which covers the whole buffer) plus four
// whole pictures, as plain memory writes.
void BM_MemsetMemcpyBaseline(benchmark::State& state) {
    std::vector<uint16_t> buffer(Width * Height);
    std::vector<uint16_t> source(Width * Height + 4 * 256 * 256, 0x1234);
    const size_t pictureBytes = 4 * 256 * 256 * sizeof(uint16_t);
    for (auto _ : state) {
        std::memset(buffer.data(), 0, buffer.size() * sizeof(uint16_t));
        std::memcpy(buffer.data(), source.data(), buffer.size() * sizeof(uint16_t));
        std::memcpy(buffer.data(), source.data() + Width * Height, pictureBytes);
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_FrameStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemsetMemcpyBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return RunRatioBenchmarks(argc, argv,
                              {{"frame_step", "BM_FrameStep", "BM_MemsetMemcpyBaseline"}});
}

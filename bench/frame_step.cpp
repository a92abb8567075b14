// One frame step at 1024 x 768: the orbit arithmetic, the black fill, a
// 1130 x 845 background and four 256 x 256 pictures drawn into the 16-bit
// buffer. The baseline writes the same number of pixels with memset and
// memcpy, the least any frame of this size can cost.
#include <QImage>

#include <cstring>
#include <vector>

#include "bench/Noise.h"
#include "bench/RatioReporter.h"
#include "platform/PictureSlot.h"
#include "saver/Orbit.h"
#include "saver/OrbitFrame.h"
#include "settings/Tconfig.h"

namespace {

constexpr int Width = 1024;
constexpr int Height = 768;

struct Scene {
    PictureSlot pictures[4];
    PictureSlot background;
    QImage buffer{Width, Height, QImage::Format_RGB16};
    OrbitState orbit;
    Tconfig settings;

    Scene() {
        for (int k = 0; k < 4; ++k) pictures[k].Assign(Noise(256, 256, 7 + k));
        background.Assign(Noise(1130, 845, 3));
        orbit.SeparationFactor = 0.7;
        settings.RotateSpeed = 100;
        settings.BackGroundEnabled = true;
    }
};

void BM_FrameStep(benchmark::State& state) {
    Scene scene;
    const PictureSlot* const pictureSlots[4] = {&scene.pictures[0], &scene.pictures[1],
                                         &scene.pictures[2], &scene.pictures[3]};
    const int sizes[4] = {256, 256, 256, 256};
    for (auto _ : state) {
        AdvanceOrbit(scene.orbit, scene.settings, Width, Height, sizes, sizes);
        DrawFrame(scene.buffer, scene.orbit, true, scene.background, pictureSlots);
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
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios({{"BM_FrameStep", "BM_MemsetMemcpyBaseline"}});
    benchmark::Shutdown();
    return 0;
}

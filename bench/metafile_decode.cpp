// Decoding a 1,000-record EMF to a 512 x 512 picture against filling a
// picture of that size with QPainter once per record. Goal: at most 2x.
// Also one whose every other record cuts a hole out of the clipping region
// (as programs write a shape that other shapes cover), whose cost must
// grow with the records, not with their square.
#include <uemf.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <vector>

#include "bench/RatioReporter.h"
#include "pictures/MetafileDecoder.h"
#include "tools/make-content/EmfWriter.h"

namespace {

constexpr int Records = 1000;
constexpr int Side = 512;

// Clip art as drawing programs write it: a few pens and brushes made at the
// start, then shapes of all sizes, each preceded now and then by a change
// of brush. Every number comes from the record's place, so every run draws
// the same picture.
std::vector<unsigned char> MakeEmf() {
    EmfWriter emf(Side, Side);
    int written = 2;  // the header and the end record
    std::vector<uint32_t> brushes;
    for (int i = 0; i < 8; ++i) {
        brushes.push_back(emf.NewObject());
        emf.Add(U_EMRCREATEBRUSHINDIRECT_set(
            brushes.back(),
            logbrush_set(U_BS_SOLID, colorref3_set(30 * i, 255 - 25 * i, 90 + 20 * i), 0)));
    }
    const uint32_t pen = emf.NewObject();
    emf.Add(U_EMRCREATEPEN_set(pen, logpen_set(U_PS_SOLID, point32_set(2, 0),
                                               colorref3_set(20, 20, 20))));
    emf.Add(U_EMRSELECTOBJECT_set(pen));
    written += 10;
    for (int i = 0; written < Records; ++i, ++written) {
        if (i % 4 == 0) {
            emf.Add(U_EMRSELECTOBJECT_set(brushes[(i / 4) % 8]));
            continue;
        }
        const int x = (i * 97) % (Side - 40), y = (i * 57) % (Side - 40);
        const int w = 40 + (i * 31) % 200, h = 40 + (i * 43) % 200;
        const U_RECTL box{x, y, x + w, y + h};
        if (i % 4 == 1) emf.Add(U_EMRRECTANGLE_set(box));
        if (i % 4 == 2) emf.Add(U_EMRELLIPSE_set(box));
        if (i % 4 == 3) {
            const U_POINTL triangle[] = {{x, y + h}, {x + w / 2, y}, {x + w, y + h}};
            emf.Add(U_EMRPOLYGON_set(U_RCL_DEF, 3, triangle));
        }
    }
    return emf.Finish();
}

// Half the records exclude a small rectangle from the clipping region, the
// other half fill a rectangle through it.
std::vector<unsigned char> MakeClippedEmf() {
    EmfWriter emf(Side, Side);
    for (int i = 0; i < (Records - 2) / 2; ++i) {
        const int x = (i * 37) % (Side - 8), y = (i * 53) % (Side - 8);
        emf.Add(U_EMREXCLUDECLIPRECT_set(U_RECTL{x, y, x + 6, y + 6}));
        emf.Add(U_EMRRECTANGLE_set(U_RECTL{(i * 11) % 400, (i * 13) % 400, 100 + (i * 11) % 400,
                                           100 + (i * 13) % 400}));
    }
    return emf.Finish();
}

std::vector<unsigned char> emf, clippedEmf;

void BM_DecodeEmf(benchmark::State& state) {
    for (auto _ : state) {
        QImage picture = DecodeMetafile(emf.data(), emf.size());
        benchmark::DoNotOptimize(picture.constBits());
    }
}

void BM_DecodeClippedEmf(benchmark::State& state) {
    for (auto _ : state) {
        QImage picture = DecodeMetafile(clippedEmf.data(), clippedEmf.size());
        benchmark::DoNotOptimize(picture.constBits());
    }
}

void BM_FillPerRecord(benchmark::State& state) {
    for (auto _ : state) {
        QImage picture(Side, Side, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&picture);
        for (int i = 0; i < Records; ++i)
            painter.fillRect(picture.rect(), QColor(i % 256, 80, 160));
        painter.end();
        benchmark::DoNotOptimize(picture.constBits());
    }
}

BENCHMARK(BM_DecodeEmf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeClippedEmf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillPerRecord)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    emf = MakeEmf();
    clippedEmf = MakeClippedEmf();
    return RunRatioBenchmarks(argc, argv,
                              {{"metafile_decode", "BM_DecodeEmf", "BM_FillPerRecord"},
                               {"metafile_decode_clipped", "BM_DecodeClippedEmf",
                                "BM_FillPerRecord"}});
}

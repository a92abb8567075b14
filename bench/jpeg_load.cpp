// Loading a JPEG through the picture loader (read the file, decode to the
// buffer's 16-bit format) against a bare libjpeg-turbo decode of the same
// bytes from memory to the same format (RGB565, no dithering, as the loader
// asks for), for a 1024 x 768 and a 4000 x 3000 photo.
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

#include <jpeglib.h>

#include "bench/RatioReporter.h"
#include "pictures/PictureLoader.h"

namespace {

// A photo-like picture: smooth gradients with fine detail over them.
QByteArray MakeJpeg(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, QColor(30, 60, 200));
    gradient.setColorAt(1, QColor(240, 180, 40));
    painter.fillRect(image.rect(), gradient);
    for (int i = 0; i < width; i += 7) {
        painter.setPen(QColor((i * 37) % 256, (i * 91) % 256, (i * 13) % 256));
        painter.drawLine(i, 0, width - i, height);
    }
    painter.end();
    QByteArray bytes;
    QBuffer device(&bytes);
    device.open(QIODevice::WriteOnly);
    image.save(&device, "JPG", 90);
    return bytes;
}

void BareDecode(const QByteArray& bytes, std::vector<unsigned char>& pixels) {
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.constData()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_RGB565;
    cinfo.dither_mode = JDITHER_NONE;
    jpeg_start_decompress(&cinfo);
    const size_t stride = cinfo.output_width * sizeof(uint16_t);
    pixels.resize(stride * cinfo.output_height);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = pixels.data() + cinfo.output_scanline * stride;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
}

struct Photo {
    QByteArray bytes;
    std::string path;
};

Photo photos[2];

void BM_LoaderJpeg(benchmark::State& state) {
    const Photo& photo = photos[state.range(0)];
    for (auto _ : state) {
        QImage picture = LoadPictureFile(photo.path);
        benchmark::DoNotOptimize(picture.constBits());
    }
}

void BM_BareLibjpegDecode(benchmark::State& state) {
    const Photo& photo = photos[state.range(0)];
    std::vector<unsigned char> pixels;
    for (auto _ : state) {
        BareDecode(photo.bytes, pixels);
        benchmark::DoNotOptimize(pixels.data());
    }
}

// Argument 0 is the 1024 x 768 photo, 1 the 4000 x 3000 one.
BENCHMARK(BM_LoaderJpeg)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareLibjpegDecode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);  // Qt's JPEG writer makes the test photos
    QTemporaryDir dir;
    const QSize sizes[2] = {{1024, 768}, {4000, 3000}};
    for (int i = 0; i < 2; ++i) {
        photos[i].bytes = MakeJpeg(sizes[i].width(), sizes[i].height());
        photos[i].path = dir.filePath(QString("photo%1.jpg").arg(i)).toStdString();
        std::ofstream(photos[i].path, std::ios::binary)
            .write(photos[i].bytes.constData(), photos[i].bytes.size());
    }
    return RunRatioBenchmarks(argc, argv,
                              {{"jpeg_load_1024x768", "BM_LoaderJpeg/0", "BM_BareLibjpegDecode/0"},
                               {"jpeg_load_4000x3000", "BM_LoaderJpeg/1",
                                "BM_BareLibjpegDecode/1"}});
}

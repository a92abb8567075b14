// Loading picture files: the decoder chosen by the extension in any case,
// the exact failure of each kind of bad file, and the file closed at once.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>

#include <jpeglib.h>  // after <cstdio>, which the Qt headers bring in
#include <jerror.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>

#include "display/PictureSlot.h"
#include "pictures/DecodeTogether.h"
#include "pictures/PictureLoader.h"
#include "system/Exceptions.h"
#include "tests/common/ThrowsError.h"
#include "tools/make-content/EmfWriter.h"
#include "tools/make-content/WmfWriter.h"

namespace {

QByteArray Encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer device(&bytes);
    device.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&device, format));
    return bytes;
}

// A 40 x 30 picture: red left half, blue right half.
QImage Halves() {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    QPainter(&image).fillRect(20, 0, 20, 30, Qt::blue);
    return image;
}

// A 32 x 32 icon: transparent but for an opaque green square in the middle.
QImage Icon() {
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter(&image).fillRect(8, 8, 16, 16, Qt::green);
    return image;
}

QByteArray FromBytes(const std::vector<unsigned char>& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

// Metafiles of 24 x 12 pixels that draw nothing.
QByteArray EmptyEmf() {
    return FromBytes(EmfWriter(24, 12).Finish());
}
QByteArray EmptyWmf() {
    return FromBytes(WmfWriter(360, 180, 1440).Finish());
}

std::string JpegErrorText(int code) {
    return "JPEG error #" + std::to_string(code);
}

// Sets the image height and width of the first start-of-frame marker
// (baseline, or progressive when `marker` says so).
QByteArray WithJpegSize(QByteArray jpeg, int width, int height, const char* marker = "\xff\xc0") {
    const qsizetype sof = jpeg.indexOf(marker);
    jpeg[sof + 5] = static_cast<char>(height >> 8);
    jpeg[sof + 6] = static_cast<char>(height & 0xff);
    jpeg[sof + 7] = static_cast<char>(width >> 8);
    jpeg[sof + 8] = static_cast<char>(width & 0xff);
    return jpeg;
}

// Sets the width and height of a bitmap's 40-byte (or longer) header.
QByteArray WithBitmapSize(QByteArray bmp, int width, int height) {
    for (int i = 0; i < 4; ++i) {
        bmp[18 + i] = static_cast<char>(width >> (8 * i));
        bmp[22 + i] = static_cast<char>(height >> (8 * i));
    }
    return bmp;
}

class PictureLoaderTest : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const QByteArray& bytes) {
        const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
        std::ofstream(path, std::ios::binary).write(bytes.constData(), bytes.size());
        return path;
    }
    QTemporaryDir dir;
    const QByteArray jpeg = Encoded(Halves(), "JPG");
    const QByteArray bmp = Encoded(Halves(), "BMP");
};

TEST_F(PictureLoaderTest, LoadsByExtensionInAnyCase) {
    const QByteArray ico = Encoded(Icon(), "ICO");
    const QByteArray emf = EmptyEmf(), wmf = EmptyWmf();
    struct Case {
        const char* name;
        const QByteArray* bytes;
        int width;
        QImage::Format format;
    };
    const Case cases[] = {
        {.name = "a.JPG", .bytes = &jpeg, .width = 40, .format = QImage::Format_RGB16},
        {.name = "b.jpg", .bytes = &jpeg, .width = 40, .format = QImage::Format_RGB16},
        {.name = "c.JpEg", .bytes = &jpeg, .width = 40, .format = QImage::Format_RGB16},
        {.name = "d.bmp", .bytes = &bmp, .width = 40, .format = QImage::Format_RGB16},
        {.name = "e.DIB", .bytes = &bmp, .width = 40, .format = QImage::Format_RGB16},
        {.name = "f.ico",
         .bytes = &ico,
         .width = 32,
         .format = QImage::Format_ARGB32_Premultiplied},
        {.name = "name.with.dots.Jpg", .bytes = &jpeg, .width = 40, .format = QImage::Format_RGB16},
        {.name = "g.EMF",
         .bytes = &emf,
         .width = 24,
         .format = QImage::Format_ARGB32_Premultiplied},
        {.name = "h.wmf",
         .bytes = &wmf,
         .width = 24,
         .format = QImage::Format_ARGB32_Premultiplied},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage picture = LoadPictureFile(Write(c.name, *c.bytes));
        EXPECT_EQ(picture.width(), c.width);
        EXPECT_EQ(picture.format(), c.format);
    }
}

TEST_F(PictureLoaderTest, PixelsArriveInTheBufferFormat) {
    const QImage fromBmp = LoadPictureFile(Write("p.bmp", bmp));
    EXPECT_EQ(fromBmp.pixel(5, 5), qRgb(255, 0, 0));
    EXPECT_EQ(fromBmp.pixel(35, 5), qRgb(0, 0, 255));
    // JPEG is lossy: near red on the left, near blue on the right.
    const QImage fromJpeg = LoadPictureFile(Write("p.jpg", jpeg));
    EXPECT_GT(qRed(fromJpeg.pixel(5, 15)), 200);
    EXPECT_LT(qBlue(fromJpeg.pixel(5, 15)), 60);
    EXPECT_GT(qBlue(fromJpeg.pixel(35, 15)), 200);
    EXPECT_LT(qRed(fromJpeg.pixel(35, 15)), 60);
    // The icon keeps its transparency.
    const QImage icon = LoadPictureFile(Write("p.ico", Encoded(Icon(), "ICO")));
    EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);
    EXPECT_EQ(icon.pixel(16, 16), qRgb(0, 255, 0));
}

TEST_F(PictureLoaderTest, EachFailureHasItsOwnMessage) {
    const std::string missing = dir.filePath("missing.jpg").toStdString();
    std::filesystem::create_directory(dir.filePath("folder.jpg").toStdString());
    struct Case {
        const char* name;
        QByteArray bytes;
        bool write;
        const char* errorClass;
        std::string message;
    };
    const Case cases[] = {
        {.name = "picture.Png",
         .bytes = jpeg,
         .write = true,
         .errorClass = "EInvalidGraphic",
         .message = "Unknown picture file extension (.Png)"},
        {.name = "no_extension",
         .bytes = jpeg,
         .write = true,
         .errorClass = "EInvalidGraphic",
         .message = "Unknown picture file extension (.)"},
        {.name = "missing.jpg",
         .bytes = {},
         .write = false,
         .errorClass = "EFOpenError",
         .message = "Cannot open file \"" + missing + "\". No such file or directory"},
        {.name = "folder.jpg",
         .bytes = {},
         .write = false,
         .errorClass = "EFOpenError",
         .message = "Cannot open file \"" + dir.filePath("folder.jpg").toStdString() +
                    "\". Is a directory"},
        {.name = "empty.jpg",
         .bytes = {},
         .write = true,
         .errorClass = "EJPEG",
         .message = JpegErrorText(JERR_INPUT_EMPTY)},
        {.name = "header_only.jpg",
         .bytes = jpeg.left(2),
         .write = true,
         .errorClass = "EJPEG",
         .message = JpegErrorText(JERR_NO_IMAGE)},
        {.name = "cut_in_header.jpg",
         .bytes = jpeg.left(100),
         .write = true,
         .errorClass = "EJPEG",
         .message = JpegErrorText(JERR_NO_IMAGE)},
        {.name = "not_a_jpeg.jpg",
         .bytes = bmp,
         .write = true,
         .errorClass = "EJPEG",
         .message = JpegErrorText(JERR_NO_SOI)},
        {.name = "huge.jpg",
         .bytes = WithJpegSize(jpeg, 65000, 65000),
         .write = true,
         .errorClass = "EOutOfMemory",
         .message = "Out of memory"},
        {.name = "huge.bmp",
         .bytes = WithBitmapSize(bmp, 30000, 30000),
         .write = true,
         .errorClass = "EOutOfMemory",
         .message = "Out of memory"},
        {.name = "empty.bmp",
         .bytes = {},
         .write = true,
         .errorClass = "EInvalidGraphic",
         .message = "Bitmap image is not valid"},
        {.name = "garbage.bmp",
         .bytes = QByteArray("BM") + QByteArray(200, '\x7f'),
         .write = true,
         .errorClass = "EInvalidGraphic",
         .message = "Bitmap image is not valid"},
        {.name = "cut.dib",
         .bytes = bmp.left(40),
         .write = true,
         .errorClass = "EInvalidGraphic",
         .message = "Bitmap image is not valid"},
        {.name = "garbage.ico",
         .bytes = QByteArray(64, '\x01'),
         .write = true,
         .errorClass = "EInvalidGraphic",
         .message = "Icon image is not valid"},
        {.name = "drawing.WMF",
         .bytes = jpeg,
         .write = true,
         .errorClass = "EInvalidGraphic",
         .message = "Metafile is not valid"},
        {.name = "cut.emf",
         .bytes = EmptyEmf().left(100),
         .write = true,
         .errorClass = "EInvalidGraphic",
         .message = "Metafile is not valid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = c.write ? Write(c.name, c.bytes)
                                         : dir.filePath(c.name).toStdString();
        EXPECT_THAT([&] { LoadPictureFile(path); }, ThrowsError(c.errorClass, c.message));
    }
}

TEST_F(PictureLoaderTest, ARelativeNameIsReportedWithItsFullPath) {
    const auto here = std::filesystem::current_path();
    std::filesystem::current_path(dir.path().toStdString());
    EXPECT_THAT([] { LoadPictureFile("gone.jpg"); },
                ThrowsError("EFOpenError", "Cannot open file \"" +
                                               dir.filePath("gone.jpg").toStdString() +
                                               "\". No such file or directory"));
    std::filesystem::current_path(here);
}

// Only regular files are read: a FIFO would wait for a writer for ever and a
// device or a huge file would be read without end. Each fails at once,
// before a byte is read.
TEST_F(PictureLoaderTest, OnlyRegularFilesOfAPicturesSizeAreRead) {
    const std::string fifo = dir.filePath("fifo.jpg").toStdString();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string zero = dir.filePath("zero.bmp").toStdString();
    std::filesystem::create_symlink("/dev/zero", zero);
    // A sparse file: larger than any picture, without taking the disk space.
    const std::string huge = Write("huge.bmp", bmp);
    std::filesystem::resize_file(huge, 300ull * 1024 * 1024);
    struct Case {
        std::string path;
        const char* errorClass;
        std::string message;
    };
    const Case cases[] = {
        {.path = fifo,
         .errorClass = "EFOpenError",
         .message = "Cannot open file \"" + fifo + "\". Invalid argument"},
        {.path = zero,
         .errorClass = "EFOpenError",
         .message = "Cannot open file \"" + zero + "\". Invalid argument"},
        {.path = huge, .errorClass = "EOutOfMemory", .message = "Out of memory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // A load that blocks would hang the test: it runs on a thread of its own.
        auto load = std::async(std::launch::async, [&] { LoadPictureFile(c.path); });
        if (load.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            int writer = open(c.path.c_str(), O_WRONLY | O_NONBLOCK);  // frees a waiting reader
            close(writer);
            load.wait();
            ADD_FAILURE() << "the load waited";
            continue;
        }
        EXPECT_THAT([&] { load.get(); }, ThrowsError(c.errorClass, c.message));
    }
}

// With the working folder gone, a relative name cannot be made full: the
// open failure names the file as given, with the system's reason.
TEST_F(PictureLoaderTest, AVanishedWorkingFolderStillGivesTheOpenFailure) {
    const auto here = std::filesystem::current_path();
    const std::string gone = dir.filePath("gone").toStdString();
    std::filesystem::create_directory(gone);
    std::filesystem::current_path(gone);
    std::filesystem::remove(gone);
    EXPECT_THAT([] { LoadPictureFile("picture.jpg"); },
                ThrowsError("EFOpenError",
                            "Cannot open file \"picture.jpg\". No such file or directory"));
    std::filesystem::current_path(here);
}

// A progressive JPEG holds all of its coefficients while it decodes, in
// memory libjpeg allocates itself. When that fails the load fails with
// "Out of memory", like any other allocation. The address space is limited
// in a child process, so the failure is real.
TEST_F(PictureLoaderTest, LibjpegsAllocationFailureIsOutOfMemory) {
    QByteArray progressive;
    QBuffer device(&progressive);
    device.open(QIODevice::WriteOnly);
    QImageWriter writer(&device, "JPG");
    writer.setProgressiveScanWrite(true);
    ASSERT_TRUE(writer.write(Halves()));
    // 8000 x 8000 is within the loader's bound, but its coefficients take
    // about 400 MB.
    const std::string path = Write("progressive.jpg",
                                   WithJpegSize(progressive, 8000, 8000, "\xff\xc2"));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        long pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        const rlim_t room = static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE) + (128u << 20);
        const rlimit limit{room, room};
        setrlimit(RLIMIT_AS, &limit);
        int code = 3;
        try {
            LoadPictureFile(path);
            code = 1;
        } catch (const EOutOfMemory& error) {
            code = error.Message() == "Out of memory" ? 0 : 2;
        } catch (...) {
            code = 2;
        }
        _exit(code);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: loaded, 2: another failure";
}

TEST_F(PictureLoaderTest, AJpegCutInsideThePictureDataStillLoads) {
    // libjpeg fills the missing part; like a damaged photo it is shown.
    const QImage picture = LoadPictureFile(Write("cut.jpg", jpeg.left(jpeg.size() - 40)));
    EXPECT_EQ(picture.size(), QSize(40, 30));
}

int OpenFiles() {
    int count = 0;
    if (DIR* fds = opendir("/proc/self/fd")) {
        while (readdir(fds)) ++count;
        closedir(fds);
    }
    return count;
}

TEST_F(PictureLoaderTest, TheFileIsClosedOnceTheLoadReturns) {
    const std::string good = Write("good.jpg", jpeg);
    const std::string bad = Write("bad.jpg", jpeg.left(2));
    const int before = OpenFiles();
    LoadPictureFile(good);
    EXPECT_THROW(LoadPictureFile(bad), EJPEG);
    EXPECT_EQ(OpenFiles(), before);
    EXPECT_TRUE(std::filesystem::remove(good));
}

// Decoded together, the files keep their order: each result is the picture
// the file gives alone, or the error it raises alone. Every file is closed
// once the call returns.
TEST_F(PictureLoaderTest, FilesDecodedTogetherKeepTheirOrder) {
    const std::string jpegFile = Write("a.jpg", jpeg), bmpFile = Write("b.bmp", bmp);
    const std::string icoFile = Write("c.ico", Encoded(Icon(), "ICO"));
    const std::string emfFile = Write("d.emf", EmptyEmf()), wmfFile = Write("e.wmf", EmptyWmf());
    const std::string badJpeg = Write("bad.jpg", jpeg.left(2));
    const std::string badBmp = Write("bad.bmp", QByteArray());
    const int before = OpenFiles();
    const std::vector<std::vector<std::string>> runs = {
        {jpegFile, bmpFile, icoFile, emfFile, wmfFile},
        {badJpeg, jpegFile, badBmp},
        {wmfFile, badBmp, badJpeg, bmpFile},
        {badJpeg},
    };
    for (const std::vector<std::string>& names : runs) {
        std::vector<PictureFile> files;
        for (const std::string& name : names) files.push_back(OpenPictureFile(name));
        const std::vector<DecodedPicture> results = DecodeTogether(files);
        ASSERT_EQ(results.size(), names.size());
        EXPECT_EQ(OpenFiles(), before);
        for (size_t i = 0; i < names.size(); ++i) {
            SCOPED_TRACE(names[i]);
            if (names[i] == badJpeg) {
                EXPECT_THAT([&] { results[i].Get(); },
                            ThrowsError("EJPEG", JpegErrorText(JERR_NO_IMAGE)));
            } else if (names[i] == badBmp) {
                EXPECT_THAT([&] { results[i].Get(); },
                            ThrowsError("EInvalidGraphic", "Bitmap image is not valid"));
            } else {
                EXPECT_EQ(results[i].Get(), LoadPictureFile(names[i]));
            }
        }
    }
}

TEST_F(PictureLoaderTest, AFailedLoadKeepsTheSlotsPicture) {
    PictureSlot slot;
    slot.LoadFromFile(Write("first.bmp", bmp));
    const QImage first = slot.Picture();
    const char* bad[] = {"x.txt", "missing.jpg", "bad.jpg", "bad.emf"};
    Write("bad.jpg", jpeg.left(2));
    Write("bad.emf", EmptyEmf().left(40));
    for (const char* name : bad) {
        SCOPED_TRACE(name);
        EXPECT_THROW(slot.LoadFromFile(dir.filePath(name).toStdString()), Exception);
        EXPECT_EQ(slot.Picture(), first);
        EXPECT_EQ(slot.Width(), 40);
    }
    slot.LoadFromFile(Write("second.ico", Encoded(Icon(), "ICO")));
    EXPECT_EQ(slot.Width(), 32);
}

}  // namespace

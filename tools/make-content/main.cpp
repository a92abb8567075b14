// nirra-make-content: draws and synthesises the saver's sample content and
// packs it with nirra-ar into pics.ar, bg.ar and music.ar.
//   nirra-make-content --packer PATH-TO-nirra-ar --out DIR
// The files are drawn into DIR/sample-content/ first. The same build always
// makes the same archives.
//   nirra-make-content --logos DIR
// draws the Control Panel's logos and the windows' icon into DIR instead,
// each also at twice the size for screens that scale windows up (HiDPI).
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/make-content/LogoMaker.h"
#include "tools/make-content/MetafileMaker.h"
#include "tools/make-content/MidiMaker.h"
#include "tools/make-content/PictureMaker.h"
#include "tools/make-content/SongMaker.h"

namespace {

struct PictureShape {
    const char* name;
    int width, height;
};

// Mostly JPEG at sizes around 200 to 320 pixels, one BMP, one icon and one
// metafile of each kind.
const PictureShape kPictures[] = {
    {"nirra01.jpg", 240, 300}, {"nirra02.jpg", 320, 240}, {"nirra03.jpg", 256, 256},
    {"nirra04.jpg", 200, 280}, {"nirra05.jpg", 300, 300}, {"nirra06.jpg", 280, 210},
    {"nirra07.jpg", 310, 260}, {"nirra08.jpg", 220, 220}, {"nirra09.jpg", 260, 320},
    {"nirra10.jpg", 300, 230}, {"nirra11.bmp", 240, 240}, {"nirra12.ico", 256, 256},
    {"nirra13.wmf", 240, 200}, {"nirra14.emf", 260, 260},
};

// Wider than 1024 x 768 with room for the drift.
const PictureShape kBackgrounds[] = {
    {"bg1.jpg", 1280, 960},
    {"bg2.jpg", 1366, 1024},
    {"bg3.jpg", 1200, 900},
    {"bg4.jpg", 1440, 1080},
};

const char* kSongs[] = {"orbit.wav", "waltz.wav", "drift.wav"};
const char* kMidiSong = "night.mid";

bool Fail(const QString& what) {
    std::fprintf(stderr, "nirra-make-content: %s\n", qPrintable(what));
    return false;
}

bool SavePicture(const QImage& image, const QString& path) {
    QString suffix = path.section('.', -1).toUpper();
    bool saved = suffix == "ICO" ? image.save(path, "ICO")
                 : suffix == "BMP"
                     ? image.convertToFormat(QImage::Format_RGB32).save(path, "BMP")
                     : image.convertToFormat(QImage::Format_RGB32).save(path, "JPG", 88);
    return saved || Fail("cannot write " + path);
}

bool SaveBytes(const std::vector<unsigned char>& bytes, const QString& path) {
    QFile file(path);
    const bool saved = file.open(QIODevice::WriteOnly) &&
                       file.write(reinterpret_cast<const char*>(bytes.data()),
                                  qint64(bytes.size())) == qint64(bytes.size());
    return saved || Fail("cannot write " + path);
}

bool MakePictures(const QString& dir, QStringList& files) {
    int number = 1;
    for (const PictureShape& shape : kPictures) {
        QString path = dir + "/" + shape.name;
        bool saved = false;
        if (path.endsWith(".wmf")) {
            saved = SaveBytes(DrawWmfPicture(shape.width, shape.height), path);
        } else if (path.endsWith(".emf")) {
            saved = SaveBytes(DrawEmfPicture(shape.width, shape.height), path);
        } else {
            bool round = path.endsWith(".ico");
            saved = SavePicture(DrawPicture(number, shape.width, shape.height, round), path);
        }
        if (!saved) return false;
        ++number;
        files << path;
    }
    return true;
}

bool MakeBackgrounds(const QString& dir, QStringList& files) {
    int number = 1;
    for (const PictureShape& shape : kBackgrounds) {
        QString path = dir + "/" + shape.name;
        if (!DrawBackground(number++, shape.width, shape.height).save(path, "JPG", 82)) {
            return Fail("cannot write " + path);
        }
        files << path;
    }
    return true;
}

bool MakeSongs(const QString& dir, QStringList& files) {
    int number = 1;
    for (const char* name : kSongs) {
        QString path = dir + "/" + name;
        if (!WriteWav(path.toStdString(), SynthesizeSong(number++))) {
            return Fail("cannot write " + path);
        }
        files << path;
    }
    // A tune written as MIDI, as most songs of the fan sites were.
    QString midi = dir + "/" + kMidiSong;
    if (!WriteBytes(midi.toStdString(), StandardMidiFile(kNightOrbitTempo, NightOrbit()))) {
        return Fail("cannot write " + midi);
    }
    files << midi;
    return true;
}

bool Pack(const QString& packer, const QString& archive, const QStringList& files) {
    QStringList args{"create", archive};
    args << files;
    return QProcess::execute(packer, args) == 0 || Fail("packing " + archive + " failed");
}

// Each logo at scale 1, and at scale 2 as "NAME@2x", the name Qt gives a
// picture for screens that scale windows up. The icon comes at two sizes,
// 32 and 64 pixels, for the window manager to pick from.
bool MakeLogos(const QString& dir) {
    QDir().mkpath(dir);
    for (const int scale : {1, 2}) {
        const QString suffix = scale == 1 ? QString() : QString("@%1x").arg(scale);
        if (!DrawColourLogo(scale).save(dir + "/logo-colour" + suffix + ".bmp", "BMP")) {
            return Fail("cannot write the colour logo");
        }
        if (!DrawMonoLogo(scale).save(dir + "/logo-mono" + suffix + ".bmp", "BMP")) {
            return Fail("cannot write the two-colour logo");
        }
    }
    return (DrawWindowIcon(1).save(dir + "/nirra.ico", "ICO") &&
            DrawWindowIcon(2).save(dir + "/nirra-64.ico", "ICO")) ||
           Fail("cannot write the icon");
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments();
    const int logosAt = args.indexOf("--logos");
    if (logosAt >= 0 && logosAt + 1 < args.size()) {
        return MakeLogos(args[logosAt + 1]) ? 0 : 1;
    }
    int packerAt = args.indexOf("--packer");
    int outAt = args.indexOf("--out");
    if (packerAt < 0 || outAt < 0 || packerAt + 1 >= args.size() || outAt + 1 >= args.size()) {
        std::fprintf(stderr, "Usage: nirra-make-content --packer PATH-TO-nirra-ar --out DIR\n"
                             "       nirra-make-content --logos DIR\n");
        return 1;
    }
    QString packer = args[packerAt + 1];
    QString out = args[outAt + 1];
    QString work = out + "/sample-content";
    for (const char* sub : {"pics", "bg", "music"}) {
        QDir(work).mkpath(sub);
    }
    QStringList pictures, backgrounds, songs;
    bool ok = MakePictures(work + "/pics", pictures) &&
              MakeBackgrounds(work + "/bg", backgrounds) && MakeSongs(work + "/music", songs) &&
              Pack(packer, out + "/pics.ar", pictures) &&
              Pack(packer, out + "/bg.ar", backgrounds) && Pack(packer, out + "/music.ar", songs);
    return ok ? 0 : 1;
}

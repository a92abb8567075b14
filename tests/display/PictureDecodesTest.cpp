// Pictures decoded off the GUI thread: a slot shows its loads in the order
// they were asked for, whatever order the decodes end in; a decode's failure
// reaches the default error report on the GUI thread; the file may go as
// soon as the load returns; and ending the decodes while one runs hands
// nothing to anyone.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <unistd.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "display/PictureDecodes.h"
#include "display/PictureSlot.h"
#include "pictures/PictureLoader.h"
#include "system/Exceptions.h"
#include "ui/ErrorReport.h"
#include "ui/MessageBox.h"

namespace {

// A runner that keeps the tasks for the test to run, in any order.
struct HeldTasks {
    std::vector<PictureDecodes::Task> tasks;
    PictureDecodes::Runner Runner() {
        return [this](PictureDecodes::Task task) { tasks.push_back(std::move(task)); };
    }
};

// The reports of the default error report, and the thread each came on.
struct Reports {
    std::vector<std::string> texts;
    std::vector<QThread*> threads;
    MessageBoxFunction previous;
    Reports() {
        previous =
            SetMessageBoxHook([this](const std::string&, const std::string& text, MessageIcon) {
                texts.push_back(text);
                threads.push_back(QThread::currentThread());
            });
    }
    ~Reports() { SetMessageBoxHook(previous); }
};

class PictureDecodesTest : public ::testing::Test {
protected:
    // A one-colour 6 x 4 bitmap file.
    std::string Picture(const std::string& name, Qt::GlobalColor colour) {
        QImage image(6, 4, QImage::Format_RGB32);
        image.fill(colour);
        const std::string path = dir_.filePath(QString::fromStdString(name)).toStdString();
        EXPECT_TRUE(image.save(QString::fromStdString(path), "BMP"));
        return path;
    }
    std::string File(const std::string& name, const QByteArray& bytes) {
        const QString path = dir_.filePath(QString::fromStdString(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path.toStdString();
    }
    static void Deliver() { QCoreApplication::processEvents(); }
    static QColor Shown(const PictureSlot& slot) {
        return slot.Empty() ? QColor(Qt::black) : slot.Picture().pixelColor(0, 0);
    }

    QTemporaryDir dir_;
    Reports reports_;
};

// Steps: 'a'/'b' ask for the red / green picture, 'A'/'B' run that decode,
// '.' hands the finished decodes to the GUI thread. After each '.' the slot
// shows white (the picture before), red or green: 'w', 'r' or 'g'.
struct OrderCase {
    const char* name;
    const char* steps;
    const char* shown;
};

void PrintTo(const OrderCase& c, std::ostream* out) {
    *out << c.name;
}

char Letter(const QColor& colour) {
    if (colour == Qt::white) return 'w';
    if (colour == Qt::red) return 'r';
    return colour == Qt::green ? 'g' : '?';
}

class DecodeOrderTest : public PictureDecodesTest,
                        public ::testing::WithParamInterface<OrderCase> {};

TEST_P(DecodeOrderTest, TheNewestLoadWins) {
    const std::map<char, std::string> files = {{'a', Picture("a.bmp", Qt::red)},
                                               {'b', Picture("b.bmp", Qt::green)}};
    HeldTasks held;
    PictureDecodes decodes(held.Runner());
    PictureSlot slot;
    slot.LoadFromFile(Picture("before.bmp", Qt::white));
    std::map<char, size_t> task;
    std::string shown;
    for (const char* step = GetParam().steps; *step; ++step) {
        if (*step == '.') {
            Deliver();
            shown += Letter(Shown(slot));
        } else if (files.count(*step)) {
            task[*step] = held.tasks.size();
            slot.LoadFromFileInBackground(files.at(*step), decodes);
        } else {
            held.tasks[task.at(static_cast<char>(*step - 'A' + 'a'))]();
        }
    }
    EXPECT_EQ(shown, GetParam().shown);
    EXPECT_TRUE(reports_.texts.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Orders, DecodeOrderTest,
    ::testing::Values(OrderCase{.name = "OneLoad", .steps = "a.A.", .shown = "wr"},
                      OrderCase{.name = "InTurn", .steps = "aA.bB.", .shown = "rg"},
                      OrderCase{.name = "OlderEndsFirst", .steps = "abAB.", .shown = "g"},
                      OrderCase{.name = "NewerEndsFirst", .steps = "abB.A.", .shown = "gg"},
                      OrderCase{.name = "OlderDoneButNotYetShownWhenTheNewerIsAsked",
                                .steps = "aAb.B.",
                                .shown = "wg"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PictureDecodesTest, ADecodeFailureReachesTheErrorReportOnTheGuiThread) {
    // A JPEG that starts well and holds no picture.
    const std::string broken = File("broken.jpg", QByteArray("\xff\xd8") + QByteArray(100, '\0'));
    std::string expected;
    try {
        LoadPictureFile(broken);
    } catch (const std::exception& error) {
        EXPECT_STREQ(ExceptionClassName(error), "EJPEG");
        expected = WithFullStop(ExceptionMessage(error));
    }
    ASSERT_FALSE(expected.empty());

    PictureDecodes decodes;  // the real worker thread
    PictureSlot slot;
    slot.LoadFromFile(Picture("before.bmp", Qt::white));
    slot.LoadFromFileInBackground(broken, decodes);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reports_.texts.empty(); }, 10000));
    EXPECT_EQ(reports_.texts, std::vector<std::string>{expected});
    EXPECT_EQ(reports_.threads.front(), QCoreApplication::instance()->thread());
    EXPECT_EQ(Shown(slot), QColor(Qt::white));
}

// What the opening finds wrong is raised at once, before the caller would
// delete the file; the file it opened may go at once.
TEST_F(PictureDecodesTest, TheFileMayGoAsSoonAsTheLoadReturns) {
    PictureDecodes decodes;
    PictureSlot slot;
    EXPECT_THROW(slot.LoadFromFileInBackground(dir_.filePath("gone.bmp").toStdString(), decodes),
                 EFOpenError);
    EXPECT_THROW(slot.LoadFromFileInBackground(Picture("a.xyz", Qt::red), decodes),
                 EInvalidGraphic);
    const std::string file = Picture("a.bmp", Qt::red);
    slot.LoadFromFileInBackground(file, decodes);
    ASSERT_EQ(unlink(file.c_str()), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !slot.Empty(); }, 10000));
    EXPECT_EQ(Shown(slot), QColor(Qt::red));
    EXPECT_TRUE(reports_.texts.empty());
}

// The saver ends while a decode runs: the decode that ends afterwards hands
// back nothing, neither a picture nor a failure.
TEST_F(PictureDecodesTest, NothingArrivesAfterTheDecodesEnd) {
    HeldTasks held;
    PictureSlot slot;
    {
        PictureDecodes decodes(held.Runner());
        slot.LoadFromFileInBackground(Picture("a.bmp", Qt::red), decodes);
        slot.LoadFromFileInBackground(File("b.jpg", "not a picture"), decodes);
        ASSERT_EQ(held.tasks.size(), 2u);
        held.tasks[0]();  // decoded before the end, not yet handed over
    }
    held.tasks[1]();  // the worker ends after the decodes are gone
    Deliver();
    EXPECT_TRUE(slot.Empty());
    EXPECT_TRUE(reports_.texts.empty());
}

// On the real worker: ending with decodes under way and waiting returns
// in order, and the slot keeps what it had.
TEST_F(PictureDecodesTest, EndingWhileTheWorkerDecodesEndsInOrder) {
    QImage large(2000, 1500, QImage::Format_RGB32);
    for (int y = 0; y < large.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(large.scanLine(y));
        for (int x = 0; x < large.width(); ++x)
            row[x] = static_cast<QRgb>(x * 2654435761u ^ y * 40503u);
    }
    QByteArray jpeg;
    QBuffer device(&jpeg);
    device.open(QIODevice::WriteOnly);
    ASSERT_TRUE(large.save(&device, "JPG", 90));
    const std::string file = File("large.jpg", jpeg);
    PictureSlot slot;
    auto decodes = std::make_unique<PictureDecodes>();
    for (int i = 0; i < 3; ++i) slot.LoadFromFileInBackground(file, *decodes);
    decodes.reset();
    Deliver();
    EXPECT_TRUE(slot.Empty());
    EXPECT_TRUE(reports_.texts.empty());
}

}  // namespace

// The real open-picture dialog, run as the window runs it, answered by a
// timer as a user would answer it: it lists every format the loader knows,
// previews the highlighted picture, and gives the chosen path or nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <functional>

#include "pictures/PictureLoader.h"
#include "tests/common/PrivateHome.h"
#include "ui/OpenPictureDialog.h"

namespace {

class OpenPictureDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        QImage red(8, 6, QImage::Format_RGB32);
        red.fill(Qt::red);
        ASSERT_TRUE(red.save(QString::fromStdString(home_.Path() + "/red.bmp"), "BMP"));
        std::fclose(std::fopen((home_.Path() + "/notes.txt").c_str(), "w"));
    }
    void TearDown() override { EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty()); }

    // Runs the dialog; `answer` gets it once it is on the screen.
    std::optional<std::string> Run(const std::function<void(OpenPictureDialog&)>& answer) {
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<OpenPictureDialog*>(QApplication::activeModalWidget());
            if (!dialog) {
                ADD_FAILURE() << "no dialog on the screen";
                return;
            }
            dialog->setDirectory(QString::fromStdString(home_.Path()));
            answer(*dialog);
        });
        return ChoosePictureFile(nullptr);
    }

    // The folder the dialog shows, with a picture and a text file in it.
    PrivateHome home_{"open"};
};

TEST_F(OpenPictureDialogTest, ListsEveryFormatTheLoaderKnows) {
    RegisterJpegFormat("jfif", "JFIF pictures");
    const QStringList filters = OpenPictureDialog::Filters();
    ASSERT_FALSE(filters.isEmpty());
    for (const PictureFormat& format : PictureFormats()) {
        SCOPED_TRACE(format.Extension);
        const QString pattern = "*." + QString::fromStdString(format.Extension);
        EXPECT_TRUE(filters.first().startsWith("All (") && filters.first().contains(pattern));
        EXPECT_EQ(filters.filter(pattern).size(), 2);
    }
    EXPECT_TRUE(filters.first().contains("*.jfif"));
}

TEST_F(OpenPictureDialogTest, PreviewsAndGivesTheChosenFile) {
    bool previewed = false;
    bool notPreviewed = false;
    const std::optional<std::string> chosen = Run([&](OpenPictureDialog& dialog) {
        dialog.currentChanged(QString::fromStdString(home_.Path() + "/notes.txt"));
        notPreviewed = dialog.Preview()->pixmap().isNull();
        dialog.currentChanged(QString::fromStdString(home_.Path() + "/red.bmp"));
        previewed = !dialog.Preview()->pixmap().isNull();
        dialog.selectFile(QString::fromStdString(home_.Path() + "/red.bmp"));
        QMetaObject::invokeMethod(&dialog, "accept");
    });
    EXPECT_TRUE(notPreviewed);
    EXPECT_TRUE(previewed);
    EXPECT_EQ(chosen, home_.Path() + "/red.bmp");
}

TEST_F(OpenPictureDialogTest, EscCancels) {
    const std::optional<std::string> chosen =
        Run([](OpenPictureDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); });
    EXPECT_EQ(chosen, std::nullopt);
}

}  // namespace

// The window, display and picture tests need a GUI application for Qt's picture
// readers, screens and windows.
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
    // ctest sets the offscreen platform; the build's test listing does not.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// The Control Panel's tests run inside the program's own application
// object, started as the settings run is: with "/c" as the first argument.
#include <gtest/gtest.h>

#include "ui/Application.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int appArgc = 2;
    char settingsSwitch[] = "/c";
    char* appArgv[] = {argv[0], settingsSwitch, nullptr};
    Application app(appArgc, appArgv);
    Application::SetTitle("Tavrin's Nirra Screen Saver");
    return RUN_ALL_TESTS();
}

#include <QGuiApplication>

#include <gtest/gtest.h>

// Every test binary gets an application object (offscreen unless the test runs under Xvfb),
// so that event loops, timers and the clipboard work.
int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}

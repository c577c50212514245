// Test entry point shared by every test executable: the application object
// lives on the offscreen platform, so widget tests run with no display.
#include "foundation/Sandbox.h"
#include "support/TempSandbox.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

namespace {
// Named for the test executables that the tests start as child processes,
// so they share the run's sandbox instead of leaving their own behind.
const char *const TestHomeVariable = "KX_TEST_HOME";
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The whole run has a sandbox of its own, so nothing a test does (before
    // its TempSandbox, or without one) reaches the user's data folder. It
    // outlives the application object, whose going still writes pending defaults.
    std::optional<QTemporaryDir> home;
    if (qEnvironmentVariableIsEmpty(TestHomeVariable)) {
        home.emplace(QDir::tempPath() + "/companion-tests-home-XXXXXX");
        qputenv(TestHomeVariable, home->path().toUtf8());
    }
    fnd::Sandbox::setRoot(qEnvironmentVariable(TestHomeVariable));
    // The web engine requires it before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    int result = 0;
    {
        QApplication app(argc, argv);
        QApplication::setApplicationName("companion-tests");
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
    }
    // After the application object, whose going ends the cache threads.
    testsupport::TempSandbox::removeRecreatedRoots();
    return result;
}

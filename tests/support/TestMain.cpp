// Test entry point shared by every test executable: the application object
// lives on the offscreen platform, so widget tests run with no display.
#include "foundation/Sandbox.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <optional>

namespace {
// Named for the test executables that the tests start as child processes,
// so they share the run's sandbox instead of leaving their own behind.
const char *const TestHomeVariable = "KX_TEST_HOME";
// The leak check at exit stops every thread of the process to read its
// stack, and that fails (the checker's own tracer crashes) for a thread that
// is still on its way out. The pool's workers and the threads the
// application object ran end detached, a little after they are waited for,
// so the process waits until its thread count has stopped falling.
void letEndingThreadsGo()
{
    QElapsedTimer waited;
    waited.start();
    qsizetype last = -1;
    int steady = 0;
    while (steady < 3 && waited.elapsed() < 2000) {
        const qsizetype count = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
        steady = count == last ? steady + 1 : 0;
        last = count;
        QThread::msleep(10);
    }
}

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
        // Pool work may still post to the application object.
        QThreadPool::globalInstance()->waitForDone();
    }
    letEndingThreadsGo();
    return result;
}

// A new user's first launch, the application itself on a fresh home against
// the development server, logs no error: its first database read finds the
// seed database's tables, and nothing else on the way fails.
#include "CompanionProcess.h"

#include "support/DevServer.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QStringList errorLinesIn(const QByteArray &log)
{
    QStringList errors;
    for (const QByteArray &line : log.split('\n')) {
        if (line.contains("[ERROR]"))
            errors << QString::fromUtf8(line);
    }
    return errors;
}

TEST(FirstLaunchLogTest, AFirstLaunchOnAFreshHomeLogsNoError)
{
    testsupport::DevServer &server = testsupport::DevServer::shared();
    ASSERT_TRUE(server.isRunning());
    server.reset();
    QTemporaryDir home;
    const CompanionRun run = runCompanion(home.path(), {"--screenshot", home.path() + "/shot.png"});
    EXPECT_EQ(run.exitCode, 0) << "the end of its log:\n" << run.standardError.right(4000).toStdString();
    ASSERT_FALSE(server.requestsFor("messagegroup.list").isEmpty()) << "the launch reached the server";
    // Which levels a launch logs depends on how far it got before the
    // screenshot; its requests are always logged.
    ASSERT_TRUE(QString::fromUtf8(run.standardError).contains(QRegularExpression(R"(\[(DEBUG|INFO|WARN|ERROR)\] )")))
        << "the log is on standard error";
    EXPECT_TRUE(QFile::exists(home.path() + "/Library/Caches/kx_message_and_video.db")) << "the seed was copied";
    const QStringList errors = errorLinesIn(run.standardError);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// Quitting with requests still in flight (here every launch action held
// back past the screenshot) ends them on the way out: nothing is left behind,
// which the sanitizer build's leak check at exit would report as a failure.
TEST(FirstLaunchLogTest, AQuitWithRequestsInFlightEndsThem)
{
    testsupport::DevServer &server = testsupport::DevServer::shared();
    ASSERT_TRUE(server.isRunning());
    server.reset();
    for (const char *action : {"ucm", "device.getdeviceid", "messagegroup.list"})
        server.setDelay(action, 5000);
    QTemporaryDir home;
    const CompanionRun run = runCompanion(home.path(), {"--screenshot", home.path() + "/shot.png"});
    server.reset();
    EXPECT_EQ(run.exitCode, 0) << "the end of its log:\n" << run.standardError.right(4000).toStdString();
    EXPECT_FALSE(run.standardError.contains("LeakSanitizer")) << run.standardError.right(4000).toStdString();
}

} // namespace

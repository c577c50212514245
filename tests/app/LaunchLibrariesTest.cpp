// The application itself, started as the run command starts it: the
// libraries that only some screens need (the media engine with FFmpeg and
// Qt Multimedia, the web engine) are loaded when one of those screens is
// first used, so at the first frame of the main screen, and at rest after
// the launch's first requests, the process maps none of them.
#include "support/DevServer.h"

#include "ui/testing/EventLoop.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Parts of the file names of what only a movie or a web page needs.
const QStringList kLaunchLibrariesDeferred = {
    "libavformat", "libavcodec", "libswscale", "libswresample", "libQt6Multimedia", "libplatform_media_module",
    "libQt6WebEngine", "libplatform_web_engine",
};

// The deferred libraries among the files the process maps.
QStringList deferredLibrariesMapped(qint64 pid)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!maps.open(QIODevice::ReadOnly))
        return {QStringLiteral("(no map of process %1)").arg(pid)};
    QStringList found;
    const QString text = QString::fromUtf8(maps.readAll());
    for (const QString &library : kLaunchLibrariesDeferred) {
        if (text.contains("/" + library))
            found << library;
    }
    return found;
}

} // namespace

TEST(LaunchLibrariesTest, TheMainScreenMapsNeitherTheMediaNorTheWebEngineAtItsFirstFrameOrAtRest)
{
    testsupport::DevServer &server = testsupport::DevServer::shared();
    ASSERT_TRUE(server.isRunning());
    server.reset();
    QTemporaryDir home;
    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("KX_SERVER_BASE", server.baseUrl());
    env.insert("KX_MARK_FIRST_FRAME", "1");
    app.setProcessEnvironment(env);
    app.setStandardInputFile(QProcess::nullDevice());
    app.setStandardOutputFile(QProcess::nullDevice());
    app.setReadChannel(QProcess::StandardError);
    app.start(QCoreApplication::applicationDirPath() + "/companion", {"--home", home.path()});
    ASSERT_TRUE(app.waitForStarted(10000));

    QByteArray said;
    const bool painted = ui::test::runUntil([&] {
        app.waitForReadyRead(10);
        said += app.readAllStandardError();
        return said.contains("first-frame") || app.state() == QProcess::NotRunning;
    }, 60000);
    ASSERT_TRUE(painted && said.contains("first-frame")) << said.toStdString();
    EXPECT_EQ(deferredLibrariesMapped(app.processId()), QStringList()) << "at the first frame";

    // After the launch's requests: the message groups and the data-pack check.
    EXPECT_TRUE(ui::test::runUntil([&] {
        app.readAllStandardError();
        return !server.requestsFor("messagegroup.list").isEmpty() && !server.requestsFor("guidedata.pushdata").isEmpty();
    }, 30000));
    EXPECT_EQ(app.state(), QProcess::Running);
    EXPECT_EQ(deferredLibrariesMapped(app.processId()), QStringList()) << "at rest";

    app.terminate();
    if (!app.waitForFinished(10000))
        app.kill();
    app.waitForFinished(5000);
}

#pragma once

// The application itself, as the run command starts it: offscreen, against
// the development server, in the given home, until it quits by itself (with
// --screenshot it quits once start-up has settled).

#include "support/DevServer.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

struct CompanionRun {
    int exitCode = -1;
    QByteArray standardError;
};

inline CompanionRun runCompanion(const QString &home, const QStringList &arguments)
{
    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("KX_SERVER_BASE", testsupport::DevServer::shared().baseUrl());
    env.insert("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu --disable-background-networking");
    env.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
    app.setProcessEnvironment(env);
    app.setStandardInputFile(QProcess::nullDevice());
    app.setStandardOutputFile(QProcess::nullDevice());
    app.start(QCoreApplication::applicationDirPath() + "/companion", QStringList{"--home", home} + arguments);
    CompanionRun run;
    EXPECT_TRUE(app.waitForFinished(60000));
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    run.exitCode = app.exitCode();
    run.standardError = app.readAllStandardError();
    return run;
}

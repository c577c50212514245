/*
 * Copies the running test executable, starts the copy filtered to one test, and turns its exit
 * state and output into checks of the calling test.
 */
#include "support/TestInCopy.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace testsupport {

void runTestInCopy(const QString &folder, const char *variable, const char *test, QProcessEnvironment environment)
{
    const QString copy = folder + "/" + QFileInfo(QCoreApplication::applicationFilePath()).fileName() + "-copy";
    // Fails if the copy already exists, so a folder serves one call. A failed ASSERT leaves only
    // this function; the caller runs on.
    ASSERT_TRUE(QFile::copy(QCoreApplication::applicationFilePath(), copy));
    QProcess child;
    environment.insert(variable, "1");
    environment.insert("KX_BUNDLE_DIR", QCoreApplication::applicationDirPath() + "/resources");
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(copy, {QStringLiteral("--gtest_filter=%1").arg(test)});
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString said = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << said.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << said.toStdString();
    // A filter that matches nothing also exits with 0, so the printed count is checked too.
    EXPECT_TRUE(said.contains("[  PASSED  ] 1 test")) << said.toStdString();
    EXPECT_FALSE(said.contains("SKIPPED")) << said.toStdString();
}

} // namespace testsupport

/*
 * Checks which records an analytics client writes to its event file, in what order, and when. Each
 * test drives a client through its calls and then reads the file back, one JSON object per line,
 * through recordedLines() or as raw bytes. A start comes first, because events sent earlier are
 * dropped. Under the realtime policy the tests read records straight after the calls, while under
 * the batch policy they need a flush, the client's destruction or a terminating process.
 */
#include "analytics/AnalyticsClient.h"

#include "core/LogCapture.h"
#include "support/TempSandbox.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>

#include <gtest/gtest.h>

#include <exception>

using analytics::AnalyticsClient;

namespace {

QList<QJsonObject> recordedLines()
{
    QList<QJsonObject> lines;
    QFile file(AnalyticsClient::eventFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    // A final newline makes split() return an empty last piece, which must not count as a record:
    // "a\nb\n" gives three pieces but two lines. A line that is not valid JSON still counts, as an
    // empty object.
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (!line.isEmpty())
            lines.append(QJsonDocument::fromJson(line).object());
    }
    return lines;
}

QByteArray fileBytes()
{
    QFile file(AnalyticsClient::eventFilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QString kKey = QStringLiteral("secretAnalyticsKey0042");

class AnalyticsClientTest : public ::testing::Test {
protected:
    // Declared before the client, so it is built first and destroyed last; whatever the client
    // writes when it goes still lands in the sandbox.
    testsupport::TempSandbox sandbox;
    AnalyticsClient client;
};

TEST_F(AnalyticsClientTest, EventsAfterTheStartAreWrittenWithChannelAndVersionButNeverTheKey)
{
    client.startWithAppKey(kKey, AnalyticsClient::ReportRealtime, "develop");
    client.setAppVersion("3.2.0");
    client.event("heroWay_skin", "Aria");
    client.event("guide_open");

    const QList<QJsonObject> lines = recordedLines();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].value("type").toString(), "start");
    EXPECT_EQ(lines[0].value("channel").toString(), "develop");
    // The default of -1 keeps a missing field from passing as policy 0.
    EXPECT_EQ(lines[0].value("policy").toInt(-1), 0);
    EXPECT_EQ(lines[0].value("key").toString(), AnalyticsClient::keyDigest(kKey));
    EXPECT_FALSE(lines[0].contains("appVersion")) << "the version was set after the start";

    EXPECT_EQ(lines[1].value("type").toString(), "event");
    EXPECT_EQ(lines[1].value("event").toString(), "heroWay_skin");
    EXPECT_EQ(lines[1].value("label").toString(), "Aria");
    EXPECT_EQ(lines[1].value("appVersion").toString(), "3.2.0");
    EXPECT_EQ(lines[2].value("event").toString(), "guide_open");
    // A missing label and an empty one both read as "", so this accepts either.
    EXPECT_EQ(lines[2].value("label").toString(), "");
    for (const QJsonObject &line : lines)
        EXPECT_FALSE(line.value("time").toString().isEmpty());

    // Searches the raw bytes, so the key would be found in any field. The three lines asserted
    // above show that the file is not simply empty.
    EXPECT_FALSE(fileBytes().contains(kKey.toUtf8()));
    EXPECT_NE(AnalyticsClient::keyDigest(kKey), AnalyticsClient::keyDigest("anotherKey"));
}

TEST_F(AnalyticsClientTest, EventsBeforeTheStartAreDropped)
{
    client.event("too_early", "x");
    EXPECT_FALSE(QFile::exists(AnalyticsClient::eventFilePath()));

    client.startWithAppKey(kKey, AnalyticsClient::ReportRealtime, "develop");
    client.event("in_time");
    const QList<QJsonObject> lines = recordedLines();
    // The start and "in_time" make two, so the early event was not kept aside and written later.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[1].value("event").toString(), "in_time");
}

TEST_F(AnalyticsClientTest, TheEndOfAnEventIsItsOwnLineByNameAndDroppedBeforeTheStart)
{
    client.endEvent("too_early");
    EXPECT_FALSE(QFile::exists(AnalyticsClient::eventFilePath()));

    client.startWithAppKey(kKey, AnalyticsClient::ReportBatch, "develop");
    client.setAppVersion("3.2.0");
    client.event("topic_up", "x");
    client.endEvent("topic_up");
    // No event of this name was begun, yet its end is still expected as a record.
    client.endEvent("topic_comment");
    EXPECT_TRUE(recordedLines().isEmpty()) << "ends wait with the other records of a batch";
    client.flush();

    const QList<QJsonObject> lines = recordedLines();
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[1].value("type").toString(), "event");
    EXPECT_EQ(lines[2].value("type").toString(), "eventEnd");
    EXPECT_EQ(lines[2].value("event").toString(), "topic_up");
    EXPECT_EQ(lines[2].value("appVersion").toString(), "3.2.0");
    EXPECT_EQ(lines[2].value("channel").toString(), "develop");
    EXPECT_FALSE(lines[2].value("time").toString().isEmpty());
    EXPECT_EQ(lines[3].value("event").toString(), "topic_comment");
}

TEST_F(AnalyticsClientTest, ABatchPolicyHoldsRecordsBackUntilFlushed)
{
    client.startWithAppKey(kKey, AnalyticsClient::ReportBatch, "store");
    client.event("a");
    client.event("b");
    EXPECT_TRUE(recordedLines().isEmpty());

    client.flush();
    const QList<QJsonObject> lines = recordedLines();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[1].value("event").toString(), "a");
    EXPECT_EQ(lines[2].value("event").toString(), "b");

    client.flush();
    EXPECT_EQ(recordedLines().size(), 3) << "flushed records are not written twice";
}

TEST_F(AnalyticsClientTest, AClientThatGoesWritesWhatItHeldBack)
{
    {
        // The inner scope destroys this client before the file is read; no flush() is called, so
        // the destructor has to do the writing.
        AnalyticsClient shortLived;
        shortLived.startWithAppKey(kKey, AnalyticsClient::ReportBatch, "store");
        shortLived.event("last");
    }
    const QList<QJsonObject> lines = recordedLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[1].value("event").toString(), "last");
}

TEST_F(AnalyticsClientTest, ItsOwnLogLinesStopWhenLoggingIsOff)
{
    {
        LogCapture log;
        client.startWithAppKey(kKey, AnalyticsClient::ReportRealtime, "develop");
        EXPECT_TRUE(log.all().contains("analytics: started on channel develop"));
        EXPECT_FALSE(log.all().contains(kKey)) << "the key never reaches a log";
    }
    LogCapture log;
    client.setLogEnabled(false);
    client.reset();
    // Set again after reset(), so the silence expected below does not depend on whether a reset
    // keeps the setting.
    client.setLogEnabled(false);
    client.event("dropped");
    client.startWithAppKey(kKey, AnalyticsClient::ReportRealtime, "develop");
    EXPECT_EQ(log.all(), "");
}

TEST_F(AnalyticsClientTest, ATerminatingProcessLeavesACrashLineWhileCrashReportsAreOn)
{
    // The "fast" style forks and runs the dying statement directly in the child, which therefore
    // inherits the records this process still holds in memory.
    GTEST_FLAG_SET(death_test_style, "fast");
    AnalyticsClient &shared = AnalyticsClient::shared();
    shared.reset();
    shared.startWithAppKey(kKey, AnalyticsClient::ReportBatch, "develop");
    shared.setAppVersion("3.2.0");
    shared.event("before_the_crash");
    shared.setCrashReportEnabled(true);
    // The empty pattern matches any error output; only the death itself matters here. The lines
    // read below were written by the child, since nothing has flushed the batch in this process.
    EXPECT_DEATH(std::terminate(), "");

    const QList<QJsonObject> lines = recordedLines();
    ASSERT_EQ(lines.size(), 3) << fileBytes().toStdString();
    EXPECT_EQ(lines[1].value("event").toString(), "before_the_crash") << "held records are written first";
    EXPECT_EQ(lines[2].value("type").toString(), "crash");
    EXPECT_EQ(lines[2].value("appVersion").toString(), "3.2.0");

    // Without this the crash line of the first child would still be in the file and fail the check
    // below.
    QFile::remove(AnalyticsClient::eventFilePath());
    shared.setCrashReportEnabled(false);
    EXPECT_DEATH(std::terminate(), "");
    EXPECT_TRUE(recordedLines().isEmpty()) << "no crash line while crash reports are off";
    shared.reset();
}

} // namespace

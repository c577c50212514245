#include "core/TDDCustomLogFormatter.h"

#include "foundation/LogFileManager.h"

#include "QStringPrinter.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

fnd::log::Message message(fnd::log::Level level, int context)
{
    fnd::log::Message m;
    m.level = level;
    m.context = context;
    m.text = "loaded 12 heroes | 100%";
    m.time = QDateTime(QDate(2024, 5, 1), QTime(9, 8, 7, 65));
    m.threadName = "main";
    m.threadId = 4711;
    m.file = "/work/main/src/herodb/Model.Loader.cpp";
    m.line = 42;
    return m;
}

} // namespace

TEST(TDDCustomLogFormatterTest, LineCarriesTimeThreadLevelContextSourceAndText)
{
    const auto formatter = TDDCustomLogFormatter::sharedInstance();
    const struct {
        std::string desc;
        fnd::log::Level level;
        int context;
        QString expected;
    } cases[] = {
        {"error, application", fnd::log::Level::Error, 0,
         "2024-05-01 09:08:07:065 [main:4711] EVEN|ViDozu|Model.Loader:42|loaded 12 heroes | 100%"},
        {"warning, chat library", fnd::log::Level::Warning, 1,
         "2024-05-01 09:08:07:065 [main:4711] WARN|IMSDK|Model.Loader:42|loaded 12 heroes | 100%"},
        {"verbose, another context", fnd::log::Level::Verbose, 7,
         "2024-05-01 09:08:07:065 [main:4711] VERB|7|Model.Loader:42|loaded 12 heroes | 100%"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(formatter->formatLogMessage(message(c.level, c.context)), c.expected) << c.desc;
}

TEST(TDDCustomLogFormatterTest, LevelTagsFollowTheLevelFlag)
{
    const struct {
        int flag;
        QString tag;
    } cases[] = {{1, "EVEN"}, {2, "WARN"}, {4, "INFO"}, {8, "DEBU"}, {16, "VERB"}, {0, "UNKN"}, {3, "UNKN"}, {32, "UNKN"}};
    for (const auto &c : cases)
        EXPECT_EQ(TDDCustomLogFormatter::getLogLevelDes(c.flag), c.tag) << c.flag;
}

TEST(TDDCustomLogFormatterTest, AttachedToAnOutputItFormatsRealLinesAndCountsItsOutputs)
{
    QTemporaryDir dir;
    auto formatter = std::make_shared<TDDCustomLogFormatter>();
    const auto first = fnd::log::addFileOutput(std::make_shared<fnd::LogFileManager>(dir.path() + "/a"));
    const auto second = fnd::log::addFileOutput(std::make_shared<fnd::LogFileManager>(dir.path() + "/b"));
    fnd::log::setFormatter(first, formatter);
    fnd::log::setFormatter(second, formatter);
    EXPECT_EQ(formatter->loggerCount(), 2);

    fnd::log::info("formatted through the facility");
    fnd::log::flush();
    QFile file(fnd::log::currentLogFile(first));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString line = QString::fromUtf8(file.readAll()).trimmed();
    const QRegularExpression shape(
        R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d:\d{3} \[main:\d+\] INFO\|ViDozu\|TDDCustomLogFormatterTest:\d+\|formatted through the facility$)");
    EXPECT_TRUE(shape.match(line).hasMatch()) << line.toStdString();

    fnd::log::removeOutput(first);
    EXPECT_EQ(formatter->loggerCount(), 1);
    fnd::log::removeOutput(second);
    EXPECT_EQ(formatter->loggerCount(), 0);
}

#include "foundation/Log.h"
#include "foundation/LogFileManager.h"
#include "foundation/Sandbox.h"
#include "support/TempSandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <unistd.h>

namespace logging = fnd::log;
using logging::Level;

namespace {

QByteArray readLogFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList lines(const QString &path)
{
    QStringList out = QString::fromUtf8(readLogFile(path)).split('\n');
    if (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out;
}

// Writes every line it is given to its own file, with the message fields a
// formatter sees, and counts the outputs it serves.
class FieldFormatter : public logging::Formatter {
public:
    QString format(const logging::Message &m) override
    {
        return QString("%1|%2|%3|%4:%5|%6")
            .arg(int(m.level))
            .arg(m.context)
            .arg(m.threadName, QFileInfo(m.file).fileName())
            .arg(m.line)
            .arg(m.text);
    }
    void didAddToOutput() override { ++outputs; }
    void willRemoveFromOutput() override { --outputs; }
    std::atomic<int> outputs{0};
};

class LogTest : public ::testing::Test {
protected:
    void TearDown() override { logging::removeAllOutputs(); }

    // A file output in its own folder of the sandbox.
    logging::OutputId fileOutput(const QString &folder, Level threshold,
                             std::shared_ptr<fnd::LogFileManager> *managerOut = nullptr)
    {
        auto manager = std::make_shared<fnd::LogFileManager>(sandbox.root() + "/" + folder);
        if (managerOut)
            *managerOut = manager;
        return logging::addFileOutput(manager, threshold);
    }

    testsupport::TempSandbox sandbox;
};

// A manager of the kind the application builds: its own file names.
class DatedLogFileManager : public fnd::LogFileManager {
public:
    using LogFileManager::LogFileManager;
    QString newLogFileName() const override { return "App_2024-05-01.log"; }
    bool isLogFile(const QString &name) const override { return name.startsWith("App_") && name.endsWith(".log"); }
};

} // namespace

TEST_F(LogTest, EachOutputTakesTheLevelsItsThresholdAccepts)
{
    const auto verboseOut = fileOutput("verbose", Level::Verbose);
    const auto infoOut = fileOutput("info", Level::Info);
    const auto systemOut = logging::addSystemLogOutput(Level::Info, logging::SystemLog::File);
    ASSERT_GT(systemOut, 0);

    logging::verbose("m-verbose");
    logging::debug("m-debug");
    logging::info("m-info");
    logging::warn("m-warn");
    logging::error("m-error");
    logging::flush();

    struct Case {
        const char *desc;
        const char *text;
        bool inVerbose;
        bool inInfo;
    };
    const Case cases[] = {
        {"verbose", "[VERBOSE] m-verbose", true, false}, {"debug", "[DEBUG] m-debug", true, false},
        {"info", "[INFO] m-info", true, true},           {"warning", "[WARN] m-warn", true, true},
        {"error", "[ERROR] m-error", true, true},
    };
    const QString verboseText = QString::fromUtf8(readLogFile(logging::currentLogFile(verboseOut)));
    const QString infoText = QString::fromUtf8(readLogFile(logging::currentLogFile(infoOut)));
    const QString systemText = QString::fromUtf8(readLogFile(fnd::Sandbox::caches() + "/Logs/system.log"));
    for (const Case &c : cases) {
        EXPECT_EQ(verboseText.contains(c.text), c.inVerbose) << c.desc;
        EXPECT_EQ(infoText.contains(c.text), c.inInfo) << c.desc;
        EXPECT_EQ(systemText.contains(c.text), c.inInfo) << c.desc << " (system log)";
    }
    EXPECT_TRUE(QRegularExpression(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} \[INFO\] m-info$)",
                                   QRegularExpression::MultilineOption)
                    .match(verboseText)
                    .hasMatch())
        << verboseText.toStdString();

    EXPECT_TRUE(logging::setThreshold(verboseOut, Level::Error));
    EXPECT_TRUE(logging::removeOutput(infoOut));
    EXPECT_FALSE(logging::removeOutput(infoOut));
    logging::warn("after-change");
    logging::flush();
    EXPECT_FALSE(QString::fromUtf8(readLogFile(logging::currentLogFile(verboseOut))).contains("after-change"));
    EXPECT_FALSE(infoText.contains("after-change"));
    EXPECT_TRUE(QString::fromUtf8(readLogFile(fnd::Sandbox::caches() + "/Logs/system.log")).contains("after-change"));
}

TEST_F(LogTest, ConsoleWritesUtf8LinesToStandardError)
{
    QTemporaryFile capture;
    ASSERT_TRUE(capture.open());
    fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    ASSERT_GE(dup2(capture.handle(), STDERR_FILENO), 0);

    const auto console = logging::addConsoleOutput();
    logging::verbose(QString::fromUtf8("英雄 verbose"));
    logging::stream(Level::Info) << "召唤师 " << 42 << ' ' << QString::fromUtf8("峡谷");
    logging::flush();
    logging::removeOutput(console);

    fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    const QStringList out = lines(capture.fileName());
    ASSERT_EQ(out.size(), 2) << out.join("\n").toStdString();
    EXPECT_TRUE(out[0].endsWith(QString::fromUtf8("[VERBOSE] 英雄 verbose"))) << out[0].toStdString();
    EXPECT_TRUE(out[1].endsWith(QString::fromUtf8("[INFO] 召唤师 42 峡谷"))) << out[1].toStdString();
}

TEST_F(LogTest, CustomFormatterSeesTheMessageFields)
{
    const auto out = fileOutput("fields", Level::Verbose);
    const auto second = fileOutput("fields-second", Level::Verbose);
    auto formatter = std::make_shared<FieldFormatter>();
    ASSERT_TRUE(logging::setFormatter(out, formatter));
    ASSERT_TRUE(logging::setFormatter(second, formatter));
    EXPECT_EQ(formatter->outputs, 2);

    const int line = __LINE__ + 1;
    logging::warn(QString::fromUtf8("主线程"));
    QThread *worker = QThread::create([] { logging::write(Level::Debug, "from worker", 1); });
    worker->setObjectName("loader");
    worker->start();
    worker->wait();
    delete worker;
    logging::flush();

    const QStringList written = lines(logging::currentLogFile(out));
    ASSERT_EQ(written.size(), 2);
    EXPECT_EQ(written[0].toStdString(), QString::fromUtf8("2|0|main|LogTest.cpp:%1|主线程").arg(line).toStdString());
    EXPECT_TRUE(written[1].startsWith("8|1|loader|LogTest.cpp:")) << written[1].toStdString();
    EXPECT_TRUE(written[1].endsWith("|from worker"));

    ASSERT_TRUE(logging::setFormatter(second, nullptr));
    EXPECT_EQ(formatter->outputs, 1);
    logging::info("plain again");
    logging::flush();
    EXPECT_TRUE(lines(logging::currentLogFile(second)).last().endsWith("[INFO] plain again"));
    logging::removeOutput(out);
    EXPECT_EQ(formatter->outputs, 0);
}

TEST_F(LogTest, ConcurrentWritersNeverInterleaveLines)
{
    const auto out = fileOutput("threads", Level::Verbose);
    constexpr int Threads = 8;
    constexpr int PerThread = 200;
    std::vector<QThread *> workers;
    for (int t = 0; t < Threads; ++t) {
        workers.push_back(QThread::create([t] {
            for (int i = 0; i < PerThread; ++i)
                logging::stream(Level::Info) << "worker " << t << " message " << i << " " << QString(40, QChar(char16_t(u'x' + t % 3)));
        }));
        workers.back()->start();
    }
    for (QThread *w : workers) {
        w->wait();
        delete w;
    }
    logging::flush();

    const QStringList written = lines(logging::currentLogFile(out));
    EXPECT_EQ(written.size(), Threads * PerThread);
    const QRegularExpression shape(R"(\[INFO\] worker (\d) message (\d+) (x{40}|y{40}|z{40})$)");
    std::vector<int> next(Threads, 0);
    for (const QString &l : written) {
        const auto m = shape.match(l);
        ASSERT_TRUE(m.hasMatch()) << l.toStdString();
        const int t = m.captured(1).toInt();
        EXPECT_EQ(m.captured(2).toInt(), next[t]++) << "each thread's messages keep their order";
    }
}

TEST_F(LogTest, FileOutputRollsOverAndKeepsTheNewestFiles)
{
    std::shared_ptr<fnd::LogFileManager> manager;
    const auto out = fileOutput("rolling", Level::Verbose, &manager);
    manager->setMaximumFileSize(300);
    manager->setMaximumNumberOfLogFiles(3);
    const QString folder = manager->logsDirectory();
    QDir().mkpath(folder);
    QFile stranger(folder + "/notes.txt");
    ASSERT_TRUE(stranger.open(QIODevice::WriteOnly));
    stranger.close();

    for (int i = 0; i < 40; ++i)
        logging::info(QString("line %1 ").arg(i, 2, 10, QChar('0')) + QString(30, 'p'));
    logging::flush();

    const QStringList files = manager->sortedLogFilePaths();
    ASSERT_EQ(files.size(), 3);
    EXPECT_EQ(files.first().toStdString(), logging::currentLogFile(out).toStdString());
    EXPECT_TRUE(QFileInfo::exists(folder + "/notes.txt")) << "files that are not logs are left alone";
    for (const QString &f : files)
        EXPECT_LE(QFileInfo(f).size(), 300) << f.toStdString();
    EXPECT_TRUE(lines(files.first()).last().contains("line 39"));
    // The oldest files went; the kept ones hold the last lines without gaps.
    QStringList kept;
    for (auto it = files.rbegin(); it != files.rend(); ++it)
        kept += lines(*it);
    EXPECT_TRUE(kept.last().contains("line 39"));
    const int first = QRegularExpression(R"(line (\d+))").match(kept.first()).captured(1).toInt();
    EXPECT_EQ(kept.size(), 40 - first);
}

TEST_F(LogTest, ApplicationManagerNamesTheFilesAndANewOutputReusesTheNewest)
{
    auto manager = std::make_shared<DatedLogFileManager>(sandbox.root() + "/dated");
    manager->setMaximumFileSize(120);
    auto out = logging::addFileOutput(manager, Level::Verbose);
    logging::info("first");
    logging::flush();
    EXPECT_EQ(QFileInfo(logging::currentLogFile(out)).fileName().toStdString(), "App_2024-05-01.log");
    logging::removeOutput(out);

    // A restart appends to the file while it has room...
    out = logging::addFileOutput(manager, Level::Verbose);
    logging::info("second");
    logging::flush();
    EXPECT_EQ(QFileInfo(logging::currentLogFile(out)).fileName().toStdString(), "App_2024-05-01.log");
    EXPECT_EQ(lines(logging::currentLogFile(out)).size(), 2);

    // ...and a roll-over on the same day takes a numbered name.
    logging::info(QString(100, 'q'));
    logging::flush();
    EXPECT_EQ(QFileInfo(logging::currentLogFile(out)).fileName().toStdString(), "App_2024-05-01 2.log");
    EXPECT_EQ(manager->sortedLogFilePaths().size(), 2);
}

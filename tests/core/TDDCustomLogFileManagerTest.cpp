#include "core/TDDCustomLogFileManager.h"

#include "QStringPrinter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(TDDCustomLogFileManagerTest, NewFilesAreNamedByToday)
{
    const TDDCustomLogFileManager manager;
    EXPECT_EQ(TDDCustomLogFileManager::logFileName(QDate(2024, 5, 1)), "ViDozu_2024-05-01.log");
    EXPECT_EQ(manager.newLogFileName(), "ViDozu_" + QDate::currentDate().toString("yyyy-MM-dd") + ".log");
    EXPECT_TRUE(manager.isLogFile(manager.newLogFileName()));
}

TEST(TDDCustomLogFileManagerTest, OwnFilesBeginWithThePrefixEndInLogAndHoldADate)
{
    const TDDCustomLogFileManager manager;
    const struct {
        std::string desc;
        QString name;
        bool ours;
    } cases[] = {
        {"a day's file", "ViDozu_2024-05-01.log", true},
        {"a leap day", "ViDozu_2024-02-29.log", true},
        {"no such day", "ViDozu_2023-02-29.log", false},
        {"month 13", "ViDozu_2024-13-01.log", false},
        {"fewer than ten characters between", "ViDozu_24-05-01.log", false},
        {"a date and more", "ViDozu_2024-05-01 2.log", false},
        {"text of ten characters", "ViDozu_abcdefghij.log", false},
        {"another prefix", "Other_2024-05-01.log", false},
        {"prefix without underscore", "ViDozu2024-05-01.log", false},
        {"another extension", "ViDozu_2024-05-01.txt", false},
        {"the facility's default name", "companion 2024-05-01--10-00-00-000.log", false},
        {"nothing between", "ViDozu_.log", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(manager.isLogFile(c.name), c.ours) << c.desc;
}

TEST(TDDCustomLogFileManagerTest, ListsAndCreatesOnlyItsOwnFiles)
{
    QTemporaryDir dir;
    for (const char *name : {"ViDozu_2024-05-01.log", "ViDozu_notadate!.log", "other.log"}) {
        QFile file(dir.path() + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    TDDCustomLogFileManager manager(dir.path());
    const QStringList listed = manager.sortedLogFilePaths();
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(QFileInfo(listed.first()).fileName(), "ViDozu_2024-05-01.log");

    const QString created = manager.createNewLogFile();
    EXPECT_EQ(QFileInfo(created).fileName(), manager.newLogFileName());
    EXPECT_EQ(manager.sortedLogFilePaths().size(), 2);
}

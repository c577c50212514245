#include "network/KXDataPackInstaller.h"

#include "DataPackFiles.h"
#include "NetworkFixture.h"

#include "network/KXUpdateDataManager.h"

#include "core/QStringPrinter.h"

#include <QFile>
#include <QFileInfo>

using namespace nwtest;
using namespace packtest;
using Step = KXDataPackInstaller::Step;

namespace {

const QString kLine13 = QStringLiteral("\"packdata_version\": 13,");
const QString kLine14 = QStringLiteral("\"packdata_version\": 14,");

class KXDataPackInstallerTest : public NetworkFixture {
protected:
    void TearDown() override
    {
        KXDataPackInstaller::setStepHook({});
        NetworkFixture::TearDown();
    }

    static void putArchive(const QString &name)
    {
        QFile file(KXDataPackInstaller::archivePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(archiveBytes(name));
    }

    // Runs one installation; nothing when it was stopped as by a kill.
    static std::optional<bool> install(const QString &versionLine)
    {
        auto outcome = std::make_shared<std::optional<bool>>();
        KXDataPackInstaller::install(KXDataPackInstaller::archivePath(), versionLine, nullptr,
                                     [outcome](bool installed) { *outcome = installed; });
        const bool ended = QTest::qWaitFor([&] { return outcome->has_value() || !KXDataPackInstaller::isInstalling(); },
                                           10000);
        EXPECT_TRUE(ended);
        QTest::qWait(20);
        return *outcome;
    }

    static void stopAfter(Step stop)
    {
        KXDataPackInstaller::setStepHook([stop](Step step) { return step != stop; });
    }

    static QString packVersion() { return KXUpdateDataManager::downloadVersonString(KXDataPackInstaller::packFolder()); }

    static void expectOnlyThePackFolder(const char *desc)
    {
        EXPECT_FALSE(QFileInfo::exists(KXDataPackInstaller::stagingFolder())) << desc;
        EXPECT_FALSE(QFileInfo::exists(KXDataPackInstaller::readyFolder())) << desc;
        EXPECT_FALSE(QFileInfo::exists(KXDataPackInstaller::retiredFolder())) << desc;
    }
};

TEST_F(KXDataPackInstallerTest, AnArchiveBecomesThePackWithItsVersionLine)
{
    putArchive(kGoodArchive);
    EXPECT_EQ(install(kLine13), std::optional<bool>(true));
    EXPECT_EQ(filesUnder(KXDataPackInstaller::packFolder()), wholePackFiles(kGoodArchive));
    EXPECT_EQ(readAll(KXDataPackInstaller::packFolder() + "/version.json"), kLine13.toUtf8());
    EXPECT_TRUE(QFileInfo::exists(KXDataPackInstaller::archivePath())) << "the archive stays";
    expectOnlyThePackFolder("installed");

    putArchive(kGoodArchive);
    EXPECT_EQ(install(kLine14), std::optional<bool>(true));
    EXPECT_EQ(packVersion(), "14");
    EXPECT_EQ(filesUnder(KXDataPackInstaller::packFolder()), wholePackFiles(kGoodArchive));
    expectOnlyThePackFolder("replaced");
}

// A process killed after any step of replacing pack 13 by pack 14 leaves,
// once the next start has recovered, one of the two whole and nothing else.
TEST_F(KXDataPackInstallerTest, AKillAtAnyStepLeavesTheOldPackOrTheNewOneWhole)
{
    struct Case {
        const char *desc;
        Step stop;
        QString expected;
        std::function<void()> alsoLeft; // what else the kill left mid-step
    } cases[] = {
        {"while unpacking", Step::StagingCreated, "13",
         [] {
             const QString half = KXDataPackInstaller::stagingFolder() + "/guide/tblhero/total";
             QDir().mkpath(half);
             QFile file(half + "/total.json");
             file.open(QIODevice::WriteOnly);
             file.write("{\"data\": [{\"id\": \"1");
         }},
        {"after unpacking", Step::Extracted, "13", {}},
        {"after the version line", Step::VersionWritten, "13", {}},
        {"once ready", Step::Ready, "14", {}},
        {"between the two renames", Step::OldMovedAside, "14", {}},
        {"after the new pack went in", Step::NewInPlace, "14", {}},
        {"while the old pack was being removed", Step::NewInPlace, "14",
         [] { QFile::remove(KXDataPackInstaller::retiredFolder() + "/guide/tblhero/total/total.json"); }},
        {"after the old pack was removed", Step::OldRemoved, "14", {}},
    };
    const QStringList whole = wholePackFiles(kGoodArchive);
    for (const Case &c : cases) {
        testsupport::TempSandbox sandbox;
        putArchive(kGoodArchive);
        ASSERT_EQ(install(kLine13), std::optional<bool>(true)) << c.desc;

        putArchive(kGoodArchive);
        stopAfter(c.stop);
        EXPECT_EQ(install(kLine14), std::nullopt) << c.desc;
        KXDataPackInstaller::setStepHook({});
        if (c.alsoLeft)
            c.alsoLeft();

        KXUpdateDataManager::updateLocalData(); // the next start
        EXPECT_EQ(packVersion(), c.expected) << c.desc;
        EXPECT_EQ(filesUnder(KXDataPackInstaller::packFolder()), whole) << c.desc;
        EXPECT_TRUE(KXUpdateDataManager::useDownloadedPack()) << c.desc;
        expectOnlyThePackFolder(c.desc);
    }
}

TEST_F(KXDataPackInstallerTest, AKillDuringTheFirstInstallationLeavesNoPackOrAWholeOne)
{
    const std::pair<Step, bool> cases[] = {
        {Step::StagingCreated, false}, {Step::Extracted, false}, {Step::VersionWritten, false},
        {Step::Ready, true},           {Step::NewInPlace, true},
    };
    for (const auto &[stop, installed] : cases) {
        testsupport::TempSandbox sandbox;
        putArchive(kGoodArchive);
        stopAfter(stop);
        EXPECT_EQ(install(kLine13), std::nullopt);
        KXDataPackInstaller::setStepHook({});
        KXUpdateDataManager::updateLocalData();
        EXPECT_EQ(QFileInfo::exists(KXDataPackInstaller::packFolder()), installed) << int(stop);
        EXPECT_EQ(KXUpdateDataManager::useDownloadedPack(), installed) << int(stop);
        if (installed) {
            EXPECT_EQ(filesUnder(KXDataPackInstaller::packFolder()), wholePackFiles(kGoodArchive)) << int(stop);
        }
        expectOnlyThePackFolder("first installation");
    }
}

TEST_F(KXDataPackInstallerTest, ASwapWhoseNewFolderIsGoneIsUndone)
{
    putArchive(kGoodArchive);
    ASSERT_EQ(install(kLine13), std::optional<bool>(true));
    putArchive(kGoodArchive);
    stopAfter(Step::OldMovedAside);
    install(kLine14);
    KXDataPackInstaller::setStepHook({});
    QDir(KXDataPackInstaller::readyFolder()).removeRecursively();

    KXDataPackInstaller::recover();
    EXPECT_EQ(packVersion(), "13");
    EXPECT_EQ(filesUnder(KXDataPackInstaller::packFolder()), wholePackFiles(kGoodArchive));
    expectOnlyThePackFolder("undone");
}

TEST_F(KXDataPackInstallerTest, ABadArchiveRemovesOnlyWhatItUnpackedAndKeepsThePackInUse)
{
    putArchive(kGoodArchive);
    ASSERT_EQ(install(kLine13), std::optional<bool>(true));
    const QStringList whole = filesUnder(KXDataPackInstaller::packFolder());

    struct Case {
        const char *desc;
        QString archive; // empty: no archive at all
    } cases[] = {
        {"damaged part way", "damaged.zip"},
        {"an entry that leaves the folder", "escaping.zip"},
        {"no guide folder", "noguide.zip"},
        {"no archive", ""},
    };
    for (const Case &c : cases) {
        if (c.archive.isEmpty())
            QFile::remove(KXDataPackInstaller::archivePath());
        else
            putArchive(c.archive);
        EXPECT_EQ(install(kLine14), std::optional<bool>(false)) << c.desc;
        EXPECT_EQ(packVersion(), "13") << c.desc;
        EXPECT_EQ(filesUnder(KXDataPackInstaller::packFolder()), whole) << c.desc;
        EXPECT_FALSE(QFileInfo::exists(KXDataPackInstaller::packFolder() + "/../../escaped.json")) << c.desc;
        EXPECT_FALSE(QFileInfo::exists(KXDataPackInstaller::packFolder() + "/../escaped.json")) << c.desc;
        expectOnlyThePackFolder(c.desc);
    }
}

} // namespace

// The saved inscription plans under a process killed while it saves: at the
// next start the file holds the old plans or the new ones, whole and
// owner-only, and nothing the save had begun is left beside it.
#include "herodb/model/ModelDataManager.h"

#include "core/KXCommons.h"
#include "foundation/PropertyList.h"
#include "foundation/Sandbox.h"
#include "support/KilledChild.h"
#include "support/TempSandbox.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

const char *const kPlansKillRootVariable = "KX_PLANS_KILL_ROOT";
const QString kPlansKillChildTest = QStringLiteral("PlansFileKillChild.DISABLED_SavesUntilKilled");
constexpr int kPlansKillTrials = 30;
constexpr int kPlansKillMaxPauseMicroseconds = 40000;
constexpr int kPlansKillPlanCount = 40;

// One generation of the plans: every plan tells the generation.
QVariantList plansKillGeneration(int generation)
{
    QVariantList plans;
    for (int i = 0; i < kPlansKillPlanCount; ++i)
        plans.append(QVariantMap{{"title", QStringLiteral("plan %1").arg(i)},
                                 {"identifier", QStringLiteral("gen-%1").arg(generation)},
                                 {"data", QVariantMap{{"3", QStringLiteral("70")}}}});
    return plans;
}

QString plansKillFile() { return KXCommons::getLibraryOtherFilePathByFileName(QStringLiteral("inscription")); }

} // namespace

TEST(PlansFileKillTest, AKilledSaveLeavesTheOldOrTheNewPlansWholeOwnerOnlyAndNoTemporaryFileAfterTheNextStart)
{
    int caughtMidSave = 0;
    for (int trial = 0; trial < kPlansKillTrials; ++trial) {
        SCOPED_TRACE(trial);
        testsupport::TempSandbox sandbox;
        // Half the trials kill the very first save.
        const bool hadPlans = trial % 2 == 1;
        const QString file = plansKillFile();
        // Written past the manager, so this run has not yet started on the file.
        if (hadPlans)
            ASSERT_TRUE(fnd::PropertyList::writeFile(file, plansKillGeneration(0), fnd::PropertyList::Format::Xml,
                                                     nullptr, fnd::AtomicFile::Access::OwnerOnly));
        const QString folder = QFileInfo(file).absolutePath();
        const testsupport::KilledChild::Outcome child = testsupport::KilledChild::run(
            kPlansKillChildTest, {{kPlansKillRootVariable, sandbox.root()}}, kPlansKillMaxPauseMicroseconds,
            quint32(trial) * 104729u + 3u);
        ASSERT_TRUE(child.ready) << child.output.toStdString();
        ASSERT_TRUE(child.killed) << child.output.toStdString();
        if (!testsupport::KilledChild::temporariesIn(folder).isEmpty())
            ++caughtMidSave;

        // The next start: the first reading of the plans in a run (this
        // sandbox root is new to this process).
        const QVariantList plans = ModelDataManager::shareManager().getSaveDatas();
        EXPECT_EQ(testsupport::KilledChild::temporariesIn(folder), QStringList()) << "the start removes what the killed save began";
        if (!QFileInfo::exists(file)) {
            EXPECT_FALSE(hadPlans) << "saved plans are never lost";
            continue;
        }
        struct stat status {};
        ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0600u) << "the plans are the owner's alone";
        ASSERT_EQ(plans.size(), kPlansKillPlanCount) << "the file holds whole plans";
        const QString generation = plans.first().toMap().value("identifier").toString();
        EXPECT_TRUE(generation.startsWith("gen-")) << generation.toStdString();
        for (const QVariant &plan : plans)
            EXPECT_EQ(plan.toMap().value("identifier").toString(), generation) << "one generation throughout";
    }
    RecordProperty("caught_mid_save", caughtMidSave);
}

// Runs only inside the children started above: saves all plans again and
// again, a new generation each time, until it is killed.
TEST(PlansFileKillChild, DISABLED_SavesUntilKilled)
{
    const QString root = qEnvironmentVariable(kPlansKillRootVariable);
    if (root.isEmpty())
        GTEST_SKIP() << "helper for PlansFileKillTest";
    fnd::Sandbox::setRoot(root);
    testsupport::KilledChild::announceReady();
    // Bounded, so a parent that never kills does not leave this running.
    for (int generation = 1; generation < 20000; ++generation)
        ModelDataManager::shareManager().resaveAllDatasWithArray(plansKillGeneration(generation));
}

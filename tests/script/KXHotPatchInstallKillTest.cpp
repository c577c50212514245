// A process killed while it installs a patch package leaves, once the next
// launch has recovered, the old package, the new one, or none: never a half
// folder that would run.
#include "script/KXHotPatchManager.h"

#include "HotPatchFixture.h"

#include "core/KXAppEngine.h"
#include "core/KXDevice.h"
#include "foundation/Sandbox.h"
#include "foundation/UserDefaults.h"
#include "support/DevServer.h"
#include "support/TempSandbox.h"
#include "ui/testing/EventLoop.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using hotpatchtest::Package;
using KillOutcome = KXHotPatchManager::DownloadOutcome;

// The parent puts these four into the child's environment and the child reads them back. The root
// also marks a process as a child: the helper test skips itself when it is missing.
const char *const kKillChildRoot = "KX_HOTPATCH_CHILD_ROOT";
const char *const kKillChildDescriptor = "KX_HOTPATCH_CHILD_DESCRIPTOR";
const char *const kKillChildKey = "KX_HOTPATCH_CHILD_KEY";
const char *const kKillChildStep = "KX_HOTPATCH_CHILD_STEP";

// Enough scripts, of bytes that do not compress, that unpacking and moving
// them take a while for the kills to land in.
Package killTestPackage(const QString &stamp, const QString &version)
{
    // Seeded with the stamp, so the old and the new package get different bodies, and a given
    // stamp yields the same bytes on every run.
    QRandomGenerator random(stamp.toUInt());
    Package package{"fix_" + stamp, stamp, version, {}, {}};
    for (int i = 0; i < 24; ++i) {
        // 12,288 random bytes become 16,384 Base64 characters per script, and a package holds 24
        // such files.
        QByteArray body(12 * 1024, Qt::Uninitialized);
        for (char &c : body)
            c = char(random.bounded(256));
        package.scripts.append({QString("s%1.lua").arg(i, 2, 10, QChar('0')), body.toBase64()});
    }
    return package;
}

// The paths as makeManager records them, in the order configer.json lists the scripts. No script
// here has a fileScope, so all 24 are expected on whatever system version the test runs.
QStringList killTestExpectedRuns(const Package &package)
{
    QStringList runs;
    for (const auto &script : package.scripts)
        runs << "user/" + package.name + "/" + script.file;
    return runs;
}

class KXHotPatchInstallKillTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::DevServer::shared().reset();
        // The child must see the same build as this one, or its launch clears everything.
        fnd::UserDefaults::standard().setObject(KXDevice::appBuild(), "HotPatchVersion");
        // Written out at once, since the child is a separate process and cannot see a value that
        // is only in this one's memory.
        fnd::UserDefaults::standard().synchronize();
    }

    // Every manager made here appends to the same ran and outcomes, so a test clears ran before
    // the part it wants to check. The callbacks hold this fixture and must not outlive it.
    std::unique_ptr<KXHotPatchManager> makeManager()
    {
        KXHotPatchManager::Options options;
        options.runScript = [this](const QString &path) { ran.append(QDir(patchRoot()).relativeFilePath(path)); };
        options.packagePublicKey = keys.publicKey;
        auto made = std::make_unique<KXHotPatchManager>(options);
        made->setDownloadObserver([this](const QString &, KillOutcome outcome) { outcomes.push_back(outcome); });
        return made;
    }

    static QString patchRoot() { return fnd::Sandbox::documents() + "/patch"; }

    // The descriptor's MD5 and signature are taken from the very bytes that are served, so the
    // package passes its checks.
    QJsonObject publishPackage(const QString &action, const Package &package)
    {
        const QByteArray zip = hotpatchtest::zipOf(package);
        return hotpatchtest::descriptorFor(package, zip, keys.privateKey, hotpatchtest::publish(action, zip));
    }

    // The keys of the super set are left out, so only the user set can become active.
    static QVariantMap userSetOn(const QJsonObject &descriptor)
    {
        return {{"f_ios_patch_usable", "1"},
                {"f_ios_patch_configer", hotpatchtest::jsonText(descriptor)},
                {"f_ios_patch_switch", "1"}};
    }

    // Declared first and so destroyed last, after the other members.
    testsupport::TempSandbox sandbox;
    fnd::crypto::Ed25519KeyPair keys = fnd::crypto::generateEd25519KeyPair();
    QStringList ran;
    std::vector<KillOutcome> outcomes;
};

} // namespace

// Each trial starts from an installed old package, lets a child process begin to install the new
// one, kills it, and then plays the next launch in this process. The stored descriptor tells which
// of the three permitted results came out, and the folders and the recorded runs must agree with
// it.
TEST_F(KXHotPatchInstallKillTest, AKillAtAnyMomentLeavesTheOldPackageTheNewOneOrNone)
{
    const Package oldPackage = killTestPackage("20240501", "3");
    const Package newPackage = killTestPackage("20240601", "4");
    const QJsonObject oldDescriptor = publishPackage("patchkill.old", oldPackage);
    const QJsonObject newDescriptor = publishPackage("patchkill.new", newPackage);
    const auto oldTree = hotpatchtest::installedTreeOf(oldPackage);
    const auto newTree = hotpatchtest::installedTreeOf(newPackage);

    // Trials 0 to 6 stop the child at each step of the installation; the
    // rest kill it at spread-out moments after its download began.
    constexpr int kStepCount = int(KXHotPatchManager::InstallStep::OldRemoved) + 1;
    constexpr int kTrials = 30;
    int seenOld = 0, seenNew = 0;
    for (int trial = 0; trial < kTrials; ++trial) {
        SCOPED_TRACE(testing::Message() << "trial " << trial);
        KXHotPatchManager::clearPatchs();
        {
            // The block ends this manager before the child starts, so that the child alone works
            // on the patch folder.
            auto installer = makeManager();
            ASSERT_TRUE(installer->downloadPatchWithConfiger(KXHotPatchConfiger::createWithJSON(oldDescriptor), "user"));
            ASSERT_TRUE(ui::test::runUntil([&] { return !installer->isDownloading(); }, 15000));
            ASSERT_EQ(outcomes.back(), KillOutcome::Installed);
        }
        // The child loads this configuration at its launch. It names the old package, so the new
        // one comes in only through the child's own download call.
        hotpatchtest::useRemoteConfiguration(userSetOn(oldDescriptor));

        // -1 means that the child installs no hook and is killed by time instead.
        const int step = trial < kStepCount ? trial : -1;
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kKillChildRoot, sandbox.root());
        env.insert(kKillChildDescriptor, hotpatchtest::jsonText(newDescriptor));
        env.insert(kKillChildKey, fnd::crypto::toHex(keys.publicKey));
        env.insert(kKillChildStep, QString::number(step));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::SeparateChannels);
        // The child is this same test program, narrowed to the helper test, which needs the second
        // flag because of its DISABLED_ prefix.
        child.start(QCoreApplication::applicationFilePath(),
                    {"--gtest_filter=HotPatchInstallChild.DISABLED_InstallsUntilKilled",
                     "--gtest_also_run_disabled_tests"});
        ASSERT_TRUE(child.waitForStarted(10000));
        const QByteArray awaited = step >= 0 ? QByteArray("at step ") + QByteArray::number(step) : "downloading";
        QByteArray said;
        // The text may arrive in pieces, so it is gathered until the awaited words are complete.
        // The loop also ends when the child exits or stays silent for 20 seconds, and the
        // assertion below then shows what it said.
        while (!said.contains(awaited) && child.waitForReadyRead(20000))
            said += child.readAllStandardOutput();
        ASSERT_TRUE(said.contains(awaited)) << said.toStdString() << child.readAllStandardError().toStdString();
        // The first timed trial kills at once, the next after 4 ms, then 8 ms and so on.
        if (step < 0)
            QThread::msleep(unsigned((trial - kStepCount) * 4));
        // A hard kill: the child gets no chance to tidy up, which is the state recovery has to
        // cope with.
        child.kill();
        ASSERT_TRUE(child.waitForFinished(10000));

        // The next start: recovery, then the run of what the configuration names.
        hotpatchtest::useRemoteConfiguration(userSetOn(newDescriptor));
        // The installation of the old package reported to the same list.
        ran.clear();
        auto next = makeManager();
        next->applicationDidFinishLaunchingWithOptions(nullptr, {});
        const QString stamp = next->patchConfiger()->updateTime;
        const bool hasOld = QFileInfo::exists(patchRoot() + "/user/" + oldPackage.name);
        const bool hasNew = QFileInfo::exists(patchRoot() + "/user/" + newPackage.name);
        if (stamp == newPackage.updateTime) {
            ++seenNew;
            EXPECT_EQ(hotpatchtest::treeOf(patchRoot() + "/user/" + newPackage.name), newTree);
            EXPECT_FALSE(hasOld);
            EXPECT_EQ(ran, killTestExpectedRuns(newPackage));
        } else if (stamp == oldPackage.updateTime) {
            ++seenOld;
            EXPECT_EQ(hotpatchtest::treeOf(patchRoot() + "/user/" + oldPackage.name), oldTree);
            EXPECT_FALSE(hasNew);
            EXPECT_TRUE(ran.isEmpty()) << "the new package is not in place, the old one is not named";
        } else {
            // "0" is the stamp of a set that holds nothing.
            EXPECT_EQ(stamp, "0") << "no other descriptor can be stored";
            EXPECT_FALSE(hasOld || hasNew) << "a set at 0 holds no package";
            EXPECT_TRUE(ran.isEmpty());
        }
        // What the steps guarantee: up to the staged set the old one stays;
        // once the new set is ready it goes in.
        if (step >= 0 && step <= int(KXHotPatchManager::InstallStep::Staged)) {
            EXPECT_EQ(stamp, oldPackage.updateTime) << "step " << step;
        }
        // Timed trials have step -1 and meet neither condition, as either package may be the right
        // result for them.
        if (step > int(KXHotPatchManager::InstallStep::Staged)) {
            EXPECT_EQ(stamp, newPackage.updateTime) << "step " << step;
        }
        // Recovery must also remove whatever working folders the killed child left beside the two
        // sets.
        for (const QString &leftover : QDir(patchRoot()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
            EXPECT_TRUE(leftover == "user" || leftover == "super") << leftover.toStdString();
        EXPECT_EQ(QDir(patchRoot() + "/user").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), hasOld || hasNew ? 1 : 0);
    }
    // If all the kills fell on one side of the switch, the trials would say nothing about the
    // other side.
    EXPECT_GT(seenOld, 0);
    EXPECT_GT(seenNew, 0);
}

// Runs only inside the child started above: installs the descriptor it is
// given into the user set, holding still at the step it is told.
TEST(HotPatchInstallChild, DISABLED_InstallsUntilKilled)
{
    const QString root = qEnvironmentVariable(kKillChildRoot);
    if (root.isEmpty())
        GTEST_SKIP() << "helper for AKillAtAnyMomentLeavesTheOldPackageTheNewOneOrNone";
    // Comes before the configuration is loaded and the manager is made, so that both work in the
    // parent's sandbox.
    fnd::Sandbox::setRoot(root);
    KXAppEngine::loadUCMConfigDic();
    KXHotPatchManager::Options options;
    options.packagePublicKey = fnd::crypto::fromHex(qEnvironmentVariable(kKillChildKey)).value_or(QByteArray());
    KXHotPatchManager manager(options);
    manager.applicationDidFinishLaunchingWithOptions(nullptr, {});

    // An unset variable would read as 0, a real step, which is why the parent always passes a
    // number, -1 included.
    const int stopAt = qEnvironmentVariableIntValue(kKillChildStep);
    if (stopAt >= 0) {
        KXHotPatchManager::setInstallStepHook([stopAt](KXHotPatchManager::InstallStep step) {
            if (int(step) != stopAt)
                return true;
            // Output to a pipe is buffered, and without the flush the parent would wait for words
            // still held here.
            std::printf("at step %d\n", stopAt);
            std::fflush(stdout);
            // Bounded, so a parent that never kills does not leave this running.
            for (int i = 0; i < 3000; ++i)
                QThread::msleep(10);
            return false;
        });
    }
    const auto descriptor = KXHotPatchConfiger::createWithJSONText(qEnvironmentVariable(kKillChildDescriptor));
    // Said before the download starts, so a timed kill counts from about this moment.
    std::puts("downloading");
    std::fflush(stdout);
    ASSERT_TRUE(manager.downloadPatchWithConfiger(descriptor, "user"));
    EXPECT_TRUE(ui::test::runUntil([&] { return !manager.isDownloading(); }, 20000));
    // The hook belongs to the class, not to this manager, and would otherwise stay set.
    KXHotPatchManager::setInstallStepHook({});
}

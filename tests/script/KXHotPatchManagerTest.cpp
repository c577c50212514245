/*
 * Drives a KXHotPatchManager against the development server inside a temporary sandbox and checks
 * which patch set it picks, which packages it refuses and which scripts it runs. Typically a test
 * publishes a signed package, writes a remote configuration that names it, and then sets the
 * manager going by a launch, a configuration notification or a direct download call. No script is
 * executed: the fixture's callbacks note the script paths in ran and the end of each download in
 * outcomes. Downloads proceed only while the event loop runs, so a test has to go through
 * waitForOutcome before it looks at the installed folders.
 */
#include "script/KXHotPatchManager.h"

#include "HotPatchFixture.h"

#include "core/KXAppEngine.h"
#include "core/KXDevice.h"
#include "foundation/Device.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Sandbox.h"
#include "foundation/UserDefaults.h"
#include "support/DevServer.h"
#include "support/TempSandbox.h"
#include "ui/testing/EventLoop.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

using hotpatchtest::Package;
using Outcome = KXHotPatchManager::DownloadOutcome;

// Neither descriptor has an address, an MD5 or a signature. That is enough for choosing between
// the sets, but not for a download.
const QString kSuper = R"({"version":"3","packageName":"fix_20240501.zip","updateTime":"20240501"})";
const QString kUser = R"({"version":"2","packageName":"user_20240401.zip","updateTime":"20240401"})";

// Two scripts, the second only for systems 9 and 10.
Package managerTestPackage(const QString &name, const QString &stamp, const QString &version)
{
    // The folder name joins name and stamp, as in "fix_20240501", which the manager checks against
    // updateTime. The name is also part of the first script's body, so packages of different names
    // differ in content.
    return Package{name + "_" + stamp, stamp, version,
                   {{"first.lua", "ZmlsZTE=" + name.toUtf8()},
                    {"legacy.lua", "ZmlsZTI=", QJsonObject{{"osType", QJsonArray{"ios9", "ios10"}}}}},
                   {}};
}

// Gives each test its own sandbox, key pair and manager, with the system version and the kept
// build set to known values.
class KXHotPatchManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::DevServer::shared().reset();
        // 12.4 lies outside the ios9/ios10 scope of legacy.lua, so by default only first.lua of a
        // test package is expected to run.
        setSystemVersion("12.4");
        // The build the patches were kept for: this one, unless a test says otherwise.
        fnd::UserDefaults::standard().setObject(KXDevice::appBuild(), "HotPatchVersion");
        // Made last, once the system version and the kept build are in place.
        manager = makeManager();
    }
    void TearDown() override
    {
        // The manager goes first because its callbacks write to ran and outcomes. These are
        // declared after it, so without this line they would be destroyed while it still exists.
        manager.reset();
        fnd::Device::reload();
    }

    // Replaces the whole settings file with this one value and reloads it, so a test can change
    // the version while a manager is alive.
    static void setSystemVersion(const QString &version)
    {
        QFile file(fnd::Device::settingsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(QJsonObject{{"systemVersion", version}}).toJson());
        // Closed before the reload, so that the buffered text is in the file when it is read.
        file.close();
        fnd::Device::reload();
    }

    // A test calls this again to play the next start of the app: the new manager knows only what
    // the sandbox holds, yet reports to the same ran and outcomes.
    std::unique_ptr<KXHotPatchManager> makeManager(QByteArray publicKey = {})
    {
        KXHotPatchManager::Options options;
        // Paths are kept relative to the patch folder, as in "user/fix_20240501/first.lua", so the
        // expectations show the set and do not depend on where the sandbox lies.
        options.runScript = [this](const QString &path) { ran.append(QDir(patchRoot()).relativeFilePath(path)); };
        // The test is for null, not for empty: leaving the argument out selects the fixture's key,
        // while an empty but non-null array is handed on as it is.
        options.packagePublicKey = publicKey.isNull() ? keys.publicKey : publicKey;
        auto made = std::make_unique<KXHotPatchManager>(options);
        made->setDownloadObserver([this](const QString &set, Outcome outcome) { outcomes.push_back({set, outcome}); });
        return made;
    }

    static QString patchRoot() { return fnd::Sandbox::documents() + "/patch"; }

    // The descriptor of a package published under the action, signed with the test's key.
    QJsonObject publishPackage(const QString &action, const Package &package)
    {
        const QByteArray zip = hotpatchtest::zipOf(package);
        return hotpatchtest::descriptorFor(package, zip, keys.privateKey, hotpatchtest::publish(action, zip));
    }

    // Runs the main loop until the one download started has ended.
    std::optional<Outcome> waitForOutcome()
    {
        // Call this right after starting a download, before anything else runs the loop. An
        // outcome that came in earlier is already part of this count and would not be seen as new.
        const size_t before = outcomes.size();
        ui::test::runUntil([&] { return outcomes.size() > before || !manager->isDownloading(); }, 15000);
        // Nothing new was reported: either the manager stopped without telling the observer or the
        // 15 seconds ran out. Comparing the empty result with an expected outcome then fails the
        // test.
        if (outcomes.size() <= before)
            return std::nullopt;
        return outcomes.back().second;
    }

    // Downloads and installs a package into the set from scratch.
    void install(const QString &set, const QString &action, const Package &package)
    {
        const auto configer = KXHotPatchConfiger::createWithJSON(publishPackage(action, package));
        // A failed assertion here ends only this helper, and the calling test goes on.
        ASSERT_TRUE(manager->downloadPatchWithConfiger(configer, set));
        ASSERT_EQ(waitForOutcome(), Outcome::Installed) << package.name.toStdString();
    }

    // Switches on the master switch and the user set only. Tests that need the super set insert
    // its two keys themselves.
    static QVariantMap userSetOn(const QJsonObject &descriptor)
    {
        return {{"f_ios_patch_usable", "1"},
                {"f_ios_patch_configer", hotpatchtest::jsonText(descriptor)},
                {"f_ios_patch_switch", "1"}};
    }

    testsupport::TempSandbox sandbox;
    fnd::crypto::Ed25519KeyPair keys = fnd::crypto::generateEd25519KeyPair();
    std::unique_ptr<KXHotPatchManager> manager;
    QStringList ran;
    // One entry per finished download, in order: the set it was for and how it ended.
    std::vector<std::pair<QString, Outcome>> outcomes;
};

} // namespace

// Goes through the combinations of switches and descriptors with updating turned off, so nothing
// but the choice of the set is tested.
TEST_F(KXHotPatchManagerTest, TheSuperSetWinsWhileSwitchedOnElseTheUserSet)
{
    // The master switch counts as on for "1" and for "true", while the super switch accepts "1"
    // alone: "01" leaves its set off. A super set without a usable descriptor gives way to the
    // user set instead of blocking it.
    const struct {
        std::string desc;
        QVariantMap ucm;
        QString folder; // empty: nothing active
    } cases[] = {
        {"master switch off", {{"f_ios_patch_usable", "0"}, {"f_ios_patch_configer_super", kSuper},
                               {"f_ios_patch_switch_super", "1"}}, ""},
        {"master switch missing", {{"f_ios_patch_configer", kUser}, {"f_ios_patch_switch", "1"}}, ""},
        {"both on: super", {{"f_ios_patch_usable", "true"}, {"f_ios_patch_configer_super", kSuper},
                            {"f_ios_patch_switch_super", "1"}, {"f_ios_patch_configer", kUser},
                            {"f_ios_patch_switch", "1"}}, "super"},
        {"super switched off: user", {{"f_ios_patch_usable", "1"}, {"f_ios_patch_configer_super", kSuper},
                                      {"f_ios_patch_switch_super", "0"}, {"f_ios_patch_configer", kUser},
                                      {"f_ios_patch_switch", "1"}}, "user"},
        {"super switch must be exactly 1", {{"f_ios_patch_usable", "1"}, {"f_ios_patch_configer_super", kSuper},
                                            {"f_ios_patch_switch_super", "01"}}, ""},
        {"super descriptor not JSON: user", {{"f_ios_patch_usable", "1"}, {"f_ios_patch_configer_super", "{oops"},
                                             {"f_ios_patch_switch_super", "1"}, {"f_ios_patch_configer", kUser},
                                             {"f_ios_patch_switch", "1"}}, "user"},
        {"super value absent: user", {{"f_ios_patch_usable", "1"}, {"f_ios_patch_switch_super", "1"},
                                      {"f_ios_patch_configer", kUser}, {"f_ios_patch_switch", "1"}}, "user"},
        {"user descriptor missing", {{"f_ios_patch_usable", "1"}, {"f_ios_patch_switch", "1"}}, ""},
    };
    for (const auto &c : cases) {
        hotpatchtest::useRemoteConfiguration(c.ucm);
        const auto active = manager->loadHotPatchTryUpdate(false);
        // A null QString equals an empty one, so a case with an empty folder expects that no set
        // is active.
        EXPECT_EQ(active ? active->folder : QString(), c.folder) << c.desc;
        if (active) {
            const QString json = c.folder == "super" ? kSuper : kUser;
            EXPECT_EQ(active->configer->packageName, QJsonDocument::fromJson(json.toUtf8())["packageName"].toString())
                << c.desc;
            // Asked without permission to update, the manager must not mark the set for download
            // either.
            EXPECT_FALSE(active->mayDownload) << c.desc;
        }
    }
    EXPECT_TRUE(testsupport::DevServer::shared().requests().isEmpty()) << "choosing downloads nothing";
}

// The package name becomes part of a path on disk, so a name that is not a plain file name ending
// in .zip must be stopped before anything is fetched or written.
TEST_F(KXHotPatchManagerTest, APackageNameThatIsNoPlainZipFileLeavesItsSetInactive)
{
    // Covers climbing out of the folder, both kinds of separator, a bare extension, a missing and
    // a foreign extension, a parent reference and an empty name.
    const QString names[] = {"../../Library/evil_20240501.zip", "sub/fix_20240501.zip", "..\\fix_20240501.zip",
                             ".zip", "fix_20240501", "fix_20240501.tar", "..", ""};
    for (const QString &name : names) {
        // The rest of the descriptor stays the same on every pass, so the name is the only thing
        // that varies.
        const QString bad = hotpatchtest::jsonText(
            {{"version", "9"}, {"packageName", name}, {"updateTime", "20240501"}, {"patchUrl", "http://127.0.0.1:1/x"}});
        // First the bad name stands in the super set, with a good user set behind it, which must
        // take over.
        hotpatchtest::useRemoteConfiguration({{"f_ios_patch_usable", "1"}, {"f_ios_patch_configer_super", bad},
                                              {"f_ios_patch_switch_super", "1"}, {"f_ios_patch_configer", kUser},
                                              {"f_ios_patch_switch", "1"}});
        const auto fallen = manager->loadHotPatchTryUpdate(false);
        ASSERT_TRUE(fallen) << name.toStdString();
        EXPECT_EQ(fallen->folder, "user") << name.toStdString() << ": the super set is not active";

        // Then it stands in the user set with nothing to fall back on. Updating is allowed here,
        // and still no download may start.
        hotpatchtest::useRemoteConfiguration({{"f_ios_patch_usable", "1"}, {"f_ios_patch_configer", bad},
                                              {"f_ios_patch_switch", "1"}});
        EXPECT_FALSE(manager->loadHotPatchTryUpdate(true)) << name.toStdString();
        EXPECT_FALSE(manager->isDownloading()) << name.toStdString();
        auto direct = KXHotPatchConfiger::createWithJSONText(bad);
        // The direct call, which does not go through the configuration, has to refuse the name as
        // well.
        EXPECT_FALSE(manager->downloadPatchWithConfiger(direct, "user")) << name.toStdString();
    }
    // The first name goes up two levels and into Library, so both the patch folder and that target
    // are checked for a stray folder.
    EXPECT_FALSE(QFileInfo::exists(patchRoot() + "/evil_20240501"));
    EXPECT_FALSE(QFileInfo::exists(sandbox.root() + "/Library/evil_20240501"));
}

// Follows one package the whole way: named by the configuration, downloaded, checked, unpacked,
// archived and run, then run again without another download.
TEST_F(KXHotPatchManagerTest, ADownloadedPackageIsVerifiedInstalledAndRun)
{
    const Package package = managerTestPackage("fix", "20240501", "3");
    hotpatchtest::useRemoteConfiguration(userSetOn(publishPackage("patchtest.fix", package)));

    // The active set is returned at once, while its package is still on the way. Only the outcome
    // tells that it is in place.
    const auto active = manager->loadHotPatchTryUpdate(true);
    ASSERT_TRUE(active);
    EXPECT_TRUE(manager->isDownloading());
    ASSERT_EQ(waitForOutcome(), Outcome::Installed);

    EXPECT_EQ(ran, QStringList{"user/fix_20240501/first.lua"}) << "the ios9/ios10 script stays out on 12.4";
    EXPECT_EQ(hotpatchtest::treeOf(patchRoot() + "/user/fix_20240501"), hotpatchtest::installedTreeOf(package));
    EXPECT_EQ(manager->patchConfiger()->version, "3");
    // The descriptor is archived beside the package folder. It has to match the one in memory,
    // because the next launch restores the set from this file.
    const auto archived = KXHotPatchConfiger::unarchiveFromFile(patchRoot() + "/user/Patch_Configer");
    ASSERT_TRUE(archived);
    EXPECT_EQ(archived->jsonDictionary(), manager->patchConfiger()->jsonDictionary());
    EXPECT_FALSE(QFileInfo::exists(KXHotPatchManager::downloadFilePath()));
    EXPECT_FALSE(QFileInfo::exists(patchRoot() + "/temp"));
    // The super folder is not there either: a set's folder appears only when something is
    // installed into it.
    EXPECT_EQ(QDir(patchRoot()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), (QStringList{"user"}))
        << "nothing left beside the set";
    EXPECT_EQ(testsupport::DevServer::shared().requestsFor("patchtest.fix").size(), 1);

    // Every newer remote configuration with the same version runs it again.
    ran.clear();
    // No loop is run before the check, so this also shows that the observer does its work before
    // post returns.
    fnd::NotificationCenter::defaultCenter().post("UCMUpdateSuccessNotification");
    EXPECT_EQ(ran, QStringList{"user/fix_20240501/first.lua"});
    EXPECT_FALSE(manager->isDownloading());

    ran.clear();
    setSystemVersion("10.2");
    // The scope is judged again at each run, so the same installed package now runs both scripts,
    // in the order of configer.json: 10.2 falls under "ios10".
    manager->loadHotPatchTryUpdate(false);
    EXPECT_EQ(ran, (QStringList{"user/fix_20240501/first.lua", "user/fix_20240501/legacy.lua"}));
}

// Each case spoils one thing about an otherwise good package and expects the installed one to stay
// exactly as it was. The good package goes in at the end, which shows that the changes, and
// nothing else, caused the refusals.
TEST_F(KXHotPatchManagerTest, APackageThatFailsItsChecksLeavesTheInstalledOneInPlace)
{
    const Package installed = managerTestPackage("fix", "20240501", "3");
    install("user", "patchtest.installed", installed);
    // Taken over the whole set folder, so it covers the archived descriptor as well as the
    // package's files.
    const auto before = hotpatchtest::treeOf(patchRoot() + "/user");

    const Package next = managerTestPackage("fix", "20240601", "4");
    const QByteArray zip = hotpatchtest::zipOf(next);
    const QString url = hotpatchtest::publish("patchtest.next", zip);
    const QJsonObject good = hotpatchtest::descriptorFor(next, zip, keys.privateKey, url);
    // Copies the good descriptor and replaces only the given fields, so that each case has a
    // single cause of failure.
    auto with = [&](std::initializer_list<std::pair<QString, QJsonValue>> changes) {
        QJsonObject changed = good;
        for (const auto &[key, value] : changes)
            changed.insert(key, value);
        return changed;
    };
    // Signs the right bytes correctly, but with a key the manager was not given.
    const fnd::crypto::Ed25519KeyPair stranger = fnd::crypto::generateEd25519KeyPair();
    QByteArray otherSignature = *fnd::crypto::signEd25519(stranger.privateKey, zip);
    // The manager's own key made this one. It keeps its proper length and differs from a good
    // signature in a single bit of its eleventh byte.
    QByteArray flipped = *fnd::crypto::signEd25519(keys.privateKey, zip);
    flipped[10] = char(flipped[10] ^ 0x20);
    // The folder gets stray.lua, which configer.json does not list. The MD5 and signature of this
    // zip are right, so only the look at the unpacked content can turn it down.
    Package extraScript = next;
    extraScript.unlisted = {{"stray.lua", "c3RyYXk="}};
    const QByteArray extraZip = hotpatchtest::zipOf(extraScript);

    const struct {
        const char *desc;
        QJsonObject descriptor;
        // What the address sends, apart from what the descriptor claims about it.
        QByteArray served; // empty: the good package
        // Rejected stands for a package whose stamp, hash or signature does not hold, Invalid for
        // one that passes those but has the wrong content, and DownloadFailed for one that never
        // arrived.
        Outcome outcome;
    } cases[] = {
        {"MD5 of other bytes", with({{"md5", QString(32, u'0')}}), {}, Outcome::Rejected},
        {"MD5 in capital letters", with({{"md5", good["md5"].toString().toUpper()}}), {}, Outcome::Rejected},
        {"signed by another key", with({{"signature", QString::fromLatin1(fnd::crypto::base64Encode(otherSignature))}}),
         {}, Outcome::Rejected},
        {"one bit of the signature changed", with({{"signature", QString::fromLatin1(fnd::crypto::base64Encode(flipped))}}),
         {}, Outcome::Rejected},
        {"signature not Base64", with({{"signature", "not base64!"}}), {}, Outcome::Rejected},
        {"no signature", with({{"signature", QJsonValue::Null}}), {}, Outcome::Rejected},
        {"a name without its stamp", with({{"updateTime", "20240602"}}), {}, Outcome::Rejected},
        {"a stamp not greater than the installed one", with({{"updateTime", "2024050"}, {"packageName", "fix_2024050.zip"}}),
         {}, Outcome::Rejected},
        {"a stamp equal to the installed one", with({{"updateTime", "20240501"}, {"packageName", "fix_20240501.zip"}}),
         {}, Outcome::Rejected},
        {"a third script in the folder", with({{"md5", fnd::crypto::toHex(fnd::crypto::md5(extraZip))},
                                               {"signature", QString::fromLatin1(fnd::crypto::base64Encode(
                                                                 *fnd::crypto::signEd25519(keys.privateKey, extraZip)))}}),
         extraZip, Outcome::Invalid},
        {"the address answers 404", with({{"patchUrl", testsupport::DevServer::shared().baseUrl() + "/files/patch/none.zip"}}),
         {}, Outcome::DownloadFailed},
    };
    for (const auto &c : cases) {
        // Published again on each pass, because the case before may have left other bytes at the
        // same address.
        hotpatchtest::publish("patchtest.next", c.served.isEmpty() ? zip : c.served);
        ran.clear();
        // Even a spoiled descriptor is accepted for download here. The verdict comes later,
        // through the observer.
        ASSERT_TRUE(manager->downloadPatchWithConfiger(KXHotPatchConfiger::createWithJSON(c.descriptor), "user"))
            << c.desc;
        EXPECT_EQ(waitForOutcome(), c.outcome) << c.desc;
        EXPECT_TRUE(ran.isEmpty()) << c.desc;
        // Comparing names and bytes also catches a package that was removed and only partly put
        // back.
        EXPECT_EQ(hotpatchtest::treeOf(patchRoot() + "/user"), before) << c.desc << ": the installed package stays";
        EXPECT_EQ(manager->patchConfiger()->updateTime, "20240501") << c.desc;
        // A refused download must not leave its file or its working folder behind for the next
        // attempt to trip over.
        EXPECT_FALSE(QFileInfo::exists(KXHotPatchManager::downloadFilePath())) << c.desc;
        EXPECT_FALSE(QFileInfo::exists(patchRoot() + "/temp")) << c.desc;
    }

    // The same package, signed and hashed right, goes in.
    ASSERT_TRUE(manager->downloadPatchWithConfiger(KXHotPatchConfiger::createWithJSON(good), "user"));
    // Relies on the last case having put the good zip back at the address: its served bytes are
    // empty, so the loop published the good ones.
    EXPECT_EQ(waitForOutcome(), Outcome::Installed);
    EXPECT_EQ(hotpatchtest::treeOf(patchRoot() + "/user/fix_20240601"), hotpatchtest::installedTreeOf(next));
    EXPECT_FALSE(QFileInfo::exists(patchRoot() + "/user/fix_20240501")) << "the set holds one package";
}

// While a download runs, other attempts are dropped, not queued, whether they come from a
// notification or from a direct call for the other set.
TEST_F(KXHotPatchManagerTest, OneDownloadRunsAtATimeAndAnotherAttemptIsDropped)
{
    const Package package = managerTestPackage("fix", "20240501", "3");
    const QJsonObject descriptor = publishPackage("patchtest.slow", package);
    // Held back so the first download is still running when the others come.
    testsupport::DevServer::shared().setDelay("patchtest.slow", 400);
    hotpatchtest::useRemoteConfiguration(userSetOn(descriptor));

    manager->loadHotPatchTryUpdate(true);
    ASSERT_TRUE(manager->isDownloading());
    // This notification would normally start the same download again, and the request count below
    // shows that it did not.
    fnd::NotificationCenter::defaultCenter().post("UCMUpdateSuccessNotification");
    // The limit holds across both sets: a running download for the user set also turns away one
    // for the super set.
    EXPECT_FALSE(manager->downloadPatchWithConfiger(KXHotPatchConfiger::createWithJSON(descriptor), "super"));
    ASSERT_EQ(waitForOutcome(), Outcome::Installed);
    EXPECT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(testsupport::DevServer::shared().requestsFor("patchtest.slow").size(), 1);
    // The notification found no installed package to run, so the one entry comes from the
    // installation.
    EXPECT_EQ(ran, QStringList{"user/fix_20240501/first.lua"}) << "run once, after its installation";
    EXPECT_FALSE(QFileInfo::exists(patchRoot() + "/super/fix_20240501"));

    // Once it is over, the next attempt goes ahead.
    const Package newer = managerTestPackage("fix", "20240601", "4");
    // Carries a later stamp than the installed package, which it needs in order to be accepted.
    EXPECT_TRUE(manager->downloadPatchWithConfiger(
        KXHotPatchConfiger::createWithJSON(publishPackage("patchtest.newer", newer)), "user"));
    EXPECT_EQ(waitForOutcome(), Outcome::Installed);
}

// Installs a package in each set and shows that the super switch alone decides which of them runs,
// first at a launch and then at a configuration update.
TEST_F(KXHotPatchManagerTest, WithTheSuperSetOnTheUserSetNeverRuns)
{
    install("user", "patchtest.user", managerTestPackage("user", "20240401", "2"));
    install("super", "patchtest.super", managerTestPackage("super", "20240501", "3"));
    // install keeps its descriptor to itself, so the same packages are published again to get
    // descriptors for the configuration. Name, stamp and version match what is installed.
    const QJsonObject user = publishPackage("patchtest.user", managerTestPackage("user", "20240401", "2"));
    const QJsonObject super = publishPackage("patchtest.super", managerTestPackage("super", "20240501", "3"));
    auto ucm = userSetOn(user);
    ucm.insert("f_ios_patch_configer_super", hotpatchtest::jsonText(super));
    ucm.insert("f_ios_patch_switch_super", "1");
    hotpatchtest::useRemoteConfiguration(ucm);

    ran.clear();
    // Plays the next start of the app, so both descriptors below have to come from their archives.
    manager = makeManager();
    EXPECT_TRUE(manager->applicationDidFinishLaunchingWithOptions(nullptr, {}));
    EXPECT_EQ(ran, QStringList{"super/super_20240501/first.lua"});
    EXPECT_EQ(manager->patchConfigerSuper()->version, "3") << "restored from its archive";
    // The user set is restored too, though it does not run, and is therefore ready when the super
    // set is switched off.
    EXPECT_EQ(manager->patchConfiger()->version, "2");

    ucm.insert("f_ios_patch_switch_super", "0");
    hotpatchtest::useRemoteConfiguration(ucm);
    ran.clear();
    // The change takes effect with the notification, without a new launch.
    fnd::NotificationCenter::defaultCenter().post("UCMUpdateSuccessNotification");
    EXPECT_EQ(ran, QStringList{"user/user_20240401/first.lua"});
}

// A launch runs only what is installed and named by the configuration. A newer super package is
// fetched when the next configuration arrives, and until then the older one does not run in its
// place.
TEST_F(KXHotPatchManagerTest, ANewerSuperPackageAtLaunchWaitsForTheNextRemoteConfiguration)
{
    install("super", "patchtest.old", managerTestPackage("fix", "20240501", "3"));
    const Package newer = managerTestPackage("fix", "20240601", "4");
    const QJsonObject descriptor = publishPackage("patchtest.new", newer);
    hotpatchtest::useRemoteConfiguration({{"f_ios_patch_usable", "1"},
                                          {"f_ios_patch_configer_super", hotpatchtest::jsonText(descriptor)},
                                          {"f_ios_patch_switch_super", "1"}});
    testsupport::DevServer::shared().reset();
    // The reset calls for publishing again, and the zip is built a second time for it. The
    // descriptor still has the MD5 and signature of the first one, so this works only as long as
    // ZipWriter gives identical bytes for identical entries.
    hotpatchtest::publish("patchtest.new", hotpatchtest::zipOf(newer));

    ran.clear();
    manager = makeManager();
    EXPECT_TRUE(manager->applicationDidFinishLaunchingWithOptions(nullptr, {}));
    EXPECT_TRUE(ran.isEmpty()) << "the newer package is not installed yet, the older one is not named";
    // Nothing has been started, so the empty request list below is not just a matter of checking
    // too early.
    EXPECT_FALSE(manager->isDownloading());
    EXPECT_TRUE(testsupport::DevServer::shared().requestsFor("patchtest.new").isEmpty());

    // The same configuration now leads to a download, since it comes by notification and not at
    // launch.
    fnd::NotificationCenter::defaultCenter().post("UCMUpdateSuccessNotification");
    ASSERT_EQ(waitForOutcome(), Outcome::Installed);
    EXPECT_EQ(ran, QStringList{"super/fix_20240601/first.lua"});
    EXPECT_EQ(manager->patchConfigerSuper()->version, "4");
}

// Tells apart two ways of running nothing: the master switch leaves the installed package and its
// descriptor alone, while a change of build wipes both sets.
TEST_F(KXHotPatchManagerTest, ANewBuildForgetsThePatchesAndTheMasterSwitchOffRunsNothing)
{
    const Package package = managerTestPackage("fix", "20240501", "3");
    install("user", "patchtest.kept", package);
    const QJsonObject descriptor = publishPackage("patchtest.kept", package);

    // Master switch off: nothing runs although the package is installed.
    auto ucm = userSetOn(descriptor);
    ucm.insert("f_ios_patch_usable", "0");
    hotpatchtest::useRemoteConfiguration(ucm);
    ran.clear();
    manager = makeManager();
    manager->applicationDidFinishLaunchingWithOptions(nullptr, {});
    EXPECT_TRUE(ran.isEmpty());
    // A configuration update must respect the master switch just as the launch does.
    fnd::NotificationCenter::defaultCenter().post("UCMUpdateSuccessNotification");
    EXPECT_TRUE(ran.isEmpty());
    // The descriptor was restored although nothing ran, so switching back on needs no new
    // download.
    EXPECT_EQ(manager->patchConfiger()->version, "3");

    // The same build keeps it.
    hotpatchtest::useRemoteConfiguration(userSetOn(descriptor));
    manager = makeManager();
    manager->applicationDidFinishLaunchingWithOptions(nullptr, {});
    EXPECT_EQ(ran, QStringList{"user/fix_20240501/first.lua"});

    // Another build forgets it, whatever the remote configuration says.
    for (const QVariant &kept : {QVariant("319"), QVariant()}) {
        // Installed afresh on each pass, because the launch of the pass before emptied the set.
        // Its stamp went back to "0", so 20240501 counts as newer again.
        install("super", "patchtest.kept", package);
        // The second pass has an invalid value and stands for a device where no build was ever
        // stored, which must be treated like a different build.
        if (kept.isValid())
            fnd::UserDefaults::standard().setObject(kept, "HotPatchVersion");
        else
            fnd::UserDefaults::standard().removeObjectForKey("HotPatchVersion");
        ran.clear();
        manager = makeManager();
        manager->applicationDidFinishLaunchingWithOptions(nullptr, {});
        EXPECT_TRUE(ran.isEmpty()) << kept.toString().toStdString();
        // "0" is the state of an empty set, below any real stamp, so a later package can be
        // installed again.
        EXPECT_EQ(manager->patchConfiger()->version, "0");
        EXPECT_EQ(manager->patchConfiger()->updateTime, "0");
        EXPECT_EQ(manager->patchConfigerSuper()->version, "0");
        EXPECT_FALSE(QFileInfo::exists(patchRoot() + "/user/fix_20240501"));
        EXPECT_FALSE(QFileInfo::exists(patchRoot() + "/super/fix_20240501"));
        // The launch stores its own build after clearing. Otherwise the next launch would throw
        // away newly installed patches too.
        EXPECT_EQ(fnd::UserDefaults::standard().stringForKey("HotPatchVersion"), KXDevice::appBuild());
    }
}

// Uses the package the development server itself offers instead of one built by the fixture, and
// so checks that the server's signing key and script cipher fit the settings in the bundle.
TEST_F(KXHotPatchManagerTest, TheServersDevelopmentPackageVerifiesAgainstTheBundlesKey)
{
    testsupport::DevServer &server = testsupport::DevServer::shared();
    // Asks for the remote configuration over the network interface, so the descriptor is the one a
    // running app would receive.
    const QJsonObject reply =
        QJsonDocument::fromJson(server.post("/api/ucm.compareversion", "api=ucm.compareversion")).object();
    const QJsonObject config = reply["data"].toObject()["config"].toObject();
    const QString descriptorText = config["f_ios_patch_configer"].toString();
    // The later steps all depend on this descriptor, so the test stops here if the server offers
    // none.
    ASSERT_FALSE(descriptorText.isEmpty()) << "the remote configuration names the development package";
    const auto descriptor = KXHotPatchConfiger::createWithJSONText(descriptorText);
    ASSERT_TRUE(descriptor);
    EXPECT_TRUE(descriptor->patchUrl.startsWith(server.baseUrl() + "/files/patch/"));

    manager = makeManager(QByteArray("")); // the public key of the system configuration
    ASSERT_TRUE(manager->downloadPatchWithConfiger(descriptor, "user"));
    ASSERT_EQ(waitForOutcome(), Outcome::Installed);
    // The system version is 12.4 from SetUp, which keeps the scoped script out.
    ASSERT_EQ(ran.size(), 1) << "one of its two scripts is for systems 9 and 10";

    // Its scripts are encrypted with the bundle's script cipher.
    const auto key = fnd::crypto::fromHex(KXAppEngine::stringForSystemKey("ScriptCipherKey"));
    const auto iv = fnd::crypto::fromHex(KXAppEngine::stringForSystemKey("ScriptCipherIV"));
    // Both settings are hex text, and decoding yields nothing if either is malformed.
    ASSERT_TRUE(key && iv);
    // The installed file is Base64 text around the encrypted bytes, so it is decoded before it is
    // decrypted. Installing leaves the scripts encrypted on disk.
    const auto encrypted = fnd::crypto::base64Decode(hotpatchtest::readAll(patchRoot() + "/" + ran.first()));
    ASSERT_TRUE(encrypted);
    const auto plain = fnd::crypto::decrypt(fnd::crypto::Cipher::Aes256, fnd::crypto::Mode::Cbc, *key, *encrypted, *iv);
    ASSERT_TRUE(plain);
    // Two hyphens open a comment in Lua. Finding them at the start shows that the key and the IV
    // fit, since a wrong pair would give an error or noise.
    EXPECT_TRUE(plain->startsWith("-- ")) << plain->toStdString();

    // The same package under a key the bundle does not hold is refused.
    KXHotPatchManager::clearPatchs();
    // The sets were cleared first for a reason: with the package still installed, its equal stamp
    // would already lead to Rejected, and the wrong key would not be what was tested.
    manager = makeManager(fnd::crypto::generateEd25519KeyPair().publicKey);
    ASSERT_TRUE(manager->downloadPatchWithConfiger(descriptor, "user"));
    EXPECT_EQ(waitForOutcome(), Outcome::Rejected);
}

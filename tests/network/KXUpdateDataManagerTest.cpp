#include "network/KXUpdateDataManager.h"

#include "UpdateFixture.h"

#include "network/KBaseContent+Strategy.h"

#include "ui/controls/Button.h"
#include "ui/overlays/PopUpProgressView.h"
#include "ui/testing/TouchInput.h"
#include "ui/testing/ViewFinder.h"

#include "core/QStringPrinter.h"

#include "foundation/Bundle.h"

#include <QFile>
#include <QFileInfo>

using namespace nwtest;
using namespace packtest;
using testsupport::DevServer;

// One row of the pack's hero table, and the table.
class PackHero : public KBaseContent {
public:
    QString id, name;
    KX_RECORD(PackHero, KBaseContent, id, name)
};

class PackHeroTable : public KBaseContent {
public:
    KXArrayOf<PackHero> data;
    KX_RECORD(PackHeroTable, KBaseContent, data)
};

namespace {

const QString kHeroTable = QStringLiteral("tblhero/total/total.json");

QStringList heroNames()
{
    QStringList names;
    for (const auto &hero : KBaseContentStrategy::initWithViewDataFileName<PackHeroTable>(kHeroTable)->data.records())
        names << hero->name;
    return names;
}

QString bundlePack() { return fnd::Bundle::resource("guide"); }
QString updateFolder() { return QFileInfo(KXDataPackInstaller::packFolder()).absolutePath(); }

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

// A downloaded pack folder made by hand.
void writeDownloadedPack(const QByteArray &versionJson)
{
    const QString pack = KXDataPackInstaller::packFolder();
    QDir().mkpath(pack + "/guide");
    writeFile(pack + "/version.json", versionJson);
}

class KXUpdateDataManagerTest : public UpdateFixture {};

TEST_F(KXUpdateDataManagerTest, TheBundlesPackIsUsedWhileNoNewerOneIsInPlace)
{
    EXPECT_FALSE(KXUpdateDataManager::useDownloadedPack());
    EXPECT_EQ(KXUpdateDataManager::versionString(), "12");
    EXPECT_EQ(KXUpdateDataManager::xmlDocPath(), bundlePack());
    EXPECT_EQ(KXUpdateDataManager::viewTempPath(), fnd::Bundle::resource("viewTempletConfig.json"));
    EXPECT_EQ(KXUpdateDataManager::searchConfigPath(), fnd::Bundle::resource("searchConfig.json"));
    EXPECT_EQ(KXUpdateDataManager::bindTempPath(), bundlePack() + "/gameUserInfoBindConfig.json");
    EXPECT_EQ(KXUpdateDataManager::getUserGameBindPath("tblbindserver"), bundlePack() + "/tblbindserver/total/total.json");
    for (const QString &path : {KXUpdateDataManager::viewTempPath(), KXUpdateDataManager::searchConfigPath(),
                                KXUpdateDataManager::bindTempPath(), KXUpdateDataManager::getUserGameBindPath("tblbindserver")})
        EXPECT_TRUE(QFileInfo(path).isFile()) << path.toStdString();
    EXPECT_EQ(heroNames().size(), 12);

    // A downloaded pack no newer than the bundle's is ignored.
    writeDownloadedPack("\"packdata_version\": 12,");
    KXUpdateDataManager::updateLocalData();
    EXPECT_FALSE(KXUpdateDataManager::useDownloadedPack());
    EXPECT_EQ(KXUpdateDataManager::xmlDocPath(), bundlePack());
}

TEST_F(KXUpdateDataManagerTest, VersionTextsAreReadUpToTheNextComma)
{
    struct Case {
        const char *desc;
        std::optional<QByteArray> file;
        QString version;
    } cases[] = {
        {"the written line", QByteArray("\"packdata_version\": 13,"), "13"},
        {"a JSON object", QByteArray("{\n \"packdata_version\": 12,\n \"game\": \"krov\"\n}"), "12"},
        {"blanks inside", QByteArray("{\"packdata_version\":  1 . 5 ,\"x\":1}"), "1.5"},
        {"tabs, line ends and Unicode blanks inside",
         QByteArray("\"packdata_version\": \t1\r\n.\xC2\xA0" "5\xE2\x80\xA8\xE3\x80\x80,"), "1.5"},
        {"the last member", QByteArray("{\"packdata_version\": 13}"), "13}"},
        {"no value", QByteArray("\"packdata_version\": ,"), ""},
        {"no key", QByteArray("{\"version\": 13,}"), ""},
        {"the key without its blank", QByteArray("{\"packdata_version\":13,}"), ""},
        {"no file", std::nullopt, ""},
    };
    for (const Case &c : cases) {
        const QString folder = m_sandbox.root() + "/versions";
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        if (c.file)
            writeFile(folder + "/version.json", *c.file);
        EXPECT_EQ(KXUpdateDataManager::downloadVersonString(folder), c.version) << c.desc;
    }
}

TEST_F(KXUpdateDataManagerTest, TheDownloadedPackIsUsedOnlyWhenItsNumberIsHigher)
{
    struct Case {
        const char *bundled;
        const char *downloaded; // null: no pack folder
        bool useDownloaded;
    } cases[] = {
        {"12", "13", true},   {"12", "12", false},   {"12", "11.5", false}, {"12", nullptr, false},
        {"1.9", "1.10", false}, {"1.9", "1.91", true}, {"abc", "0.1", true}, {"2", "beta3", false},
    };
    const QString previousBundle = fnd::Bundle::path();
    for (const Case &c : cases) {
        testsupport::TempSandbox sandbox;
        const QString bundle = sandbox.root() + "/bundle";
        writeFile(bundle + "/guide/version.json", QByteArray("{\"packdata_version\": ") + c.bundled + ",}");
        fnd::Bundle::setPath(bundle);
        if (c.downloaded)
            writeDownloadedPack(QByteArray("\"packdata_version\": ") + c.downloaded + ",");
        KXUpdateDataManager::updateLocalData();
        EXPECT_EQ(KXUpdateDataManager::useDownloadedPack(), c.useDownloaded)
            << c.bundled << " vs " << (c.downloaded ? c.downloaded : "none");
        fnd::Bundle::setPath(previousBundle);
    }
    KXUpdateDataManager::updateLocalData();
}

TEST_F(KXUpdateDataManagerTest, WithTheDownloadedPackInUseBindingFilesComeFromItOnlyWhenNotEmpty)
{
    const QString pack = KXDataPackInstaller::packFolder();
    writeDownloadedPack("\"packdata_version\": 13,");
    writeFile(pack + "/config/gameUserInfoBindConfig.json", "");
    writeFile(pack + "/tblbindarea/total/total.json", "{\"data\": []}");
    writeFile(pack + "/tblbindserver/total/total.json", "");
    KXUpdateDataManager::updateLocalData();
    ASSERT_TRUE(KXUpdateDataManager::useDownloadedPack());

    EXPECT_EQ(KXUpdateDataManager::versionString(), "13");
    EXPECT_EQ(KXUpdateDataManager::xmlDocPath(), pack + "/guide");
    EXPECT_EQ(KXUpdateDataManager::viewTempPath(), pack + "/config/viewTempletConfig.json");
    EXPECT_EQ(KXUpdateDataManager::searchConfigPath(), fnd::Bundle::resource("searchConfig.json"));
    EXPECT_EQ(KXUpdateDataManager::bindTempPath(), bundlePack() + "/gameUserInfoBindConfig.json") << "empty download";
    EXPECT_EQ(KXUpdateDataManager::getUserGameBindPath("tblbindarea"), pack + "/tblbindarea/total/total.json");
    EXPECT_EQ(KXUpdateDataManager::getUserGameBindPath("tblbindserver"), bundlePack() + "/tblbindserver/total/total.json");
    EXPECT_EQ(KXUpdateDataManager::getUserGameBindPath("tblmissing"), bundlePack() + "/tblmissing/total/total.json");

    writeFile(pack + "/config/gameUserInfoBindConfig.json", "{\"data\": []}");
    EXPECT_EQ(KXUpdateDataManager::bindTempPath(), pack + "/config/gameUserInfoBindConfig.json");

    for (const char *code : {"..", ".", "../../Library", "a/b", "a\\b"})
        EXPECT_TRUE(KXUpdateDataManager::getUserGameBindPath(code).isNull()) << code;
}

TEST_F(KXUpdateDataManagerTest, AConfirmedOfferDownloadsWithABarThenSwitchesAndAnnouncesOnTheMainThread)
{
    PackAnnouncements announced;
    QString toastWhileUnpacking;
    KXDataPackInstaller::setStepHook([&](KXDataPackInstaller::Step step) {
        if (step == KXDataPackInstaller::Step::StagingCreated)
            toastWhileUnpacking = ui::Toast::status();
        return true;
    });
    offer(QJsonObject{{"version", 13}, {"ossUrl", archiveAddress(kGoodArchive)}, {"pushWay", 1},
                      {"forceUpdate", false}, {"notification", "新增英雄"}});
    check();
    EXPECT_EQ(field(requestsFor(KXUpdateDataManager::CheckAction).last(), "params[databagVersion]"), "12");

    ui::AlertView *alert = openAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(manager().alertViewIsShow());
    EXPECT_EQ(alert->title(), "有新的数据，是否现在更新");
    EXPECT_EQ(alert->message(), "新增英雄，也可以在设置中选择关于Voxabo更新数据哦");
    ASSERT_EQ(alert->numberOfButtons(), 2);
    EXPECT_EQ(alert->buttonTitle(alert->cancelButtonIndex()), "稍后提醒");
    EXPECT_EQ(archiveRequests(), 0) << "nothing is fetched before the answer";

    ui::test::tap(alert->button(alert->firstOtherButtonIndex()));
    EXPECT_FALSE(manager().alertViewIsShow());
    ui::PopUpProgressView *bar = manager().progressView();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->frame().size, ui::Size(280, 100));
    EXPECT_EQ(bar->center(), window->bounds().center());
    EXPECT_TRUE(bar->isPopUpViewVisible());
    EXPECT_EQ(bar->popUpViewColors().size(), 3);
    ASSERT_NE(bar->superview(), nullptr);
    EXPECT_EQ(bar->superview()->superview(), window) << "the dimmed cover lies on the application window";
    EXPECT_EQ(bar->superview()->frame(), window->bounds());

    ASSERT_TRUE(QTest::qWaitFor([&] { return announced.count > 0; }, 10000));
    waitUntilIdle();
    EXPECT_EQ(manager().progressView(), nullptr);
    EXPECT_EQ(toastWhileUnpacking, "解压中...");
    EXPECT_EQ(ui::Toast::status(), "解压完成");
    EXPECT_EQ(announced.count, 1);
    EXPECT_EQ(announced.object, QVariant(QStringLiteral("1")));
    EXPECT_TRUE(announced.onMainThread);
    EXPECT_EQ(announced.versionSeen, "13") << "observers already read the new pack";

    EXPECT_TRUE(KXUpdateDataManager::useDownloadedPack());
    EXPECT_EQ(heroNames().size(), 13);
    EXPECT_TRUE(heroNames().contains("霜翼·塞琳"));
    EXPECT_EQ(readAll(KXDataPackInstaller::packFolder() + "/version.json"), "\"packdata_version\": 13,");
    EXPECT_TRUE(QFileInfo::exists(KXDataPackInstaller::archivePath()));
    EXPECT_EQ(archiveRequests(), 1);

    check();
    EXPECT_EQ(field(requestsFor(KXUpdateDataManager::CheckAction).last(), "params[databagVersion]"), "13");
}

TEST_F(KXUpdateDataManagerTest, ASilentOfferInstallsWithoutQuestionBarOrUnpackingToast)
{
    PackAnnouncements announced;
    QString toastWhileUnpacking = "unset";
    // Read inside the install: on a quick loopback server the whole silent
    // install can be over by the time check() hands back.
    bool busyWhileUnpacking = false;
    KXDataPackInstaller::setStepHook([&](KXDataPackInstaller::Step step) {
        if (step == KXDataPackInstaller::Step::StagingCreated) {
            toastWhileUnpacking = ui::Toast::status();
            busyWhileUnpacking = manager().isBusy();
        }
        return true;
    });
    setRemote({{"f_verify_update", "0"}}); // the switch only guards the question
    offer(silentOffer(kGoodArchive, 13));
    check();
    EXPECT_EQ(openAlert(), nullptr);
    EXPECT_EQ(manager().progressView(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return announced.count > 0; }, 10000));
    waitUntilIdle();
    EXPECT_TRUE(busyWhileUnpacking);
    EXPECT_NE(toastWhileUnpacking, "解压中...");
    EXPECT_EQ(ui::Toast::status(), "解压完成");
    EXPECT_EQ(KXUpdateDataManager::versionString(), "13");
    EXPECT_EQ(heroNames().size(), 13);
}

TEST_F(KXUpdateDataManagerTest, TheQuestionOffersLaterUnlessForcedAndLaterDropsTheOffer)
{
    struct Case {
        const char *desc;
        QJsonValue forceUpdate;
        int buttons;
    } cases[] = {
        {"not forced", false, 2},
        {"forced", true, 1},
        {"forced as text", "true", 1},
        {"no flag", QJsonValue::Undefined, 2},
    };
    for (const Case &c : cases) {
        QJsonObject pkg{{"version", 13}, {"ossUrl", archiveAddress(kGoodArchive)}, {"pushWay", 1}};
        if (!c.forceUpdate.isUndefined())
            pkg.insert("forceUpdate", c.forceUpdate);
        offer(pkg);
        check();
        ui::AlertView *alert = openAlert();
        ASSERT_NE(alert, nullptr) << c.desc;
        ASSERT_EQ(alert->numberOfButtons(), c.buttons) << c.desc;
        EXPECT_EQ(alert->buttonTitle(alert->numberOfButtons() - 1), "确定") << c.desc;
        if (c.buttons == 1) {
            EXPECT_EQ(alert->cancelButtonIndex(), -1) << c.desc;
            manager().reset();
            continue;
        }
        EXPECT_FALSE(manager().updateDic().isEmpty()) << c.desc;
        ui::test::tap(alert->button(alert->cancelButtonIndex()));
        EXPECT_FALSE(manager().alertViewIsShow()) << c.desc;
        EXPECT_TRUE(manager().updateDic().isEmpty()) << c.desc;
        EXPECT_EQ(manager().progressView(), nullptr) << c.desc;
    }
    QTest::qWait(50);
    EXPECT_EQ(archiveRequests(), 0);
    EXPECT_FALSE(KXUpdateDataManager::useDownloadedPack());
}

TEST_F(KXUpdateDataManagerTest, NoCheckIsSentWhileTheQuestionIsOpenOrACheckRuns)
{
    offer(QJsonObject{{"version", 13}, {"ossUrl", archiveAddress(kGoodArchive)}, {"pushWay", 1}});
    DevServer::shared().setDelay(KXUpdateDataManager::CheckAction, 200);
    manager().checkDataUpdate();
    const int handle = manager().checkUpdateHandl();
    EXPECT_NE(handle, -1);
    manager().checkDataUpdate();
    EXPECT_EQ(manager().checkUpdateHandl(), handle);
    ASSERT_TRUE(QTest::qWaitFor([] { return openAlert() != nullptr; }, 10000));
    manager().checkDataUpdate();
    manager().checkDataUpdate();
    QTest::qWait(300);
    EXPECT_EQ(requestsFor(KXUpdateDataManager::CheckAction).size(), 1);
    EXPECT_EQ(manager().checkUpdateHandl(), -1);
}

TEST_F(KXUpdateDataManagerTest, RepliesAndOffersThatStartNothing)
{
    const QString good = archiveAddress(kGoodArchive);
    struct Case {
        const char *desc;
        QByteArray reply;
        bool verifySwitch;
    } cases[] = {
        {"the question switched off", R"({"code":200,"data":{"dataPkg":{"version":13,"pushWay":1,"ossUrl":")" + good.toUtf8() + R"("}}})", false},
        {"no archive", R"({"code":200,"data":{"dataPkg":{"version":13,"pushWay":2}}})", true},
        {"an empty archive address", R"({"code":200,"data":{"dataPkg":{"version":13,"pushWay":2,"ossUrl":""}}})", true},
        {"an address that is no text", R"({"code":200,"data":{"dataPkg":{"version":13,"pushWay":2,"ossUrl":7}}})", true},
        {"a local file", R"({"code":200,"data":{"dataPkg":{"version":13,"pushWay":2,"ossUrl":"file:///etc/passwd"}}})", true},
        {"a script", R"j({"code":200,"data":{"dataPkg":{"version":13,"pushWay":1,"ossUrl":"javascript:alert(1)"}}})j", true},
        {"another scheme", R"({"code":200,"data":{"dataPkg":{"version":13,"pushWay":2,"ossUrl":"ftp://127.0.0.1/guide.zip"}}})", true},
        {"no offer", R"({"code":200,"data":{"version":13}})", true},
        {"empty data", R"({"code":200,"data":{}})", true},
        {"data that is a list", R"({"code":200,"data":[{"dataPkg":{}}]})", true},
        {"an offer that is text", R"({"code":200,"data":{"dataPkg":"13"}})", true},
        {"a business failure", R"({"code":801,"message":"busy","data":{"dataPkg":{"pushWay":2,"ossUrl":")" + good.toUtf8() + R"("}}})", true},
        {"not JSON", "<html>500</html>", true},
    };
    for (const Case &c : cases) {
        setRemote({{"f_verify_update", c.verifySwitch ? "1" : "0"}});
        setEnvelopeReply(KXUpdateDataManager::CheckAction, c.reply);
        check();
        EXPECT_EQ(manager().checkUpdateHandl(), -1) << c.desc;
        EXPECT_EQ(openAlert(), nullptr) << c.desc;
        EXPECT_FALSE(manager().isBusy()) << c.desc;
    }
    QTest::qWait(50);
    EXPECT_EQ(archiveRequests(), 0);
    EXPECT_FALSE(KXUpdateDataManager::useDownloadedPack());
}

TEST_F(KXUpdateDataManagerTest, AFailedDownloadRemovesTheBarAndKeepsTheOffer)
{
    PackAnnouncements announced;
    offer(QJsonObject{{"version", 13}, {"ossUrl", archiveAddress("missing.zip")}, {"pushWay", 1}});
    check();
    ASSERT_NE(openAlert(), nullptr);
    ui::test::tap(openAlert()->button(openAlert()->firstOtherButtonIndex()));
    ASSERT_NE(manager().progressView(), nullptr);
    waitUntilIdle();
    EXPECT_EQ(manager().progressView(), nullptr);
    EXPECT_TRUE(ui::test::findViewsOfType<ui::PopUpProgressView>(window).empty());
    EXPECT_EQ(manager().updateDic().value("version").toInt(), 13) << "the next check asks again";
    EXPECT_EQ(announced.count, 0);
    EXPECT_FALSE(KXUpdateDataManager::useDownloadedPack());
    EXPECT_EQ(archiveRequests(), 1);
}

TEST_F(KXUpdateDataManagerTest, ABadArchiveKeepsTheGoodDownloadedPack)
{
    offer(silentOffer(kGoodArchive, 13));
    check();
    waitUntilIdle();
    ASSERT_EQ(KXUpdateDataManager::versionString(), "13");
    const QStringList whole = filesUnder(KXDataPackInstaller::packFolder());

    for (const char *archive : {"damaged.zip", "escaping.zip", "noguide.zip"}) {
        PackAnnouncements announced;
        ui::Toast::showInfo("before");
        offer(silentOffer(archive, 14));
        check();
        waitUntilIdle();
        EXPECT_EQ(announced.count, 0) << archive;
        EXPECT_EQ(ui::Toast::status(), "before") << archive << ": a failure is not shown as done";
        EXPECT_EQ(KXUpdateDataManager::versionString(), "13") << archive;
        EXPECT_EQ(filesUnder(KXDataPackInstaller::packFolder()), whole) << archive;
        EXPECT_EQ(heroNames().size(), 13) << archive;
        EXPECT_FALSE(QFileInfo::exists(updateFolder() + "/escaped.json")) << archive;
    }
}

TEST_F(KXUpdateDataManagerTest, ABadArchiveWithoutADownloadedPackLeavesTheBundlesInUse)
{
    PackAnnouncements announced;
    offer(silentOffer("damaged.zip", 13));
    check();
    waitUntilIdle();
    EXPECT_EQ(announced.count, 0);
    EXPECT_FALSE(QFileInfo::exists(KXDataPackInstaller::packFolder()));
    EXPECT_FALSE(KXUpdateDataManager::useDownloadedPack());
    EXPECT_EQ(heroNames().size(), 12);
}

TEST_F(KXUpdateDataManagerTest, AnOfferWithoutVersionInstallsAPackThatCountsAsZero)
{
    PackAnnouncements announced;
    offer(QJsonObject{{"ossUrl", archiveAddress(kGoodArchive)}, {"pushWay", 2}});
    check();
    ASSERT_TRUE(QTest::qWaitFor([&] { return announced.count > 0; }, 10000));
    EXPECT_EQ(readAll(KXDataPackInstaller::packFolder() + "/version.json"), "\"packdata_version\": ,");
    EXPECT_FALSE(KXUpdateDataManager::useDownloadedPack());
    EXPECT_EQ(KXUpdateDataManager::versionString(), "12");
}

TEST_F(KXUpdateDataManagerTest, OneDownloadAtATimeAndItInstallsTheVersionItWasOfferedWith)
{
    // The archive answered slowly by an action, so later offers meet the download.
    setRawReply("guide.slowzip", 200, archiveBytes(kGoodArchive), "application/zip");
    const QString slow = DevServer::shared().baseUrl() + "/api/guide.slowzip?__delay_ms=600";
    const int fetchedByTheTest = archiveRequests();
    PackAnnouncements announced;
    offer(QJsonObject{{"version", 13}, {"ossUrl", slow}, {"pushWay", 2}});
    check();
    ASSERT_TRUE(manager().isBusy());

    offer(silentOffer(kGoodArchive, 99));
    check();
    EXPECT_EQ(manager().version(), "\"packdata_version\": 99,");
    offer(QJsonObject{{"version", 98}, {"ossUrl", archiveAddress(kGoodArchive)}, {"pushWay", 1}});
    check();
    ASSERT_NE(openAlert(), nullptr) << "a question may come up meanwhile";
    ui::test::tap(openAlert()->button(openAlert()->firstOtherButtonIndex()));
    EXPECT_EQ(manager().progressView(), nullptr) << "but confirming it starts nothing";
    EXPECT_FALSE(manager().updateDic().isEmpty());
    manager().doDataUpdateRequest();

    ASSERT_TRUE(QTest::qWaitFor([&] { return announced.count > 0; }, 10000));
    waitUntilIdle();
    EXPECT_EQ(archiveRequests() - fetchedByTheTest, 1);
    EXPECT_EQ(KXUpdateDataManager::versionString(), "13");
    EXPECT_EQ(announced.count, 1);

    // Once it has finished, the next offer downloads again.
    offer(silentOffer(kGoodArchive, 14));
    check();
    waitUntilIdle();
    EXPECT_TRUE(QTest::qWaitFor([&] { return announced.count > 1; }, 10000));
    EXPECT_EQ(archiveRequests() - fetchedByTheTest, 2);
    EXPECT_EQ(KXUpdateDataManager::versionString(), "14");
}

TEST_F(KXUpdateDataManagerTest, CancellingFreesThePendingCheck)
{
    offer(silentOffer(kGoodArchive, 13));
    DevServer::shared().setDelay(KXUpdateDataManager::CheckAction, 300);
    manager().checkDataUpdate();
    ASSERT_NE(manager().checkUpdateHandl(), -1);
    KXUpdateDataManager::cancelUpdate();
    EXPECT_EQ(manager().checkUpdateHandl(), -1);
    EXPECT_EQ(manager().doUpdateHandl(), -1);
    QTest::qWait(500);
    EXPECT_FALSE(manager().isBusy()) << "the cancelled check's offer is never seen";
    EXPECT_EQ(archiveRequests(), 0);
}

TEST_F(KXUpdateDataManagerTest, PackFilesReadIntoRecordsOnlyWhenTheyHoldADictionary)
{
    auto table = KBaseContentStrategy::initWithViewDataFileName<PackHeroTable>(kHeroTable);
    EXPECT_EQ(table->data.size(), 12);

    writeDownloadedPack("\"packdata_version\": 13,");
    writeFile(KXDataPackInstaller::packFolder() + "/guide/list.json", "[{\"id\": \"1\"}]");
    writeFile(KXDataPackInstaller::packFolder() + "/guide/number.json", "12");
    writeFile(KXDataPackInstaller::packFolder() + "/guide/broken.json", "{\"data\": [");
    writeFile(KXDataPackInstaller::packFolder() + "/guide/one.json", "{\"data\": [{\"id\": \"7\", \"name\": \"x\"}]}");
    KXUpdateDataManager::updateLocalData();
    for (const char *name : {"list.json", "number.json", "broken.json", "missing.json", "tblhero/total/total.json"}) {
        auto unread = KBaseContentStrategy::initWithViewDataFileName<PackHeroTable>(name);
        EXPECT_TRUE(unread->data.isNull()) << name;
    }
    auto one = KBaseContentStrategy::initWithViewDataFileName<PackHeroTable>("one.json");
    ASSERT_EQ(one->data.size(), 1);
    EXPECT_EQ(one->data.recordAt(0)->id, "7");
}

} // namespace

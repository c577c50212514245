// The video-parser script's launch and update against the development
// server: which script runs, which offers are taken, and what an installed
// package leaves in the Lua folder.
#include "video/KXVideoParserManager.h"

#include "VideoParserFixture.h"

#include "video/KXRequestManager+Video.h"
#include "video/VideoLuaParserData.h"

#include "core/KXAppEngine.h"
#include "network/KXRequestManager.h"
#include "network/KXRequestObject.h"

#include "../core/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

using videoparsertest::scriptNamed;
using videoparsertest::zipOf;
using Outcome = KXVideoParserManager::UpdateOutcome;

// Adds the two starting points the tests need to the shared fixture: a launch of the current
// manager, and a return to the state before a first launch.
class KXVideoParserManagerTest : public videoparsertest::VideoParserFixture {
protected:
    void launch() { manager->applicationDidFinishLaunchingWithOptions(nullptr, {}); }
    // A first launch of the bundle with that configured version: no Lua folder yet.
    void startFresh(const QString &configuredVersion)
    {
        // The server is reset first so that requests and replies from an earlier round are gone.
        // Removing the Lua folder takes the installed scripts with it, and the next launch then
        // copies the bundle's script again. No launch happens here; callers do that when they need
        // it.
        testsupport::DevServer::shared().reset();
        QDir(luaFolder()).removeRecursively();
        useBundle(configuredVersion, scriptNamed("bundled"));
    }
};

} // namespace

// Two launches with a different script on either side: the first has no installed copy and takes
// the bundle's, the second finds one and leaves the newer bundle alone.
TEST_F(KXVideoParserManagerTest, TheFirstLaunchRunsTheBundlesScriptAndLaterOnesTheInstalledCopy)
{
    launch();
    EXPECT_EQ(answerOf("video_parser_version"), "bundled");
    EXPECT_EQ(videoparsertest::readAll(installed("main.lua")), scriptNamed("bundled")) << "the facade copied the bundle";

    // An application update brings a newer bundled script; the copy the
    // server installed stays in use.
    QFile copy(installed("main.lua"));
    // The installed copy gets a script that matches neither bundle, so the answer after the second
    // launch shows which of the three ran. The file is closed before that launch so that its
    // content is on disk.
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly | QIODevice::Truncate));
    copy.write(scriptNamed("installed"));
    copy.close();
    useBundle("1", scriptNamed("newer bundled"));
    launch();
    EXPECT_EQ(answerOf("video_parser_version"), "installed");
}

// Follows one update from offer to use: the files it writes, the files it leaves, the stored
// record, the next parse, and the version sent with later requests.
TEST_F(KXVideoParserManagerTest, ANewerSignedPackageReplacesItsScriptsAndTakesEffectAtOnce)
{
    launch();
    // An empty file that the package does not contain. The temporary QFile closes it at the end of
    // the next statement.
    const QString stale = installed("stale.lua");
    QFile(stale).open(QIODevice::WriteOnly);
    const QByteArray helper = "helper_loaded = true\n";
    // Two entries are to be installed, the scripts directly in video_parser. The others differ in
    // one point each, such as a .txt ending, a deeper folder or another top folder, so a rule that
    // is too loose shows up as a file in the loop below.
    const QByteArray zip = zipOf({
        {"video_parser/main.lua", scriptNamed("two")},
        {"video_parser/helper.lua", helper},
        {"video_parser/notes.txt", "not a script"},
        {"video_parser/deeper/inner.lua", "inner = true"},
        {"LuaResource/outside.lua", "outside = true"},
        {"VIDEO_LUA_UPDATE_DATA", "not an archive"},
    });
    // The offer is kept because the stored record is compared with its digest and signature
    // further down.
    const QJsonObject offer = publish("videoparser.package", zip, "2");
    offerOnCheck(offer);

    ASSERT_EQ(activate(), Outcome::Installed);
    EXPECT_EQ(videoparsertest::readAll(installed("main.lua")), scriptNamed("two"));
    EXPECT_EQ(videoparsertest::readAll(installed("helper.lua")), helper);
    EXPECT_TRUE(QFile::exists(stale)) << "files the package does not hold stay";
    for (const QString &absent : {"notes.txt", "inner.lua", "deeper", "outside.lua"})
        EXPECT_FALSE(QFile::exists(installed(absent))) << absent.toStdString();
    // Neither the archive nor the unpacked files may remain after an install, as the next update
    // uses the same two paths.
    EXPECT_FALSE(QFile::exists(KXVideoParserManager::downloadFilePath()));
    EXPECT_FALSE(QFile::exists(KXVideoParserManager::stagingPath()));

    // The record names the new version, with the offer's digest and signature.
    const QVariantMap record = luaMain::shareInstance().videoLuaUpdateDictionary();
    EXPECT_EQ(record.value("ver").toString(), "2");
    EXPECT_EQ(record.value("md5").toString(), offer.value("md5").toString());
    EXPECT_EQ(record.value("signature").toString(), offer.value("signature").toString());

    // The next parse_video answers from the new script.
    std::shared_ptr<VideoLuaParserData> answer;
    // The answer comes later, through the callback, so the test runs the event loop until it is
    // there or 5000 ms have passed. The ASSERT below tells the two endings apart.
    KXVideoParserManager::parseVideo("http://127.0.0.1/page", [&](const KXResponse &r) { answer = r.as<VideoLuaParserData>(); });
    ui::test::runUntil([&] { return answer != nullptr; }, 5000);
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->list.records().size(), 1u);
    EXPECT_EQ(answer->list.records().front()->sd_url, "two");

    // The version survives a restart and the video requests carry it.
    luaMain::resetSharedInstanceForTests();
    EXPECT_EQ(installedVersion(), "2");
    const testsupport::RequestOutcome fetched = testsupport::runStartedRequest([](KXSuccess s, KXFailure f) {
        return KXRequestManagerTemp::getVideoSourceItemID("3001", std::move(s), std::move(f));
    });
    const QList<QJsonObject> sent = testsupport::DevServer::shared().requestsFor("video.get");
    ASSERT_EQ(sent.size(), 1);
    // The same request carries "1" while the bundle's configured parser is in use, so "2" shows
    // that the installed version replaced it.
    EXPECT_EQ(sent.first().value("params").toObject().value("ver").toString(), "2");
}

// Every row starts from a fresh bundle, offers a package and expects the old script and version to
// be still in place afterwards. The rows differ in where the update stops: at the version, at the
// digest or signature, at the main script, or at the download.
TEST_F(KXVideoParserManagerTest, OffersThatAreNotNewerOrDoNotVerifyInstallNothing)
{
    // Signs the same bytes correctly but with a key the manager does not expect, so that row fails
    // on the key and not on a malformed signature.
    const fnd::crypto::Ed25519KeyPair otherKeys = fnd::crypto::generateEd25519KeyPair();
    const QByteArray good = zipOf({{"video_parser/main.lua", scriptNamed("offered")}});
    const struct {
        const char *desc;
        QString installedVer;
        QByteArray zip;
        QString offeredVer;
        // Changes the offer after it was published, or the server's reply, as in the failing
        // download. Rows that need no change leave it empty, and calling an empty std::function
        // throws, hence the test before the call.
        std::function<void(QJsonObject &)> alter;
        Outcome outcome;
        // Whether the package is fetched at all. The version and the update flag are judged from
        // the offer alone, so those rows expect no download; digest, signature and content need
        // the bytes first.
        bool downloads;
    } cases[] = {
        {"an equal version", "2", good, "2", {}, Outcome::NotNewer, false},
        {"an older version", "3", good, "2", {}, Outcome::NotNewer, false},
        {"update is not \"true\"", "1", good, "2", [](QJsonObject &o) { o["update"] = "1"; }, Outcome::NotNewer, false},
        {"the MD5 differs", "1", good, "2",
         [](QJsonObject &o) { o["md5"] = QString(32, u'0'); }, Outcome::Rejected, true},
        {"the MD5 in capitals", "1", good, "2",
         [](QJsonObject &o) { o["md5"] = o["md5"].toString().toUpper(); }, Outcome::Rejected, true},
        {"signed with another key", "1", good, "2",
         [&](QJsonObject &o) {
             // The signature covers the raw bytes of the archive and travels as Base64 text.
             o["signature"] = QString::fromLatin1(fnd::crypto::base64Encode(*fnd::crypto::signEd25519(otherKeys.privateKey, good)));
         },
         Outcome::Rejected, true},
        {"no signature", "1", good, "2", [](QJsonObject &o) { o.remove("signature"); }, Outcome::Rejected, true},
        {"main.lua outside video_parser", "1", zipOf({{"main.lua", scriptNamed("offered")}, {"video_parser/helper.lua", "x = 1"}}),
         "2", {}, Outcome::NoMainScript, true},
        {"main.lua that is not UTF-8", "1", zipOf({{"video_parser/main.lua", "\xff\xfe\xfd"}}), "2", {},
         Outcome::NoMainScript, true},
        {"a download that fails", "1", good, "2",
         [](QJsonObject &) { testsupport::DevServer::shared().setReply("videoparser.package", 500, "gone", "text/plain"); },
         Outcome::DownloadFailed, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        // The rows share one fixture, so without this a row would inherit the folder, version and
        // request log of the one before.
        startFresh(c.installedVer);
        manager->applicationDidFinishLaunchingWithOptions(nullptr, {});
        QJsonObject offer = publish("videoparser.package", c.zip, c.offeredVer);
        // Runs after publish() and before the offer is handed out. The failing download depends on
        // this order: its 500 reply replaces the package that publish() had put there.
        if (c.alter)
            c.alter(offer);
        offerOnCheck(offer);

        EXPECT_EQ(activate(), c.outcome);
        EXPECT_EQ(testsupport::DevServer::shared().requestsFor("videoparser.package").size(), c.downloads ? 1 : 0);
        // The configured version must still be reported: with "3" installed and "2" offered it
        // stays "3".
        EXPECT_EQ(installedVersion(), c.installedVer);
        EXPECT_EQ(videoparsertest::readAll(installed("main.lua")), scriptNamed("bundled"));
        // One package does hold a helper.lua inside video_parser. It must not be copied when the
        // main script is missing, so the refusal covers the whole package.
        EXPECT_FALSE(QFile::exists(installed("helper.lua")));
        EXPECT_EQ(answerOf("video_parser_version"), "bundled");
    }
}

// A version that is not a number must not block updates. Both texts count as 0, so the offered "1"
// is newer, as 1 > 0, and gets installed.
TEST_F(KXVideoParserManagerTest, AnEmptyOrNonNumericVersionCountsZero)
{
    for (const QString &ver : {QString(), QStringLiteral("beta")}) {
        SCOPED_TRACE(ver.toStdString());
        startFresh(ver);
        offerOnCheck(publish("videoparser.package", zipOf({{"video_parser/main.lua", scriptNamed("one")}}), "1"));
        EXPECT_EQ(activate(), Outcome::Installed);
        EXPECT_EQ(installedVersion(), "1");
        EXPECT_EQ(answerOf("video_parser_version"), "one");
    }
}

// A script that cannot be written leaves the old version recorded, so the
// next activation offers and installs the package again.
TEST_F(KXVideoParserManagerTest, AScriptThatCannotBeWrittenKeepsTheOldVersionForTheNextActivation)
{
    launch();
    // A folder with the script's name stands where the file should go, which makes writing that
    // file fail while the package itself is in order.
    ASSERT_TRUE(QDir().mkpath(installed("helper.lua")));
    offerOnCheck(publish("videoparser.package",
                         zipOf({{"video_parser/helper.lua", "helper = 2"}, {"video_parser/main.lua", scriptNamed("two")}}),
                         "2"));
    EXPECT_EQ(activate(), Outcome::CopyFailed);
    // The version is what the next check compares. Had it moved to "2" here, the same offer would
    // count as not newer and the missing helper would not be written.
    EXPECT_EQ(installedVersion(), "1");

    // With the obstacle gone, the second activation succeeds against the same offer; nothing is
    // published again in between.
    ASSERT_TRUE(QDir(installed("helper.lua")).removeRecursively());
    EXPECT_EQ(activate(), Outcome::Installed);
    EXPECT_EQ(installedVersion(), "2");
    EXPECT_EQ(videoparsertest::readAll(installed("helper.lua")), "helper = 2");
}

// The package the build packs and signs with the development key, offered by
// the development server's own "luaupdate" and checked with the bundle's key.
TEST_F(KXVideoParserManagerTest, TheDevelopmentServersPackageInstallsOnceUnderTheBundlesKey)
{
    manager = makeManager({}); // the key of the system configuration
    launch();
    EXPECT_EQ(activate(), Outcome::Installed);
    EXPECT_EQ(installedVersion(), "2");
    EXPECT_EQ(answerOf("video_parser_version"), "2");
    const QList<QJsonObject> checks = testsupport::DevServer::shared().requestsFor("luaupdate");
    // Counted before the second activation, which would add a check of its own. The ver sent is
    // the bundle's "1", read before the install raised it to "2".
    ASSERT_EQ(checks.size(), 1);
    EXPECT_EQ(checks.first().value("params").toObject().value("ver").toString(), "1");

    EXPECT_EQ(activate(), Outcome::NotNewer) << "version 2 is not offered again";

    // The game server's luaupdate offers nothing.
    QVariantMap envelope = KXRequestManager::makePostData(QVariantMap{{"ver", "0"}}, "luaupdate").value();
    const testsupport::RequestOutcome game = testsupport::runStartedRequest([&](KXSuccess s, KXFailure f) {
        return KXRequestObject::postWithURL(KXAppEngine::urlForApiType(KXApiTypeLua), envelope, std::move(s), std::move(f));
    });
    EXPECT_EQ(game.reply.value("data").toMap().value("update").toString(), "false");
}

// Two activations close together share one download file and one staging
// folder: the second is skipped while the first runs.
TEST_F(KXVideoParserManagerTest, AnActivationWhileAnUpdateRunsChecksNothing)
{
    launch();
    offerOnCheck(publish("videoparser.package", zipOf({{"video_parser/main.lua", scriptNamed("two")}}), "2"));
    // Both calls are made before the test waits, so the second arrives while the first is still
    // under way. The wait then ends when the manager reports that it is idle, or after 15000 ms.
    manager->updateVideoLua();
    manager->updateVideoLua();
    ui::test::runUntil([&] { return !manager->isUpdating(); }, 15000);
    // A single entry means the skipped call reports no outcome at all. The two request counts
    // below confirm that it neither checked nor downloaded.
    EXPECT_EQ(outcomes, std::vector<Outcome>{Outcome::Installed});
    EXPECT_EQ(testsupport::DevServer::shared().requestsFor("luaupdate").size(), 1);
    EXPECT_EQ(testsupport::DevServer::shared().requestsFor("videoparser.package").size(), 1);

    // The running state has been cleared, so this call does reach the version check. It finds "2"
    // installed and "2" offered.
    EXPECT_EQ(activate(), Outcome::NotNewer) << "the next activation checks again";
}

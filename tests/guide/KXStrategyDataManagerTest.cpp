// The template store over files of a bundle in a temporary folder: which
// template each lookup answers, how "guide/" leaves the local data paths,
// when a file is read (once per load; the search file once per process),
// and a newer pack from the development server taken in after a drop.
#include "guide/KXStrategyDataManager.h"

#include "network/KXDataPackInstaller.h"
#include "network/KXUpdateDataManager.h"

#include "core/QStringPrinter.h"

#include "foundation/Bundle.h"
#include "support/DevServer.h"
#include "support/TempSandbox.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

namespace {

using Store = KXStrategyDataManager;

// One template of a file: id, parentId, localDataPath and template name.
QByteArray storeTemplate(const QString &id, const QString &parentId, const QString &path = QString(),
                         const QString &name = QStringLiteral("AListViewFour"))
{
    // The four-argument arg() fills all places in one pass, so a "%2" inside a value is not
    // replaced again. Values go in unescaped: a quote or a backslash in one would break the JSON.
    return QStringLiteral(R"({"id": "%1", "parentId": "%2", "localDataPath": "%3", "viewTempletName": "%4"})")
        .arg(id, parentId, path, name)
        .toUtf8();
}

// Wraps the joined elements in the envelope whose "data" array the store reads. An empty list
// gives "data": [], which is valid JSON with no template.
QByteArray storeFile(const QList<QByteArray> &templates)
{
    // The separator depends on what is already joined: nothing before the first template, ", "
    // before the following ones. An element of zero bytes at the start would therefore add no
    // comma after it.
    QByteArray joined;
    for (const QByteArray &t : templates)
        joined += (joined.isEmpty() ? "" : ", ") + t;
    return R"({"code": 200, "data": [)" + joined + "]}";
}

// Each template of the list as "id:parentId:localDataPath:screen".
QStringList storeListed()
{
    // The last part is the stored screen class, not the name written in the file: "AListViewFour"
    // reads back as "VZDungeonsListVC". An empty path leaves two colons in a row, as in
    // "7:1::VZDungeonsListVC".
    QStringList listed;
    for (const Store::Template &t : Store::getViewTempletConfig())
        listed << t->id + ":" + t->parentId + ":" + t->localDataPath + ":" + t->viewTempletName;
    return listed;
}

// A missing template becomes the text "(none)", so a table of cases can expect it like any other
// answer and a failed lookup is printed instead of dereferenced.
QString storeId(const Store::Template &t) { return t ? t->id + ":" + t->viewTempletName : QStringLiteral("(none)"); }

// The store, the bundle path and the local data state are static and outlive a test. The fixture
// therefore points them at an empty folder of its own and puts them back afterwards, so that a
// test sees just the files it writes.
class KXStrategyDataManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Taken before the path is replaced. TearDown restores it, and the newer-pack test goes
        // back to it early to read the real bundle.
        m_previousBundle = fnd::Bundle::path();
        fnd::Bundle::setPath(m_bundle.path());
        // The local data follows the bundle path, so it is refreshed after the path has moved.
        // Were a downloaded pack in use, the template lookups would read the pack's file and not
        // the one written into the temporary folder, hence the assertion.
        KXUpdateDataManager::updateLocalData();
        ASSERT_FALSE(KXUpdateDataManager::useDownloadedPack());
        // Dropping the templates would not be enough here: the search table outlives
        // cleanViewTemp(), and a table read by an earlier test would answer in this one.
        Store::reset();
    }
    void TearDown() override
    {
        // Same order as in SetUp: path, local data, store. The reset comes last so that no table
        // read from the temporary folder is left once that folder is deleted with the fixture.
        fnd::Bundle::setPath(m_previousBundle);
        KXUpdateDataManager::updateLocalData();
        Store::reset();
    }

    // Replaces the whole file, and the closing QFile flushes it before the return, so a lookup
    // right after the call reads complete bytes. A failed assertion leaves this helper but not the
    // calling test.
    void writeBundle(const QString &name, const QByteArray &bytes) const
    {
        QFile file(m_bundle.path() + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    void writeTemplates(const QByteArray &bytes) const { writeBundle("viewTempletConfig.json", bytes); }
    void writeSearch(const QByteArray &bytes) const { writeBundle("searchConfig.json", bytes); }

    testsupport::TempSandbox m_sandbox;
    QTemporaryDir m_bundle;
    QString m_previousBundle;
};

TEST_F(KXStrategyDataManagerTest, LookupsFollowTheFileOrderAndTheKeysRules)
{
    // Each case is a whole file with the answers expected from it. In the first, id 7 stands
    // twice: the list keeps three entries, while the lookup of "7" gives the second one, whose
    // AGridViewFour maps to KXStrategyTable1. The malformed files expect the same as an empty one:
    // no list, no template, no first.
    const struct {
        const char *desc;
        QByteArray file;
        // Shows the path rule too: "config/guide/x.json" becomes "config/x.json", while
        // "strategy/guide.json" stays, as it holds "guide" but not "guide/".
        QStringList listed;
        QString lookupId;
        QString found;     // "id:screen" of the lookup, "(none)"
        // Decided by parentId "0" and not by position. With ids 1 and 3 both under "0" the answer
        // is 3, the later one; with no such parent it is "(none)", even though the list has
        // entries.
        QString first;     // of getfirstViewTempletConfig
    } cases[] = {
        {"a later duplicate id wins its key; the list keeps both",
         storeFile({storeTemplate("7", "1", "", "AListViewFour"), storeTemplate("8", "0"),
                    storeTemplate("7", "1", "", "AGridViewFour")}),
         {"7:1::VZDungeonsListVC", "8:0::VZDungeonsListVC", "7:1::KXStrategyTable1"}, "7", "7:KXStrategyTable1",
         "8:VZDungeonsListVC"},
        {"the last parentId \"0\" is the first template",
         storeFile({storeTemplate("1", "0"), storeTemplate("2", "1"), storeTemplate("3", "0", "", "AGridViewFour")}),
         {"1:0::VZDungeonsListVC", "2:1::VZDungeonsListVC", "3:0::KXStrategyTable1"}, "2", "2:VZDungeonsListVC",
         "3:KXStrategyTable1"},
        {"no parentId \"0\": no first template", storeFile({storeTemplate("1", "1"), storeTemplate("2", "")}),
         {"1:1::VZDungeonsListVC", "2:::VZDungeonsListVC"}, "9", "(none)", "(none)"},
        {"\"guide/\" goes at the start and in the middle; other paths stay",
         storeFile({storeTemplate("1", "0", "guide/strategy/factions.json"),
                    storeTemplate("2", "1", "config/guide/x.json"), storeTemplate("3", "1", "strategy/guide.json")}),
         {"1:0:strategy/factions.json:VZDungeonsListVC", "2:1:config/x.json:VZDungeonsListVC",
          "3:1:strategy/guide.json:VZDungeonsListVC"},
         "1", "1:VZDungeonsListVC", "1:VZDungeonsListVC"},
        {"an element that is no object is skipped",
         R"({"data": [7, "x", null, [1], )" + storeTemplate("4", "0") + "]}", {"4:0::VZDungeonsListVC"}, "4",
         "4:VZDungeonsListVC", "4:VZDungeonsListVC"},
        {"an empty data array", R"({"data": []})", {}, "1", "(none)", "(none)"},
        {"data that is no array", R"({"data": {"id": "1"}})", {}, "1", "(none)", "(none)"},
        {"a top level that is an array", "[" + storeTemplate("1", "0") + "]", {}, "1", "(none)", "(none)"},
        {"a fragment", R"("text")", {}, "1", "(none)", "(none)"},
        {"no JSON", "{\"data\": [", {}, "1", "(none)", "(none)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        // The file is written before the drop, because the first lookup after a drop reads it.
        // Without the drop the table of the previous case would go on answering.
        writeTemplates(c.file);
        Store::cleanViewTemp();
        // This lookup loads the table; the ones below answer from the same load, so the list and
        // the keys are compared for one reading of the file.
        EXPECT_EQ(storeListed(), c.listed);
        EXPECT_EQ(storeId(Store::getViewTempletConfigWithID(c.lookupId)), c.found);
        EXPECT_EQ(storeId(Store::getfirstViewTempletConfig()), c.first);
        // The reserved keys are no ids.
        EXPECT_EQ(Store::getViewTempletConfigWithID("first"), nullptr);
        EXPECT_EQ(Store::getViewTempletConfigWithID("dataArray"), nullptr);
    }
}

TEST_F(KXStrategyDataManagerTest, AFileIsReadOncePerLoadAndAgainOnlyAfterADrop)
{
    // Missing: an empty list and no template, also once the file appears.
    EXPECT_TRUE(Store::getViewTempletConfig().isEmpty());
    // Lookup by id, list and first template share one load, so the missing file counts as read for
    // all three of them.
    EXPECT_EQ(Store::getViewTempletConfigWithID("1"), nullptr);
    EXPECT_EQ(Store::getfirstViewTempletConfig(), nullptr);
    writeTemplates(storeFile({storeTemplate("1", "0")}));
    // A failed read is remembered like a successful one. The file is there by now, yet the lookup
    // stays empty until cleanViewTemp() asks for a new load.
    EXPECT_EQ(Store::getViewTempletConfigWithID("1"), nullptr) << "nothing is read before the drop";
    EXPECT_TRUE(Store::getViewTempletConfig().isEmpty());

    Store::cleanViewTemp();
    // Keeps a handle on the record of the first load. It is checked at the end, when the store
    // itself no longer has a template 1.
    const Store::Template held = Store::getViewTempletConfigWithID("1");
    ASSERT_NE(held, nullptr);

    // A changed file changes nothing until the next drop; a record handed out stays valid after it.
    writeTemplates(storeFile({storeTemplate("2", "0")}));
    // The file already names template 2, but the loaded table still answers 1.
    EXPECT_EQ(storeId(Store::getfirstViewTempletConfig()), "1:VZDungeonsListVC");
    Store::cleanViewTemp();
    EXPECT_EQ(storeId(Store::getfirstViewTempletConfig()), "2:VZDungeonsListVC");
    EXPECT_EQ(Store::getViewTempletConfigWithID("1"), nullptr);
    // The handle keeps its record alive after the table it came from is gone, so a screen can go
    // on using its template across a drop.
    EXPECT_EQ(held->id, "1");
}

TEST_F(KXStrategyDataManagerTest, TheSearchTableIsTheBundlesReadOncePerProcess)
{
    // A search entry and a template share a screen class when their names map to the same one.
    writeSearch(storeFile({storeTemplate("s1", "", "", "AListViewThree"), storeTemplate("s2", "", "", "AListViewOne"),
                           storeTemplate("s3", "", "", "AlbumListX")}));
    // Ids and names are chosen for the match cases below: template 1 shares its class with one
    // search entry, template 3 with two, and template 2 with none.
    writeTemplates(storeFile({storeTemplate("1", "0", "", "AListViewThreeWithSearch"),
                              storeTemplate("2", "1", "", "AGridViewFour"), storeTemplate("3", "1", "", "Album")}));
    // Loads the search table on request. The lookups would load it as well, so this call comes
    // first to show that asking again later does not read the file twice.
    Store::getSearchConfig();
    EXPECT_EQ(storeId(Store::getSeachConfigWithID("s1")), "s1:VZSubjectsDetailVC");
    EXPECT_EQ(Store::getSeachConfigWithID("1"), nullptr) << "the tables are apart";
    EXPECT_EQ(Store::getViewTempletConfigWithID("s1"), nullptr);

    // The match compares screen classes, not ids or template names. AListViewThreeWithSearch and
    // AListViewThree both map to VZSubjectsDetailVC, so template 1 finds s1. "Album" shares
    // StrategyModelVC with s2 and s3, and s2 stands first in the file.
    const struct {
        const char *desc;
        // Looked up while the array is built, so the templates must already be written. The last
        // case passes null, which has to give no match instead of a crash.
        Store::Template tempInfo;
        QString match;
    } cases[] = {
        {"the same screen class by another template name", Store::getViewTempletConfigWithID("1"),
         "s1:VZSubjectsDetailVC"},
        {"two entries name the class: the first in file order", Store::getViewTempletConfigWithID("3"),
         "s2:StrategyModelVC"},
        {"no entry names the class", Store::getViewTempletConfigWithID("2"), "(none)"},
        {"no template", nullptr, "(none)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(storeId(Store::matchSearchWithTempInfo(c.tempInfo)), c.match) << c.desc;

    // Neither a drop of the templates nor a changed file reaches the search table.
    writeSearch(storeFile({storeTemplate("s9", "")}));
    // Both calls that might be expected to refresh the table are made here: the drop and a second
    // getSearchConfig(). The old entry s1 must survive them and the new s9 must stay unknown.
    Store::cleanViewTemp();
    Store::getSearchConfig();
    EXPECT_EQ(storeId(Store::getSeachConfigWithID("s1")), "s1:VZSubjectsDetailVC");
    EXPECT_EQ(Store::getSeachConfigWithID("s9"), nullptr);
}

TEST_F(KXStrategyDataManagerTest, AMissingSearchFileLeavesEveryMatchEmpty)
{
    // The template itself has to exist. A null template gives no match either, and the next check
    // would then pass without asking the search table.
    writeTemplates(storeFile({storeTemplate("1", "0", "", "AListViewThree")}));
    // This is the one read of the search file, and it finds nothing. Writing the file afterwards
    // comes too late.
    EXPECT_EQ(Store::matchSearchWithTempInfo(Store::getViewTempletConfigWithID("1")), nullptr);
    EXPECT_EQ(Store::getSeachConfigWithID("s1"), nullptr);
    writeSearch(storeFile({storeTemplate("s1", "", "", "AListViewThree")}));
    Store::cleanViewTemp();
    EXPECT_EQ(Store::getSeachConfigWithID("s1"), nullptr) << "read once, missing, for the process";
}

// The drop comes with the new-pack notice, from the installer's thread:
// lookups on this thread meanwhile always find a whole table.
TEST_F(KXStrategyDataManagerTest, DropsOnAnotherThreadNeverMeetALookupHalfWay)
{
    // Forty templates, the last with parentId "0", so the lookup by id, the full count and the
    // first template each have a definite answer on every load.
    QList<QByteArray> templates;
    for (int i = 1; i <= 40; ++i)
        templates << storeTemplate(QString::number(i), i == 40 ? "0" : "1");
    // Written once before the thread starts and left unchanged, so every reload yields the same
    // forty templates and a differing answer can come only from a half-built or half-dropped
    // table.
    writeTemplates(storeFile(templates));
    std::atomic<bool> stop{false};
    // Drops in a tight loop, so that many of the lookups below have to load the table again while
    // the next drop is already on its way.
    std::thread dropper([&] {
        while (!stop)
            Store::cleanViewTemp();
    });
    // Misses are summed and checked once after the join. A fatal assertion inside the loop would
    // return while the thread is still joinable, and destroying such a std::thread ends the
    // process.
    int misses = 0;
    for (int i = 0; i < 300; ++i) {
        // The index runs over ids 1 to 40 again and again: i = 0 asks for 1, i = 39 for 40 and i =
        // 40 for 1.
        misses += Store::getViewTempletConfigWithID(QString::number(i % 40 + 1)) == nullptr;
        misses += Store::getViewTempletConfig().size() != 40;
        misses += !Store::getfirstViewTempletConfig();
    }
    // Has to come before join(), since the dropper leaves its loop on this flag alone.
    stop = true;
    dropper.join();
    EXPECT_EQ(misses, 0);
}

// The server's newer pack, installed and taken into use: after the drop the
// lookups read its own template file.
TEST_F(KXStrategyDataManagerTest, AfterTheNewerPackAndADropLookupsReadThePacksFile)
{
    // Undoes the temporary folder of SetUp, as this test needs the real bundle's files; path,
    // local data and store are renewed in the same order as there.
    fnd::Bundle::setPath(m_previousBundle);
    KXUpdateDataManager::updateLocalData();
    Store::reset();
    // The ids tell the two files apart: the bundle has 5 and not 4, the pack has 4 and not 5.
    // These checks also load the bundle's table, which the later "before the drop" check depends
    // on.
    ASSERT_NE(Store::getViewTempletConfigWithID("5"), nullptr) << "the bundle's faction grid";
    ASSERT_EQ(Store::getViewTempletConfigWithID("4"), nullptr) << "the bundle has no template 4";

    int status = 0;
    const QByteArray archive = testsupport::DevServer::shared().get("/files/guide/guide_13.zip", &status);
    ASSERT_EQ(status, 200);
    // QFile creates a file but not its folder, so the folder is made first.
    QDir().mkpath(QFileInfo(KXDataPackInstaller::archivePath()).absolutePath());
    QFile file(KXDataPackInstaller::archivePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(archive);
    // Closing flushes the archive to disk; the installer opens it by path and would otherwise meet
    // a short file.
    file.close();
    // Three states: no answer yet, failed and installed. A plain bool could not tell waiting from
    // failure.
    std::optional<bool> installed;
    KXDataPackInstaller::install(KXDataPackInstaller::archivePath(), "\"packdata_version\": 13,", nullptr,
                                 [&installed](bool ok) { installed = ok; });
    // Waits with the event loop running, so that an answer delivered through it can arrive, for
    // ten seconds at most.
    ASSERT_TRUE(QTest::qWaitFor([&] { return installed.has_value(); }, 10000));
    ASSERT_EQ(installed, std::optional<bool>(true));
    // Installing alone does not switch packs. This call takes the new one into use, and even then
    // the store keeps its loaded table until the drop below.
    KXUpdateDataManager::updateLocalData();
    ASSERT_TRUE(KXUpdateDataManager::useDownloadedPack());

    EXPECT_EQ(Store::getViewTempletConfigWithID("4"), nullptr) << "nothing changes before the drop";
    Store::cleanViewTemp();
    const Store::Template added = Store::getViewTempletConfigWithID("4");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->viewTempletName, "VZSubjectsDetailVC");
    EXPECT_EQ(Store::getViewTempletConfigWithID("5"), nullptr) << "the pack's file has no faction grid";
    EXPECT_EQ(Store::getfirstViewTempletConfig()->localDataPath, "strategy/entries.json");
    // The search table stays with the bundle while the templates come from the pack, as the path
    // checked next confirms.
    EXPECT_EQ(storeId(Store::getSeachConfigWithID("s1")), "s1:StrategyModelVC") << "the bundle's search entry";
    EXPECT_EQ(KXUpdateDataManager::searchConfigPath(), fnd::Bundle::resource("searchConfig.json"));
}

} // namespace

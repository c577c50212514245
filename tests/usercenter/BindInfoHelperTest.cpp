// The binding files of the data pack as BindInfoHelper reads them, over a
// copy of the bundle and a fresh sandbox: which copy of the form is read,
// which of several records or rows wins, what a malformed table gives, the
// display text of a stored two-level value; and the bound-role reply.
#include "BindingBundleCopy.h"

#include "usercenter/model/BindInfoHelper.h"
#include "usercenter/model/GameBind.h"
#include "usercenter/model/UserBindGameModel.h"

#include "core/QStringPrinter.h"
#include "network/KXDataPackInstaller.h"
#include "network/KXUpdateDataManager.h"

#include "support/TempSandbox.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// Writes small JSON tables into a copied bundle and into the downloaded pack's folder, then checks
// which copy, record and row BindInfoHelper answers from. A test with a download first switches
// the update manager over to the pack and then writes the pack's own tables. That switch lives in
// static state outside the fixture, so it is undone after each test. The bound-role test at the
// end uses no files and parses maps directly.
QByteArray field(const QString &id, const QString &alias, const QString &extra = QString())
{
    // The extra text is pasted in directly after the name, so it has to bring its own leading
    // comma. field("1", "mainrolecareer") yields id "1" and the name 字段1.
    return QStringLiteral(R"({"id": "%1", "alias": "%2", "name": "字段%1"%3})").arg(id, alias, extra).toUtf8();
}

QByteArray form(const QList<QByteArray> &fields)
{
    QByteArray joined;
    // The comma goes in front of a record, and only once something has been joined, so one record
    // gets none and three get two.
    for (const QByteArray &one : fields)
        joined += (joined.isEmpty() ? "" : ",") + one;
    return "{\"data\": [" + joined + "]}";
}

// Creates the missing folders and replaces what the file held. Empty bytes still leave a file, of
// zero size, which is how a broken download is staged. A failed ASSERT leaves only this helper;
// the calling test runs on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

class BindInfoHelperTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The fixture's members still live while this body runs, so the folder is looked up in the
        // same sandbox. The manager has to look again after the removal, or it would go on using a
        // pack that is gone.
        QDir(KXDataPackInstaller::packFolder()).removeRecursively();
        KXUpdateDataManager::updateLocalData();
    }
    // A downloaded pack newer than the bundle's, in use from now on.
    void useDownloadedPack()
    {
        const QString pack = KXDataPackInstaller::packFolder();
        // The version text is a bare member with a trailing comma and no braces, not a JSON
        // document; the assertion below confirms that the manager accepts it.
        writeFile(pack + "/version.json", "\"packdata_version\": 99999,");
        QDir().mkpath(pack + "/guide");
        // Comes after the version file and the guide folder are in place, because this call makes
        // the manager take notice of them.
        KXUpdateDataManager::updateLocalData();
        ASSERT_TRUE(KXUpdateDataManager::useDownloadedPack());
    }

    // Members are destroyed in reverse order, so the bundle copy hands the real bundle back while
    // the sandbox still stands.
    testsupport::TempSandbox sandbox;
    BindingBundleCopy bundle;
};

} // namespace

TEST_F(BindInfoHelperTest, TheFormAndTablesComeFromTheCopyInUseAndTheLastFieldOfAnAliasWins)
{
    // Records 1 and 3 share an alias, so the lookup below has a choice to make.
    bundle.writeGuide("gameUserInfoBindConfig.json",
                      form({field("1", "mainrolecareer"), field("2", "mainrolename"), field("3", "mainrolecareer")}));
    bundle.writeGuide("tblbundled/total/total.json", R"({"data": [{"id": 1, "name": "甲", "icon_ossdata": "http://a/1"}]})");
    useDownloadedPack();
    const QString pack = KXDataPackInstaller::packFolder();
    // Zero-size files stand in the pack for the form and for tblbundled, while tbldownloaded has
    // content; each file is judged by itself, not the pack as a whole.
    writeFile(pack + "/config/gameUserInfoBindConfig.json", "");
    writeFile(pack + "/tbldownloaded/total/total.json", R"({"data": [{"id": 2, "name": "乙"}]})");
    writeFile(pack + "/tblbundled/total/total.json", "");

    const auto model = BindInfoHelper::getConfigureModel();
    ASSERT_NE(model, nullptr) << "a zero-size download falls back to the bundle's form";
    // Both records of the shared alias stay in the model; only the lookup settles which one
    // counts.
    EXPECT_EQ(model->data.size(), 3);
    // The same question twice: once on a form already read, once letting the helper read the form
    // itself.
    for (const auto &found : {BindInfoHelper::getConfigureDataModelWithAlias("mainrolecareer", model.get()),
                              BindInfoHelper::getConfigureDataModelWithAlias("mainrolecareer")}) {
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->id, "3") << "the later of two records of one alias";
    }
    EXPECT_EQ(BindInfoHelper::getConfigureDataModelWithAlias("mainrolelevel", model.get()), nullptr);
    // An explicit null model gives no answer, unlike leaving the argument out, which reads the
    // form.
    EXPECT_EQ(BindInfoHelper::getConfigureDataModelWithAlias("mainrolename", nullptr), nullptr);
    EXPECT_EQ(BindInfoHelper::dataArrayWithTableName("tbldownloaded").value_or(QVariantList()).size(), 1)
        << "a non-empty downloaded table";
    EXPECT_EQ(BindInfoHelper::imgUrlStrWithNameKey("甲", QStringLiteral("tblbundled")), "http://a/1")
        << "an empty downloaded table falls back to the bundle's";

    writeFile(pack + "/config/gameUserInfoBindConfig.json", form({field("9", "mainrolecareer")}));
    EXPECT_EQ(BindInfoHelper::getConfigureDataModelWithAlias("mainrolecareer")->id, "9")
        << "read again on every call, now the download";
}

TEST_F(BindInfoHelperTest, TablesAnswerTheirRowsAndThePictureOfTheFirstRowOfAName)
{
    struct Case {
        const char *desc;
        QByteArray table; // empty: no file
        // No value means the table could not be read as one, which differs from a readable table
        // with 0 rows.
        std::optional<int> rows;
        QString picture; // of the name "同名"
    };
    const Case cases[] = {
        {"two rows of one name: the first", R"({"data": [{"name": "别名", "icon_ossdata": "x"},
            {"name": "同名", "icon_ossdata": "first"}, {"name": "同名", "icon_ossdata": "second"}]})", 3, "first"},
        {"the name compared exactly", R"({"data": [{"name": "同名 ", "icon_ossdata": "blank"}, {"name": 7}]})", 2, ""},
        {"an array at the top", R"([{"name": "同名", "icon_ossdata": "x"}])", std::nullopt, ""},
        {"a fragment at the top", R"("同名")", std::nullopt, ""},
        {"undecodable text", R"({"data": [)", std::nullopt, ""},
        {"no data member", R"({"rows": []})", std::nullopt, ""},
        {"no file", "", std::nullopt, ""},
    };
    // The cases share one table name and overwrite each other's file, so each answer depends on
    // the table being read afresh. The case without a file has to remove what the case before it
    // left.
    for (const Case &c : cases) {
        if (c.table.isEmpty())
            bundle.removeGuide("tblcase/total/total.json");
        else
            bundle.writeGuide("tblcase/total/total.json", c.table);
        const auto rows = BindInfoHelper::dataArrayWithTableName("tblcase");
        EXPECT_EQ(rows.has_value(), c.rows.has_value()) << c.desc;
        // Dereferenced only when both hold a value; the line above has already reported a
        // mismatch.
        if (rows && c.rows)
            EXPECT_EQ(rows->size(), *c.rows) << c.desc;
        EXPECT_EQ(BindInfoHelper::imgUrlStrWithNameKey("同名", QStringLiteral("tblcase")), c.picture) << c.desc;
    }
}

TEST_F(BindInfoHelperTest, AStoredTwoLevelIdReadsAsRegionSplitAndServer)
{
    // Id 2 stands twice, as Old and then East, and the later one has to win.
    bundle.writeGuide("tblregion/total/total.json",
                      R"({"data": [{"id": 1, "name": "West"}, {"id": 2, "name": "Old"}, {"id": 2, "name": "East"}]})");
    // Id 7 stands once as a number and once as text. The stored "7" must match both forms, with
    // the later row, One, winning. Orphan names parent 5, which the region table does not have.
    bundle.writeGuide("tblserver/total/total.json", R"({"data": [{"id": 7, "name": "Gone", "parentid": 2},
        {"id": "7", "name": "One", "parentid": 2}, {"id": 8, "name": "Orphan", "parentid": 5}]})");
    bundle.writeGuide("tblarray/total/total.json", R"([{"id": 7, "name": "One", "parentid": 2}])");
    auto record = [](const QString &templ, const QString &api, const QString &sub) {
        return UserBindGameModelData::createWithDictionary(QVariantMap{{"gototemplate", templ},
                                                                       {"apiname", api},
                                                                       {"datasourcetable", "tblregion"},
                                                                       {"subdatasourcetable", sub},
                                                                       {"valuesplit", "-"}});
    };
    struct Case {
        const char *desc;
        std::shared_ptr<UserBindGameModelData> field;
        QString stored;
        QString shown;
    };
    // The first case traced: "7" finds One, its parentid 2 finds East, and the split "-" joins
    // them, parent first, to "East-One". A template other than the two-stage list, or a real api
    // name, gives nothing even though the tables would match.
    const Case cases[] = {
        {"the last child and the last parent of their ids", record("TwoStageList", "", "tblserver"), "7", "East-One"},
        {"a grid field", record("SimpleGrid", "", "tblserver"), "7", ""},
        {"a server-list field", record("TwoStageList", "user.getserverlist", "tblserver"), "7", ""},
        {"an api name of blanks counts as none", record("TwoStageList", "  ", "tblserver"), "7", "East-One"},
        {"no such child", record("TwoStageList", "", "tblserver"), "9", ""},
        {"the child's parent is missing", record("TwoStageList", "", "tblserver"), "8", ""},
        {"a child table topped by an array", record("TwoStageList", "", "tblarray"), "7", ""},
    };
    for (const Case &c : cases) {
        const QString shown = BindInfoHelper::showFieldWithCurrentText(c.stored, *c.field);
        EXPECT_EQ(shown, c.shown) << c.desc;
        // QString treats null and empty as equal, so the comparison above cannot tell them apart;
        // this one demands null wherever no text is expected.
        EXPECT_EQ(shown.isNull(), c.shown.isEmpty()) << c.desc << ": no answer is a null text";
    }
}

TEST(GameBindTest, DataStaysAmongTheLeftoversOnlyWhenItYieldsNoRole)
{
    // An empty list yields no role, so the raw "data" value stays among the leftovers, while the
    // code 200 is read as text.
    const auto empty = GameBind::createWithDictionary(QVariantMap{{"code", 200}, {"data", QVariantList()}});
    EXPECT_TRUE(empty->data.isEmpty());
    EXPECT_TRUE(empty->extrInfo().toMap().contains("data"));
    EXPECT_EQ(empty->code, "200");

    const QVariantMap role{{"id", 88}, {"user_id", "10001"}, {"bindf1", "Ace"}, {"bindf15", QVariant()},
                           {"service_name", "电信一区"}, {"extra", "kept"}};
    // With one role read from it, "data" leaves the leftovers. The same holds inside the role:
    // bindf1 is taken out, the unknown "extra" is kept.
    const auto full = GameBind::createWithDictionary(QVariantMap{{"data", QVariantList{role}}, {"message", "ok"}});
    ASSERT_EQ(full->data.size(), 1);
    EXPECT_FALSE(full->extrInfo().toMap().contains("data"));
    const auto bound = full->data.recordAt(0);
    EXPECT_EQ(bound->id, "88");
    EXPECT_EQ(bound->bindf1, "Ace");
    EXPECT_EQ(bound->bindf15, "");
    EXPECT_EQ(bound->service_name, "电信一区");
    EXPECT_EQ(bound->extrInfo().toMap().value("extra").toString(), "kept");
    EXPECT_FALSE(bound->extrInfo().toMap().contains("bindf1"));

    // A value that is no dictionary has no keys to read, so it is kept whole as the leftovers.
    const auto notADictionary = GameBind::create();
    notADictionary->parse(QVariant(QStringLiteral("text")));
    EXPECT_EQ(notADictionary->extrInfo().toString(), "text");
}

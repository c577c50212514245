// The game-role binding form as the data pack defines it: the form file,
// its fields' texts, the choice tables and the copy a binding screen keeps.
#include "usercenter/model/UserBindGameModel.h"
#include "usercenter/model/UserBindGameRoleModel.h"

#include "network/KXDataPackInstaller.h"
#include "network/KXUpdateDataManager.h"

#include "core/QStringPrinter.h"

#include "support/TempSandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Creates the parent folders first, since the pack's config folder may not exist yet, and
// truncates, so a test can write the same path again with shorter content. The file is closed by
// the QFile destructor, so the bytes are on disk once this returns. ASSERT_TRUE leaves only this
// helper: a failed open is recorded, but the calling test carries on.
void writeBindFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// Scans the form in order and returns the first field whose id matches, or null when none does.
// The id is compared as text, so a field written with the number 1 is found under "1".
std::shared_ptr<UserBindGameModelData> fieldWithId(const UserBindGameModel &form, const QString &id)
{
    for (const auto &field : form.data.records()) {
        if (field->id == id)
            return field;
    }
    return nullptr;
}

class UserBindGameModelTest : public ::testing::Test {
protected:
    // The pack state is reached through static functions and so outlives a test; refreshing it
    // here matters most after the test that switches to a downloaded pack. gtest calls TearDown
    // before it destroys the fixture, so m_sandbox still exists at this point.
    void TearDown() override { KXUpdateDataManager::updateLocalData(); }

    // gtest builds a new fixture for each test, so no test sees the form file another one wrote.
    testsupport::TempSandbox m_sandbox;
};

} // namespace

TEST_F(UserBindGameModelTest, FilesThatHoldNoObjectGiveAFormWithoutFields)
{
    const struct {
        const char *desc;
        // Two different inputs: nullopt means no file is written at all, while an empty QByteArray
        // gives a file of zero bytes.
        std::optional<QByteArray> content;
        int fields;
    } cases[] = {
        {"missing", std::nullopt, 0},
        {"empty", QByteArray(), 0},
        {"an array at the top", QByteArray(R"([{"data": [{"id": "1"}]}])"), 0},
        {"a bare text", QByteArray(R"("data")"), 0},
        {"undecodable", QByteArray(R"({"data": [)"), 0},
        {"an object whose data is no list", QByteArray(R"({"data": {"id": "1"}})"), 0},
        {"elements that are no objects are skipped", QByteArray(R"({"data": [{"id": "1"}, 7, "x", {"id": "2"}]})"), 2},
    };
    const QString path = m_sandbox.root() + "/form.json";
    for (const auto &c : cases) {
        // All cases share one path, so the previous file has to go first; otherwise a case without
        // content would read its predecessor's file wherever it stood in the table.
        QFile::remove(path);
        if (c.content)
            writeBindFile(path, *c.content);
        const auto form = UserBindGameModel::createWithFile(path);
        // A form object comes back even when there is no file to read, so callers see an empty
        // field list instead of null. The check is fatal because the next line reads through the
        // pointer.
        ASSERT_TRUE(form) << c.desc;
        // In the last case four elements go in, 7 and "x" are dropped, and the two objects remain.
        EXPECT_EQ(form->data.records().size(), size_t(c.fields)) << c.desc;
    }
}

TEST_F(UserBindGameModelTest, FieldsReadAsTextAndTheSeparatorAsTheFileHasIt)
{
    const QString path = m_sandbox.root() + "/form.json";
    // The first record gathers the conversions, the second has text where a number might be
    // expected and a number as separator, and the third holds only an id, to show what absent keys
    // become.
    writeBindFile(path, R"({"data": [
        {"id": 1, "inputlen": 12, "inputrequired": 2, "valuesplit": " - ", "name": "  ", "alias": null,
         "simpledata": {}, "unlisted": "x"},
        {"id": "2", "inputlen": "12a", "valuesplit": 3},
        {"id": "3"}]})");
    const auto form = UserBindGameModel::createWithFile(path);
    const auto numbers = fieldWithId(*form, "1");
    ASSERT_TRUE(numbers);
    EXPECT_EQ(numbers->inputlen, "12") << "a number reads as its text";
    EXPECT_EQ(numbers->inputrequired, "2");
    // The spaces around the dash survive, although the two spaces in name become empty just below:
    // the separator does not go through the text conversion the other fields get.
    EXPECT_EQ(numbers->valuesplit, QVariant(QStringLiteral(" - ")));
    EXPECT_EQ(numbers->name, "") << "blank text is empty";
    EXPECT_EQ(numbers->alias, "") << "null is empty";
    EXPECT_EQ(numbers->simpledata, "") << "an empty collection is empty";
    EXPECT_EQ(numbers->currentText, "") << "absent from the file";
    EXPECT_FALSE(numbers->jsonDictionary().contains("unlisted")) << "unmapped keys are not kept";

    const auto typed = fieldWithId(*form, "2");
    ASSERT_TRUE(typed);
    // Length text is stored without being checked as a number, so whoever uses inputlen has to
    // cope with text such as "12a".
    EXPECT_EQ(typed->inputlen, "12a");
    EXPECT_EQ(typed->valuesplit, QVariant(3)) << "the separator is stored unchanged";

    const auto bare = fieldWithId(*form, "3");
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->valuesplit.isValid()) << "an absent separator stays absent";
}

// Goes from form to dictionary and back to a new form. The trip is not exact: an absent separator
// is an invalid QVariant in the original but empty text in the copy, so code working on a copy
// must test for empty text and not for isValid().
TEST_F(UserBindGameModelTest, ACopyThroughTheDictionaryHasTextForEveryAbsentMember)
{
    const auto form = UserBindGameModel::createWithDataPack();
    const auto copy = form->copyThroughDictionary();
    const auto originals = form->data.records();
    const auto copies = copy->data.records();
    ASSERT_EQ(copies.size(), originals.size());
    ASSERT_FALSE(copies.empty());
    const auto remark = fieldWithId(*copy, "8");
    ASSERT_TRUE(remark) << "the bundle's form has a field without a separator";
    EXPECT_FALSE(fieldWithId(*form, "8")->valuesplit.isValid());
    EXPECT_EQ(remark->valuesplit, QVariant(QStringLiteral(""))) << "absent comes back as the empty text";
    EXPECT_EQ(remark->bindinputfield, "");
    // Pairs the fields by index, so this also relies on the copy keeping the form's order.
    for (size_t i = 0; i < copies.size(); ++i) {
        EXPECT_NE(copies[i].get(), originals[i].get()) << "the copy shares no field";
        EXPECT_EQ(copies[i]->showfield, originals[i]->showfield);
    }
    // The lists hold pointers, so this edits the copied form's own field. Were the field shared,
    // the original's currentText would change with it.
    copies.front()->currentText = QStringLiteral("changed");
    EXPECT_EQ(originals.front()->currentText, "") << "editing the copy leaves the original";
}

TEST_F(UserBindGameModelTest, TheBundlesFormHasEveryKindOfField)
{
    const auto form = UserBindGameModel::createWithDataPack();
    const auto fields = form->data.records();
    ASSERT_EQ(fields.size(), 8u);
    const auto server = fieldWithId(*form, "1");
    EXPECT_EQ(server->gototemplate, "TwoStageList");
    // Server and area use the same template; what tells them apart is the source. A filled apiname
    // means the choices come from a request, an empty one goes with the two local table names
    // checked below.
    EXPECT_FALSE(server->apiname.isEmpty()) << "the server field lists the server's servers";
    const auto area = fieldWithId(*form, "7");
    EXPECT_EQ(area->gototemplate, "TwoStageList");
    EXPECT_TRUE(area->apiname.isEmpty());
    EXPECT_EQ(area->datasourcetable, "tblbindarea");
    EXPECT_EQ(area->subdatasourcetable, "tblbindserver");
    const auto name = fieldWithId(*form, "2");
    EXPECT_EQ(name->inputlen, "12") << "written as the number 12";
    EXPECT_FALSE(name->inputregex.isEmpty());
    EXPECT_EQ(fieldWithId(*form, "4")->inputtype, "4") << "the number pad";
    EXPECT_EQ(fieldWithId(*form, "3")->gototemplate, "ImageGrid");
    EXPECT_EQ(fieldWithId(*form, "6")->maxchoosenum, "3") << "several choices";
    EXPECT_TRUE(fieldWithId(*form, "5")->showfield.contains(',')) << "a card shows two values joined";
    QStringList aliases;
    int firstGroup = 0;
    for (const auto &field : fields) {
        aliases << field->alias;
        // Adds 1 for each field whose inputrequired is a number other than 0. Empty or non-numeric
        // text converts to 0 and so counts towards the other group.
        firstGroup += field->inputrequired.toInt() != 0;
    }
    for (const char *alias : {"mainrolename", "mainroleserver", "mainrolecareer", "mainrolelevel", "duellevel"})
        EXPECT_TRUE(aliases.contains(alias)) << alias;
    // With eight fields the count must lie between 1 and 7, which puts at least one field in each
    // group.
    EXPECT_GT(firstGroup, 0);
    EXPECT_LT(firstGroup, int(fields.size())) << "both row groups";
}

TEST_F(UserBindGameModelTest, ChoicesComeFromSimpleDataOrFromTheNamedTable)
{
    const auto form = UserBindGameModel::createWithDataPack();
    const auto duel = fieldWithId(*form, "5");
    ASSERT_FALSE(duel->simpledata.isEmpty());
    // simpledata is JSON carried inside a text member, so it is parsed a second time, here into
    // the same model that reads the named tables.
    const auto inline_ = UserBindGameRoleModel::createWithJSONText(duel->simpledata.toUtf8());
    const auto inlineChoices = inline_->data.records();
    ASSERT_EQ(inlineChoices.size(), 5u);
    // The field itself names, in sourcekeyfield, which key of a choice to read. Index 3 is the
    // fourth of the five choices, and the fatal size check above keeps it in range.
    EXPECT_EQ(inlineChoices[3]->valueForKey(duel->sourcekeyfield), "钻石");

    const auto roles = UserBindGameRoleModel::createWithTableName("game_userinfo_bind_rolemodel")->data.records();
    ASSERT_EQ(roles.size(), 4u);
    EXPECT_EQ(roles[0]->name, "刺客");
    EXPECT_FALSE(roles[0]->valueForKey("icon_ossdata").isEmpty());
    // An unknown key reads as empty text, so a wrong key name in the form shows up as a blank
    // choice and not as an error.
    EXPECT_EQ(roles[0]->valueForKey("unknown"), "");
    // Unknown tables and lists without objects still give a model, only with no records, which is
    // why the result can be read through without a null check.
    EXPECT_TRUE(UserBindGameRoleModel::createWithTableName("tblmissing")->data.records().empty());
    EXPECT_TRUE(UserBindGameRoleModel::createWithJSONText("[1, 2]")->data.records().empty());
}

TEST_F(UserBindGameModelTest, ADownloadedFormIsReadOnlyWhenNotEmpty)
{
    const QString pack = KXDataPackInstaller::packFolder();
    writeBindFile(pack + "/version.json", "\"packdata_version\": 99,");
    writeBindFile(pack + "/config/gameUserInfoBindConfig.json", "");
    // The version file has to be in place before this call, which makes the manager look at the
    // pack folder again.
    KXUpdateDataManager::updateLocalData();
    // Fatal on purpose: if the downloaded pack were not in use, the bundle's eight fields would
    // come back anyway and the next check would prove nothing.
    ASSERT_TRUE(KXUpdateDataManager::useDownloadedPack());
    EXPECT_EQ(UserBindGameModel::createWithDataPack()->data.records().size(), 8u) << "the bundle's, not the empty one";

    // The form is replaced without another updateLocalData(), and the new field appears at once,
    // so createWithDataPack() reads the file again and keeps no earlier result.
    writeBindFile(pack + "/config/gameUserInfoBindConfig.json", R"({"data": [{"id": "9", "name": "新字段"}]})");
    const auto downloaded = UserBindGameModel::createWithDataPack()->data.records();
    ASSERT_EQ(downloaded.size(), 1u);
    EXPECT_EQ(downloaded[0]->name, "新字段");
}

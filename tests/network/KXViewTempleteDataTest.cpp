#include "network/KXViewTemplete.h"
#include "network/KXViewTempleteData.h"

#include "core/QStringPrinter.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

QVariant json(const char *text) { return QJsonDocument::fromJson(text).toVariant(); }

TEST(KXViewTempleteDataTest, DerivedFlagsComeFromTheRawNameAndTheItemViewDecidesAlbumDetails)
{
    struct Case {
        const char *desc;
        const char *row;
        QString viewTempletName, itemView, hasSegment, isSecond, hasBanner;
    } cases[] = {
        {"album detail with banner and tabs",
         R"({"viewTempletName": "AlbumDetail_Banner_Tab", "itemView": "AlbumDetail_Adapter07"})",
         "VZSubjectsDetailVC", "AlbumDetail_Adapter07", "1", "1", "1"},
        {"album detail item view without banner", R"({"viewTempletName": "AGridViewThree", "itemView": "AlbumDetail_Adapter08"})",
         "VZSubjectsDetailVC", "AlbumDetail_Adapter08", "0", "0", "0"},
        {"the album list forces its item view", R"({"viewTempletName": "AListViewOne", "itemView": "Whatever_Adapter"})",
         "StrategyModelVC", "Album_Adapter08", "0", "0", QString()},
        {"a tabbed list", R"({"viewTempletName": "AListViewTwo_Tab", "itemView": "List_Adapter01"})",
         "AListViewTwo_Tab", "List_Adapter01", "1", "0", QString()},
        {"a plain grid", R"({"viewTempletName": "AGridViewSix", "itemView": "Grid_Adapter02"})", "QNRolesListVC",
         "Grid_Adapter02", "0", "0", QString()},
        {"flags in the file are not read", R"({"viewTempletName": "AGridViewSix", "hasSegment": "1", "hasBanner": "1"})",
         "QNRolesListVC", "", "0", "0", QString()},
    };
    for (const Case &c : cases) {
        auto record = KXViewTempleteData::createWithDictionary(json(c.row));
        EXPECT_EQ(record->viewTempletName, c.viewTempletName) << c.desc;
        EXPECT_EQ(record->itemView, c.itemView) << c.desc;
        EXPECT_EQ(record->hasSegment, c.hasSegment) << c.desc;
        EXPECT_EQ(record->isSecond, c.isSecond) << c.desc;
        EXPECT_EQ(record->hasBanner, c.hasBanner) << c.desc;
        EXPECT_EQ(record->hasBanner.isNull(), c.hasBanner.isNull()) << c.desc;
    }
}

TEST(KXViewTempleteDataTest, EveryKeyIsReadAsTextAndTheNativeViewIsTranslated)
{
    auto record = KXViewTempleteData::createWithDictionary(json(R"({
        "id": 12, "nextTemplet": "13", "localDataPath": "strategy/entries.json", "viewTempletName": "AGridViewFour",
        "itemView": "Grid_Adapter01", "dataFlag": "1", "flag": 2, "colume": "3", "game": "krov", "api": "guide.list",
        "webUrl": "http://127.0.0.1/", "nativeView": "com.mirevato.video.activity.VideoActivity", "parentId": "0"})"));
    const QStringList expected = {"12", "13", "strategy/entries.json", "KXStrategyTable1", "Grid_Adapter01", "1",
                                  "2", "3", "krov", "guide.list", "http://127.0.0.1/", "KXVideoList", "0"};
    const QStringList read = {record->id, record->nextTemplet, record->localDataPath, record->viewTempletName,
                              record->itemView, record->dataFlag, record->flag, record->colume, record->game,
                              record->api, record->webUrl, record->nativeView, record->parentId};
    EXPECT_EQ(read, expected);

    auto bare = KXViewTempleteData::createWithDictionary(json(R"({"id": "4"})"));
    EXPECT_EQ(bare->nativeView, "");
    EXPECT_FALSE(bare->nativeView.isNull()) << "a missing native view is the empty text";
}

TEST(KXViewTempleteDataTest, SomethingThatIsNoDictionaryReadsAsAnEmptyOne)
{
    auto record = KXViewTempleteData::create();
    record->parse(QVariant(QStringLiteral("not a row")));
    EXPECT_EQ(record->id, "");
    EXPECT_FALSE(record->id.isNull());
    EXPECT_EQ(record->viewTempletName, "");
    EXPECT_EQ(record->hasSegment, "0");
    EXPECT_EQ(record->isSecond, "0");
}

TEST(KXViewTempleteTest, TheFilesDataArrayBecomesTemplatesInOrder)
{
    auto file = KXViewTemplete::createWithDictionary(json(R"({"code": "200", "message": "ok", "data": [
        {"id": "1", "parentId": "0", "viewTempletName": "AListViewOne"},
        "a stray text",
        {"id": "2", "parentId": "1", "nativeView": "com.mirevato.video.activity.VideoActivity"}]})"));
    const auto templates = file->data.records();
    ASSERT_EQ(templates.size(), 2u);
    EXPECT_EQ(templates[0]->id, "1");
    EXPECT_EQ(templates[0]->viewTempletName, "StrategyModelVC");
    EXPECT_EQ(templates[1]->nativeView, "KXVideoList");
    EXPECT_EQ(file->data.size(), 3) << "a non-object element stays as its text";
    EXPECT_TRUE(file->code.isNull()) << "code and message are not read from the file";
    EXPECT_TRUE(file->message.isNull());
}

} // namespace

namespace {

// One screen class shows several template names; the name as the file gave
// it stays with the record, never written back.
TEST(KXViewTempleteDataTest, TheFileNameOfTheTemplateIsKeptBesideTheScreenClass)
{
    const struct {
        const char *row;
        QString screen, fileName;
    } cases[] = {
        {R"({"viewTempletName": "AListViewThreeWithSearch_Banner", "itemView": "AlbumDetail_Adapter08"})",
         "VZSubjectsDetailVC", "AListViewThreeWithSearch_Banner"},
        {R"({"viewTempletName": "AListViewThreeWithSearch"})", "VZSubjectsDetailVC", "AListViewThreeWithSearch"},
        {R"({"viewTempletName": "AListViewThree"})", "VZSubjectsDetailVC", "AListViewThree"},
        {R"({"id": "4"})", "", ""},
    };
    for (const auto &c : cases) {
        auto record = KXViewTempleteData::createWithDictionary(json(c.row));
        EXPECT_EQ(record->viewTempletName, c.screen) << c.row;
        EXPECT_EQ(record->fileTempletName, c.fileName) << c.row;
        EXPECT_FALSE(record->jsonDictionary().contains("fileTempletName")) << c.row;
    }
}

} // namespace

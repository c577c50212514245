// The guide tab's entry file as records: every value as text, the native
// view as this application's class name, list members that are no objects
// kept as the record layer keeps them, and the envelope fields left empty.
#include "guide/model/KXGuideList.h"

#include "core/QStringPrinter.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

TEST(KXGuideListTest, EntriesReadAsTextWithTheNativeViewTranslated)
{
    const QByteArray file = R"({"code": "200", "message": "ok", "data": [
        {"id": 8, "name": "赛事", "icon": "guide_match", "flag": 2, "nextTemplet": null,
         "nativeView": "com.mirevato.module.sns.match.MatchListActivity", "paramTitle": "", "isNew": true},
        "loose", 5, ["nested"], ""]})";
    const auto list = KXGuideList::createWithDictionary(QJsonDocument::fromJson(file).toVariant());
    EXPECT_TRUE(list->code.isEmpty());
    EXPECT_TRUE(list->message.isEmpty());
    ASSERT_EQ(list->data.size(), 4) << "the empty member is dropped";
    const auto entries = list->data.records();
    ASSERT_EQ(entries.size(), 1u);
    const auto &entry = entries.front();
    EXPECT_EQ(entry->id, "8");
    EXPECT_EQ(entry->name, "赛事");
    EXPECT_EQ(entry->flag, "2");
    EXPECT_EQ(entry->nextTemplet, "");
    EXPECT_EQ(entry->nativeView, "GameEventMatchListVC");
    EXPECT_EQ(entry->webUrl, "") << "a missing key";
    EXPECT_EQ(entry->paramTitle, "");
    EXPECT_EQ(entry->isNew, "1");
    EXPECT_EQ(list->data.at(1).text(), "loose");
    EXPECT_EQ(list->data.at(2).text(), "5");
    ASSERT_TRUE(list->data.at(3).isArray());
    EXPECT_EQ(list->data.at(3).array().texts(), QStringList{"nested"});
}

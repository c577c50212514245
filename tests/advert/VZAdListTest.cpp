/*
 * Reads an advertisement-list reply into nested records and checks every level, from the list down
 * to single pictures. The same reply goes in once as a JSON object and once as a variant, and both
 * must pass the same checks. A second test makes records from their class names and turns one back
 * into a dictionary.
 */
#include "advert/model/VZAdList.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

namespace {

// An advertisement-list reply as the server sends it: numbers where texts are
// declared, one entry of the list that is not a picture record.
const char kVZAdListReply[] = R"({
  "code": 0, "message": "ok", "list_size": 2,
  "data": {
    "is_closable": 1, "is_closed": "0",
    "list": [
      {"image_url": "http://127.0.0.1/files/a.png", "redirect_type": 3, "redirect_data": "news:17"},
      "not a picture",
      {"image_url": "http://127.0.0.1/files/b.png", "redirect_type": "0", "redirect_data": null}
    ]
  }
})";

} // namespace

TEST(VZAdListTest, ReplyReadsIntoNestedRecordsFromEitherSource)
{
    const QJsonDocument document = QJsonDocument::fromJson(kVZAdListReply);
    const std::shared_ptr<VZAdList> replies[] = {VZAdList::createWithJSON(document.object()),
                                                 VZAdList::createWithDictionary(document.toVariant())};
    for (const auto &reply : replies) {
        // The reply holds the number 0 here; numbers come out as their text.
        EXPECT_EQ(reply->code, "0");
        EXPECT_EQ(reply->message, "ok");
        EXPECT_EQ(reply->list_size, "2");
        ASSERT_TRUE(reply->data);
        EXPECT_EQ(reply->data->is_closable, "1");
        EXPECT_EQ(reply->data->is_closed, "0");
        const auto pictures = reply->data->list.records();
        // The text entry between the two pictures is dropped and leaves no gap, so b.png, third in
        // the reply, is at index 1.
        ASSERT_EQ(pictures.size(), 2u) << "only dictionaries become pictures";
        EXPECT_EQ(pictures[0]->image_url, "http://127.0.0.1/files/a.png");
        EXPECT_EQ(pictures[0]->redirect_type, "3");
        EXPECT_EQ(pictures[0]->redirect_data, "news:17");
        EXPECT_EQ(pictures[1]->image_url, "http://127.0.0.1/files/b.png");
        EXPECT_EQ(pictures[1]->redirect_data, "") << "null reads as the empty text";
    }
}

TEST(VZAdListTest, RecordsAreMadeByClassNameAndWriteBackTheirKeys)
{
    const QVariantMap picture{{"image_url", "u"}, {"redirect_type", "1"}, {"redirect_data", "d"}};
    const QVariantMap data{{"is_closable", "0"}, {"is_closed", "1"}, {"list", QVariantList{picture}}};
    // The factory's result is cast to the expected type, so a record of another class would give
    // null and fail the next check.
    const auto made = std::dynamic_pointer_cast<VZAdListData>(KBaseContent::createWithClassName("VZAdListData", data));
    ASSERT_TRUE(made);
    ASSERT_EQ(made->list.records().size(), 1u);
    EXPECT_EQ(made->list.recordAt(0)->redirect_data, "d");

    const QVariantMap written = made->jsonDictionary();
    EXPECT_EQ(written.value("is_closed"), "1");
    EXPECT_EQ(written.value("list").toList().value(0).toMap().value("image_url"), "u");
    // An empty dictionary still makes a record; null would mean that the class name is not known.
    EXPECT_TRUE(KBaseContent::createWithClassName("VZAdList", QVariantMap()));
    EXPECT_TRUE(KBaseContent::createWithClassName("VZAdListDataData", QVariantMap()));
}

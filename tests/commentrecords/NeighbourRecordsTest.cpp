// The records other subsystems hand to the comment screens and news rows:
// the keys each one reads, as text.
#include "CommentRecordReaders.h"

#include "post/model/VZPostListData.h"
#include "push/VZNotificationListData.h"

#include "advert/model/SelfAdvert.h"

#include "core/QStringPrinter.h"

#include <QStringList>

#include <gtest/gtest.h>

// One text serves the three records, so each must pick its own keys and leave the others alone.
// The post and the notification both read "topic_id", and the numbers 5 and 1001 must come out as
// texts.
TEST(NeighbourRecordsTest, EachReadsItsOwnKeys)
{
    const QByteArray text = R"({"id": 5, "topic_id": 1001, "from_id": "1001030", "type": "feeds",
        "target_type": "inner_url", "target_content": "http://127.0.0.1/x", "isClicked": true})";
    for (const auto &reader : commentRecordReaders<VZPostListData>()) {
        const auto post = reader.read(text);
        EXPECT_EQ(QStringList({post->id, post->topic_id}), QStringList({"5", "1001"})) << reader.name;
    }
    for (const auto &reader : commentRecordReaders<VZNotificationListData>()) {
        const auto notice = reader.read(text);
        EXPECT_EQ(QStringList({notice->from_id, notice->topic_id}), QStringList({"1001030", "1001"})) << reader.name;
    }
    // The text does carry "type" and "isClicked", with values that differ from the defaults.
    // Finding the defaults afterwards shows that the reader skips these keys, not that they were
    // absent.
    for (const auto &reader : commentRecordReaders<SelfAdvert>()) {
        const auto advert = reader.read(text);
        EXPECT_EQ(QStringList({advert->target_type, advert->target_content}),
                  QStringList({"inner_url", "http://127.0.0.1/x"}))
            << reader.name;
        EXPECT_TRUE(advert->type.isEmpty()) << reader.name << ": the position it was asked for, set by its loader";
        EXPECT_FALSE(advert->isClicked) << reader.name << ": the application's own flag";
    }
}

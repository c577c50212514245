// The post detail as its openers make it: from an id, from a post's list
// record, and by name with the record handed over afterwards.
#include "post/VZFeedDetailVC.h"

#include "community/model/VZFeedListData.h"

#include "core/QStringPrinter.h"
#include "foundation/ClassRegistry.h"

#include <QVariantMap>

#include <gtest/gtest.h>

#include <memory>

namespace {

std::shared_ptr<VZFeedListData> feedDetailPost(const QString &id)
{
    return VZFeedListData::createWithDictionary(QVariantMap{{"id", id}, {"title", "出装思路"}, {"type", "1"}});
}

TEST(VZFeedDetailVCTest, TheRecordGivesThePostAndIsKept)
{
    const auto post = feedDetailPost("8801");
    VZFeedDetailVC fromRecord(post);
    EXPECT_EQ(fromRecord.feedID(), "8801");
    EXPECT_EQ(fromRecord.feedData(), post);

    VZFeedDetailVC fromId(QStringLiteral("77"));
    EXPECT_EQ(fromId.feedID(), "77");
    EXPECT_EQ(fromId.feedData(), nullptr);

    VZFeedDetailVC fromNothing(std::shared_ptr<VZFeedListData>{});
    EXPECT_TRUE(fromNothing.feedID().isEmpty());
}

TEST(VZFeedDetailVCTest, MadeByNameItTakesAHandedPostAndIgnoresAnythingElse)
{
    ASSERT_TRUE(VZFeedDetailVC::registerByName());
    const auto post = feedDetailPost("8802");
    const auto other = feedDetailPost("8803");
    const struct {
        const char *desc;
        std::any handed;
        QString id;
        std::shared_ptr<VZFeedListData> kept;
    } cases[] = {
        {"the record", post, "8802", post},
        {"the record as a plain record", std::shared_ptr<KBaseContent>(other), "8803", other},
        {"a record of another kind", std::shared_ptr<KBaseContent>(std::make_shared<KBaseContent>()), "", nullptr},
        {"a text", QStringLiteral("8804"), "", nullptr},
        {"nothing", std::any(), "", nullptr},
    };
    for (const auto &c : cases) {
        std::unique_ptr<ui::ViewController> made =
            fnd::ClassRegistry::create<ui::ViewController>(QStringLiteral("VZFeedDetailVC"));
        auto *detail = dynamic_cast<VZFeedDetailVC *>(made.get());
        ASSERT_NE(detail, nullptr) << c.desc;
        auto *receiver = dynamic_cast<KXCustomDataReceiver *>(detail);
        ASSERT_NE(receiver, nullptr) << c.desc;
        receiver->setCustomData(c.handed);
        EXPECT_EQ(detail->feedID(), c.id) << c.desc;
        EXPECT_EQ(detail->feedData(), c.kept) << c.desc;
    }
}

} // namespace

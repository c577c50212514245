#include "community/TopicRecommendCell.h"
#include "community/model/VZFeedList.h"

#include "core/KXAppEngine.h"
#include "support/TempSandbox.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Label.h"

#include <QVariantList>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <any>
#include <memory>

TEST(TopicRecommendCellTest, ShowsTheTitleOfAnyRecordAtAFixedHeight)
{
    testsupport::TempSandbox sandbox;
    VZFeedList reply;
    reply.parse(QVariantMap{{"code", "0"},
                            {"list_size", "2"},
                            {"data", QVariantList{QVariantMap{{"id", "9"}, {"title", "推荐的帖子"}, {"good_count", "4"}},
                                                  QVariantMap{{"id", "10"}}}}});
    ASSERT_EQ(reply.data.size(), 2);
    const auto first = reply.data.recordAt(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->good_count, "4");

    TopicRecommendCell cell(ui::TableViewCellStyle::Default, "recommendCell");
    const struct {
        const char *desc;
        std::any record;
        QString title;
    } cases[] = {
        {"a record", std::any(std::shared_ptr<KBaseContent>(first)), "推荐的帖子"},
        {"a record without a title", std::any(std::shared_ptr<KBaseContent>(reply.data.recordAt(1))), ""},
        {"a dictionary", std::any(QVariantMap{{"title", "字典标题"}}), "字典标题"},
        {"nothing", std::any(), ""},
    };
    for (const auto &c : cases) {
        cell.setData(c.record);
        EXPECT_EQ(cell.titleLabel()->text(), c.title) << c.desc;
        EXPECT_EQ(TopicRecommendCell::cellHeight(c.record), 44) << c.desc;
    }
    EXPECT_EQ(cell.frame().height(), 44);
    EXPECT_FALSE(cell.dotImageView()->image().isNull()) << "the dot picture is in the bundle";
}

TEST(TopicRecommendCellTest, TheHighlightShowsOnlyWhileTouched)
{
    testsupport::TempSandbox sandbox;
    TopicRecommendCell cell;
    cell.layoutIfNeeded();
    EXPECT_EQ(cell.titleLabel()->textColor(), KXAppEngine::colorForColorKey("T6"));
    EXPECT_EQ(cell.highlightView()->backgroundColor(), KXAppEngine::colorForColorKey("B2"));
    ASSERT_NE(KXAppEngine::colorForColorKey("B8"), KXAppEngine::colorForColorKey("B2"));
    cell.setHighlighted(true);
    EXPECT_EQ(cell.highlightView()->backgroundColor(), KXAppEngine::colorForColorKey("B8"));
    cell.setHighlighted(false);
    EXPECT_EQ(cell.highlightView()->backgroundColor(), KXAppEngine::colorForColorKey("B2"));
}

// The compact item row: its frames as built, the mark before the title by
// the post's pictures and video or the play item's media type, the author
// line and the counts, and records it does not show.
#include "guide/ItemDetailCell.h"
#include "guide/model/KXSuperSubjecAliastListData.h"
#include "guide/model/VZSubjectDetailBlockDataBlock.h"

#include "community/model/VZFeedListData.h"

#include "CellRects.h"

#include "core/QStringPrinter.h"
#include "core/ThemeFixture.h"

#include "core/BaseLabel.h"
#include "core/LineView.h"
#include "core/kxconfig.h"
#include "core/kxdate.h"

#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Cells are built on a 375-point screen unless a test sets another width, which it must do before
// making the cell, as the frames follow it.
class ItemDetailCellTest : public ThemeFixture {
protected:
    void SetUp() override
    {
        ThemeFixture::SetUp();
        host.setScreenSize(ui::Size(375, 667));
    }
    void TearDown() override
    {
        // Runs ahead of the base's TearDown, so the leftover views go while the fixture they were
        // built under still stands.
        ui::View::deleteUnclaimedViews();
        ThemeFixture::TearDown();
    }
    static QString minutesAgo(int minutes)
    {
        // The five extra seconds keep the age off a minute boundary: minutesAgo(5) is 305 seconds
        // back and reads as five minutes for nearly another 55 seconds.
        return QString::number(QDateTime::currentSecsSinceEpoch() - minutes * 60 - 5);
    }
};

} // namespace

TEST_F(ItemDetailCellTest, TheRowAsBuilt)
{
    for (double w : {320.0, 375.0, 414.0}) {
        SCOPED_TRACE(w);
        host.setScreenSize(ui::Size(w, 667));
        ItemDetailCell cell;
        EXPECT_EQ(kxconfig::configBackground(&cell), "B2");
        // The title runs from 15 to 27 points short of the right edge, so it is 278 wide at 320
        // and 333 at 375.
        EXPECT_TRUE(cellRectNear(cell.titleLbl()->frame(), ui::Rect(15, 15, w - 42, 16)));
        EXPECT_EQ(kxconfig::configText(cell.titleLbl()), "T3");
        EXPECT_TRUE(cellRectNear(cell.icon()->frame(), ui::Rect(15, 18, 14, 10.5)));
        EXPECT_TRUE(cell.icon()->clipsToBounds());
        // The two counts stand side by side up to the right edge: at 375 the likes take 241 to 308
        // and the comments 308 to 375. The author line ends at 234, 7 points before them.
        EXPECT_TRUE(cellRectNear(cell.argumentsBtn()->frame(), ui::Rect(w - 67, 40, 67, 20)));
        EXPECT_TRUE(cellRectNear(cell.goodBtn()->frame(), ui::Rect(w - 134, 40, 67, 20)));
        EXPECT_TRUE(cellRectNear(cell.infoLbl()->frame(), ui::Rect(15, 40, w - 156, 15)));
        EXPECT_EQ(kxconfig::configText(cell.infoLbl()), "T2");
        for (ui::Button *button : {cell.goodBtn(), cell.argumentsBtn()}) {
            EXPECT_EQ(button->title(ui::ControlStateNormal), "0");
            EXPECT_FALSE(button->isUserInteractionEnabled());
            EXPECT_EQ(button->titleEdgeInsets().left, 10);
            EXPECT_EQ(kxconfig::configNText(button), "T2");
        }
        EXPECT_EQ(cell.goodBtn()->image(ui::ControlStateNormal), ui::imageNamed("动态-赞-常态"));
        EXPECT_EQ(cell.argumentsBtn()->image(ui::ControlStateNormal), ui::imageNamed("动态-评论"));
        // The two separators at the row's bottom: a filled one and the hairline over it.
        std::vector<QString> keys;
        // Subviews are walked from back to front, so the order of the keys checks the stacking as
        // well as the colours: the L3 fill first, the L1 hairline on it.
        for (ui::View *child : cell.contentView()->subviews())
            if (child->frame() == ui::Rect(0, 63, w, 1))
                keys.push_back(kxconfig::configBackground(child));
        EXPECT_EQ(keys, (std::vector<QString>{"L3", "L1"}));
        EXPECT_NE(dynamic_cast<LineView *>(cell.contentView()->subviews().back()), nullptr);
        EXPECT_TRUE(cell.itemViewArray().empty());
    }
}

TEST_F(ItemDetailCellTest, APostsMarkAuthorAndCounts)
{
    const ui::Image picture = ui::imageNamed("攻略-玩法-图片");
    const ui::Image video = ui::imageNamed("攻略-玩法-视频");
    // Two null images could compare equal, and the mark checks below would then prove nothing, so
    // the test stops if either picture is not found.
    ASSERT_FALSE(picture.isNull());
    ASSERT_FALSE(video.isNull());
    // Pictures win over a video: a count of 3 with has_video at 1 still shows the picture mark.
    // With both at 0 there is no mark.
    const struct {
        const char *desc;
        const char *imageCount, *hasVideo;
        bool mark;
        bool pictureMark;
    } cases[] = {
        {"pictures", "3", "1", true, true},
        {"one picture", "1", "0", true, true},
        {"a video", "0", "1", true, false},
        {"a video, count unset", "", "", true, false},
        {"neither", "0", "0", false, false},
    };
    // One cell takes all the cases in turn, as a reused row would, so the last case also checks
    // that the video mark before it is taken away.
    ItemDetailCell cell;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        const auto post = VZFeedListData::createWithDictionary(
            QVariantMap{{"image_count", c.imageCount}, {"has_video", c.hasVideo}, {"title", "出装思路"},
                        {"user_name", "玩家甲"}, {"publish_time", minutesAgo(5)}, {"good_count", "12"},
                        {"comment_count", "3"}});
        // One result a row: the list hands the row's records.
        cell.setData(std::any(StrategyModelCell::Records{post}));
        // Without a mark the icon keeps its origin and loses its size, and the title moves from 15
        // + 14 + 5 = 34 back to 15, giving up the gap too.
        EXPECT_TRUE(cellRectNear(cell.icon()->frame(), c.mark ? ui::Rect(15, 18, 14, 10.5) : ui::Rect(15, 18, 0, 0)));
        EXPECT_NEAR(cell.titleLbl()->frame().x(), c.mark ? 15 + 14 + 5 : 15, 1e-9);
        if (c.mark) {
            EXPECT_EQ(cell.icon()->image(), c.pictureMark ? picture : video);
        }
        EXPECT_EQ(cell.titleLbl()->text(), "出装思路");
        EXPECT_EQ(cell.infoLbl()->text(), "玩家甲 5分钟前");
        EXPECT_EQ(cell.goodBtn()->title(ui::ControlStateNormal), "12");
        EXPECT_EQ(cell.argumentsBtn()->title(ui::ControlStateNormal), "3");
    }
}

TEST_F(ItemDetailCellTest, APlayItemsMarkByItsMediaType)
{
    const ui::Image picture = ui::imageNamed("攻略-玩法-图片");
    const ui::Image video = ui::imageNamed("攻略-玩法-视频");
    host.setScreenSize(ui::Size(320, 667));
    // The gap after the mark scales with the screen width: 5 points at 375 become about 4.27 at
    // 320, so a marked title starts near 33.27.
    const double gap = 5 * 320.0 / 375;
    // The order matters: type 7 keeps the video mark only because type 2 came just before it.
    // Unlike a post, a play item without a mark keeps the gap, so its title starts at about 19.27
    // and not at 15.
    const struct {
        const char *mediaType;
        bool mark;
        const ui::Image *image; // after the steps before it
        double titleX;
    } steps[] = {
        {"1", true, &picture, 29 + gap},
        {"0", false, nullptr, 15 + gap},
        {"2", true, &video, 29 + gap},
        {"7", true, &video, 29 + gap}, // an unknown type keeps the mark it had
        {"1", true, &picture, 29 + gap},
    };
    ItemDetailCell cell;
    for (const auto &s : steps) {
        SCOPED_TRACE(s.mediaType);
        const auto item = VZSubjectDetailBlockDataBlock::createWithDictionary(
            QVariantMap{{"media_type", s.mediaType}, {"title", "打野路线"}, {"username", "乙"},
                        {"create_time", minutesAgo(90)}, {"good_count", "0"}, {"comment_count", "41"}});
        // std::any holds the exact type it is given, so the cast to the base pointer decides what
        // the cell finds inside; without it the any would hold a pointer to the derived class.
        cell.setData(std::any(std::shared_ptr<KBaseContent>(item)));
        EXPECT_TRUE(cellRectNear(cell.icon()->frame(), s.mark ? ui::Rect(15, 18, 14, 10.5) : ui::Rect(15, 18, 0, 0)));
        EXPECT_NEAR(cell.titleLbl()->frame().x(), s.titleX, 1e-9);
        // A step without a mark has no picture to compare; its empty icon frame is the check.
        if (s.image) {
            EXPECT_EQ(cell.icon()->image(), *s.image);
        }
        // Ninety minutes count as one whole hour; the rest is dropped, not rounded up.
        EXPECT_EQ(cell.infoLbl()->text(), "乙 1小时前");
        EXPECT_EQ(cell.goodBtn()->title(ui::ControlStateNormal), "0");
        EXPECT_EQ(cell.argumentsBtn()->title(ui::ControlStateNormal), "41");
    }
}

TEST_F(ItemDetailCellTest, OtherRecordsLeaveTheRowAsItWas)
{
    ItemDetailCell cell;
    // The post goes in bare here, not in a Records list, and the row must take it in this form
    // too.
    cell.setData(std::any(VZFeedListData::createWithDictionary(
        QVariantMap{{"image_count", "2"}, {"title", "留下的"}, {"user_name", "丙"}, {"good_count", "8"}})));
    const ui::Rect title = cell.titleLbl()->frame();
    const QString info = cell.infoLbl()->text();
    // A list with a record of another kind, an empty list, a string and an empty any. The cell is
    // not filled again between them, so whatever one of them cleared would fail its own checks and
    // the later ones.
    for (const std::any &other :
         {std::any(StrategyModelCell::Records{
              KXSuperSubjecAliastListData::createWithDictionary(QVariantMap{{"name", "专题"}})}),
          std::any(StrategyModelCell::Records{}), std::any(QStringLiteral("text")), std::any()}) {
        cell.setData(other);
        EXPECT_EQ(cell.titleLbl()->text(), "留下的");
        EXPECT_EQ(cell.titleLbl()->frame(), title);
        EXPECT_EQ(cell.infoLbl()->text(), info);
        EXPECT_EQ(cell.goodBtn()->title(ui::ControlStateNormal), "8");
        // The post had two pictures, so the mark must still have its size.
        EXPECT_FALSE(cell.icon()->frame().size.isEmpty());
    }
}

TEST_F(ItemDetailCellTest, TheRowFollowsAThemeSwitch)
{
    ItemDetailCell cell;
    cell.setData(
        std::any(VZFeedListData::createWithDictionary(QVariantMap{{"image_count", "1"}, {"title", "夜间"}})));
    // Kept from before the switch, to compare with the night picture and again after the return to
    // day.
    const ui::Image dayMark = cell.icon()->image();
    // setData() is not called again after this: the colours and the mark have to follow the switch
    // by themselves.
    manager->switchToTheme(KXThemeTypeNight);
    // The first argument picks the table's theme: true for night, false for day.
    EXPECT_EQ(cell.backgroundColor(), tableColor(true, "B2"));
    EXPECT_EQ(cell.titleLbl()->textColor(), tableColor(true, "T3"));
    EXPECT_EQ(cell.infoLbl()->textColor(), tableColor(true, "T2"));
    EXPECT_EQ(cell.goodBtn()->titleColor(ui::ControlStateNormal), tableColor(true, "T2"));
    EXPECT_NE(cell.icon()->image(), dayMark) << "the mark's night picture";
    // The name is looked up again after the switch, since the same name now gives the night
    // picture.
    EXPECT_EQ(cell.icon()->image(), ui::imageNamed("攻略-玩法-图片"));
    manager->switchToTheme(KXThemeTypeDay);
    EXPECT_EQ(cell.backgroundColor(), tableColor(false, "B2"));
    EXPECT_EQ(cell.icon()->image(), dayMark);
}

// The subject page's row: its frames as built at three widths, the mark and
// the title's place by the post's pictures and video or the play item's
// media type, the author line and counts, records it does not show, and the
// night theme.
#include "guide/VZSubjectsDetaiCell.h"
#include "guide/model/KXSuperSubjecAliastListData.h"
#include "guide/model/VZSubjectDetailBlockDataBlock.h"

#include "community/model/VZFeedListData.h"

#include "../cells/CellRects.h"

#include "core/QStringPrinter.h"
#include "core/ThemeFixture.h"

#include "core/BaseLabel.h"
#include "core/LineView.h"
#include "core/kxconfig.h"

#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Exercises the row on its own, with no table or page around it: a cell is built, handed records
// through setData as std::any, and read back through its frames, texts and theme keys. Its width
// comes from the host's screen size, which therefore has to be set before the cell is made. Some
// tests keep one cell through several records on purpose, because what an earlier record left
// behind is part of what they check. Views nobody claimed are deleted before the theme fixture
// goes down.
class VZSubjectsDetaiCellTest : public ThemeFixture {
protected:
    void SetUp() override
    {
        ThemeFixture::SetUp();
        host.setScreenSize(ui::Size(375, 667));
    }
    void TearDown() override
    {
        ui::View::deleteUnclaimedViews();
        ThemeFixture::TearDown();
    }
    // The five extra seconds keep the age clear of the minute's edge: for 5 the age is 305
    // seconds, which still reads as five minutes if the test takes up to 54 seconds more.
    static QString subjectRowMinutesAgo(int minutes)
    {
        return QString::number(QDateTime::currentSecsSinceEpoch() - minutes * 60 - 5);
    }
};

TEST_F(VZSubjectsDetaiCellTest, TheRowAsBuilt)
{
    // Expected frames are written in terms of w, to show which parts stretch and which hold to the
    // right edge: at 320 the two counts start at 186 and 253, each 67 wide.
    for (double w : {320.0, 375.0, 414.0}) {
        SCOPED_TRACE(w);
        host.setScreenSize(ui::Size(w, 667));
        VZSubjectsDetaiCell cell;
        // An empty value is enough, since the height asked for here does not depend on a record.
        EXPECT_DOUBLE_EQ(VZSubjectsDetaiCell::cellHeight(std::any()), 63.5);
        EXPECT_EQ(cell.selectionStyle(), ui::TableViewCellSelectionStyle::None);
        EXPECT_EQ(kxconfig::configBackground(cell.contentView()), "B2");
        EXPECT_EQ(cell.backgroundColor().alpha(), 0) << "a clear row";
        EXPECT_TRUE(cellRectNear(cell.typeIcon()->frame(), ui::Rect(15, 18, 14, 10.5)));
        EXPECT_TRUE(cell.typeIcon()->clipsToBounds());
        EXPECT_TRUE(cellRectNear(cell.titleLabel()->frame(), ui::Rect(15, 15, w - 42, 16)));
        EXPECT_EQ(kxconfig::configText(cell.titleLabel()), "T3");
        EXPECT_TRUE(cellRectNear(cell.likeButton()->frame(), ui::Rect(w - 134, 40, 67, 20)));
        EXPECT_TRUE(cellRectNear(cell.commentButton()->frame(), ui::Rect(w - 67, 40, 67, 20)));
        EXPECT_TRUE(cellRectNear(cell.infoLabel()->frame(), ui::Rect(15, 40, w - 134 - 22, 15)))
            << "ends 22 points short of the like count";
        EXPECT_EQ(kxconfig::configText(cell.infoLabel()), "T2");
        // Before any record both counts read "0", and with interaction off they serve as displays,
        // not as controls.
        for (ui::Button *button : {cell.likeButton(), cell.commentButton()}) {
            EXPECT_EQ(button->title(ui::ControlStateNormal), "0");
            EXPECT_FALSE(button->isUserInteractionEnabled());
            EXPECT_EQ(button->titleEdgeInsets().left, 10);
            EXPECT_EQ(kxconfig::configNText(button), "T2");
        }
        EXPECT_EQ(cell.likeButton()->image(ui::ControlStateNormal), ui::imageNamed("动态-赞-常态"));
        EXPECT_EQ(cell.commentButton()->image(ui::ControlStateNormal), ui::imageNamed("动态-评论"));
        // The line has no accessor, so it is found as the content view's last subview; a view
        // added after it would break this lookup.
        auto *line = dynamic_cast<LineView *>(cell.contentView()->subviews().back());
        ASSERT_NE(line, nullptr);
        // Starting at 63 and half a point thick, it ends exactly at the row's height of 63.5.
        EXPECT_TRUE(cellRectNear(line->frame(), ui::Rect(0, 63, w, 0.5)));
        EXPECT_EQ(kxconfig::configBackground(line), "L1");
    }
}

TEST_F(VZSubjectsDetaiCellTest, EachRecordGivesItsMarkTitlePlaceAuthorAndCounts)
{
    const ui::Image picture = ui::imageNamed("攻略-玩法-图片");
    const ui::Image video = ui::imageNamed("攻略-玩法-视频");
    // Two null pictures would compare equal, and the checks of the mark below would then pass
    // without showing anything.
    ASSERT_FALSE(picture.isNull());
    ASSERT_FALSE(video.isNull());
    host.setScreenSize(ui::Size(320, 667));
    // The gap is 5 points at a width of 375 and scales with the screen: about 4.27 at 320. A title
    // beside a mark thus starts at 15 + 14 + 4.27 = 33.27.
    const double gap = 320 * 5.0 / 375;
    // Only the two fields that decide the mark vary. Both are strings, as the empty ones in the
    // steps need.
    const auto postOf = [](const char *images, const char *hasVideo) {
        return std::any(VZFeedListData::createWithDictionary(
            QVariantMap{{"image_count", images}, {"has_video", hasVideo}, {"title", "出装思路"},
                        {"user_name", "玩家甲"}, {"publish_time", subjectRowMinutesAgo(5)}, {"good_count", "12"},
                        {"comment_count", "3"}}));
    };
    // std::any matches the exact type it was given, so the item is first turned into a pointer to
    // KBaseContent. Its author and time also go by other keys than a post's, yet the row must read
    // the same.
    const auto itemOf = [](const char *media) {
        return std::any(std::shared_ptr<KBaseContent>(VZSubjectDetailBlockDataBlock::createWithDictionary(
            QVariantMap{{"media_type", media}, {"title", "出装思路"}, {"username", "玩家甲"},
                        {"create_time", subjectRowMinutesAgo(5)}, {"good_count", "12"}, {"comment_count", "3"}})));
    };
    // In order: each step starts from the row the one before left.
    const struct {
        const char *desc;
        std::any record;
        // Without a mark the icon keeps its origin and shrinks to an empty size.
        bool mark;
        double titleX;
        // Null means the picture is not checked, as a hidden icon may still hold an old one.
        const ui::Image *image;
    } steps[] = {
        {"a post with pictures", postOf("3", "1"), true, 29 + gap, &picture},
        {"a post with one picture", postOf("1", "0"), true, 29 + gap, &picture},
        {"a post with a video", postOf("0", "1"), true, 29 + gap, &video},
        {"a post without either: no mark, the title at the margin", postOf("0", "0"), false, 15, nullptr},
        {"a post with unset counts counts as a video", postOf("", ""), true, 29 + gap, &video},
        {"a text item: no mark, the gap kept", itemOf("0"), false, 15 + gap, nullptr},
        {"a picture item", itemOf("1"), true, 29 + gap, &picture},
        {"a video item", itemOf("2"), true, 29 + gap, &video},
        {"another media type keeps the picture it had", itemOf("7"), true, 29 + gap, &video},
    };
    // One cell serves all steps, so a mark emptied by one record must regain its size with the
    // next, and the last step can only keep the video picture that the step before it set.
    VZSubjectsDetaiCell cell;
    for (const auto &s : steps) {
        SCOPED_TRACE(s.desc);
        cell.setData(s.record);
        EXPECT_TRUE(cellRectNear(cell.typeIcon()->frame(),
                                 s.mark ? ui::Rect(15, 18, 14, 10.5) : ui::Rect(15, 18, 0, 0)));
        EXPECT_NEAR(cell.titleLabel()->frame().x(), s.titleX, 1e-9);
        if (s.image) {
            EXPECT_EQ(cell.typeIcon()->image(), *s.image);
        }
        EXPECT_EQ(cell.titleLabel()->text(), "出装思路");
        // One text for both kinds of record, though a post gives its time as publish_time and an
        // item as create_time.
        EXPECT_EQ(cell.infoLabel()->text(), "玩家甲 5分钟前");
        EXPECT_EQ(cell.likeButton()->title(ui::ControlStateNormal), "12");
        EXPECT_EQ(cell.commentButton()->title(ui::ControlStateNormal), "3");
    }
}

TEST_F(VZSubjectsDetaiCellTest, OtherRecordsLeaveTheRowAsItWas)
{
    VZSubjectsDetaiCell cell;
    // Gives the row recognisable contents first, so that a later reset to blank or to "0" would
    // show.
    cell.setData(std::any(VZFeedListData::createWithDictionary(
        QVariantMap{{"image_count", "2"}, {"title", "留下的"}, {"user_name", "丙"}, {"good_count", "8"}})));
    const ui::Rect title = cell.titleLabel()->frame();
    // Taken from the row, not spelt out, because this record sets no publish time.
    const QString info = cell.infoLabel()->text();
    // A KBaseContent pointer to a record the row does not show, a value of an unrelated type, and
    // no value at all.
    for (const std::any &other :
         {std::any(std::shared_ptr<KBaseContent>(
              KXSuperSubjecAliastListData::createWithDictionary(QVariantMap{{"name", "专题"}}))),
          std::any(QStringLiteral("text")), std::any()}) {
        cell.setData(other);
        EXPECT_EQ(cell.titleLabel()->text(), "留下的");
        EXPECT_EQ(cell.titleLabel()->frame(), title);
        EXPECT_EQ(cell.infoLabel()->text(), info);
        EXPECT_EQ(cell.likeButton()->title(ui::ControlStateNormal), "8");
        EXPECT_FALSE(cell.typeIcon()->frame().size.isEmpty());
    }
}

TEST_F(VZSubjectsDetaiCellTest, TheRowFollowsAThemeSwitch)
{
    VZSubjectsDetaiCell cell;
    // Filled once, before the switch. No setData follows, so each change below has to come from
    // the switch itself.
    cell.setData(std::any(VZFeedListData::createWithDictionary(QVariantMap{{"image_count", "1"}, {"title", "夜间"}})));
    const ui::Image dayMark = cell.typeIcon()->image();
    manager->switchToTheme(KXThemeTypeNight);
    EXPECT_EQ(cell.contentView()->backgroundColor(), tableColor(true, "B2"));
    EXPECT_EQ(cell.titleLabel()->textColor(), tableColor(true, "T3"));
    EXPECT_EQ(cell.infoLabel()->textColor(), tableColor(true, "T2"));
    EXPECT_EQ(cell.likeButton()->titleColor(ui::ControlStateNormal), tableColor(true, "T2"));
    EXPECT_NE(cell.typeIcon()->image(), dayMark) << "the mark's night picture";
    // Switching back must restore the first picture, which shows that the mark follows the theme
    // both ways.
    manager->switchToTheme(KXThemeTypeDay);
    EXPECT_EQ(cell.contentView()->backgroundColor(), tableColor(false, "B2"));
    EXPECT_EQ(cell.typeIcon()->image(), dayMark);
}

} // namespace

// The anchor page laid out from a room record: the avatar and the marks in
// design units, the sections following their texts' real heights (none for
// an empty text), a long description scrolling, the placeholder without an
// avatar.
#include "match/T9AnchorDetailViewController.h"
#include "match/TNBLiveRoomData.h"

#include "../match/MatchScreenFixture.h"

#include "ui/Screen.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/scroll/ScrollView.h"
#include "ui/text/Label.h"

#include <gtest/gtest.h>

namespace {

// The avatar address is empty unless given, so a call with two texts makes the record of an anchor
// without a picture.
std::shared_ptr<TNBLiveRoomData> room(const QString &description, const QString &honours, const QString &avatar = {})
{
    auto data = std::make_shared<TNBLiveRoomData>();
    data->parse(QVariantMap{{"room_id", "9001"},
                            {"anchor", "晨曦小鹿"},
                            {"anchor_description", description},
                            {"honor_history", honours},
                            {"source_anchor_head_cover", avatar}});
    return data;
}

class T9AnchorDetailViewControllerTest : public matchtest::MatchScreenFixture {
protected:
    // The record is moved into the page and the page is pushed before it is returned, so the tests
    // read the frames of a page already on the navigation stack.
    T9AnchorDetailViewController *open(std::shared_ptr<TNBLiveRoomData> data)
    {
        auto *page = T9AnchorDetailViewController::initWithLiveRoomData(std::move(data));
        push(page);
        return page;
    }
    // Widths scale from a design 375 wide: on a screen 414 wide, wp(70) is 70 * 414 / 375 = 77.28.
    static double wp(double n) { return n * ui::Screen::bounds().width() / 375; }
    // Heights scale from a design 667 high, but a screen of 480 or less counts as 568: at 480,
    // hp(31) is 31 * 568 / 667, about 26.4, rather than 22.3.
    static double hp(double n)
    {
        const double h = ui::Screen::bounds().height();
        return n * (h <= 480 ? 568 : h) / 667;
    }
};

} // namespace

TEST_F(T9AnchorDetailViewControllerTest, TheAvatarNameAndMarksStandAtTheirDesignPlaces)
{
    T9AnchorDetailViewController *page = open(room("职业解说，每晚八点开播。", "2016春季赛最佳解说"));
    EXPECT_EQ(page->title(), "主播简介");
    const ui::Rect avatar = page->avatarView()->frame();
    EXPECT_DOUBLE_EQ(avatar.width(), wp(70));
    EXPECT_DOUBLE_EQ(avatar.height(), wp(70));
    EXPECT_DOUBLE_EQ(avatar.y(), hp(31));
    EXPECT_NEAR(avatar.midX(), ui::Screen::bounds().width() / 2, 0.01);
    // Half of the 70-unit side, which rounds the square picture into a circle.
    EXPECT_DOUBLE_EQ(page->avatarView()->cornerRadius(), wp(35));
    EXPECT_EQ(page->nameLabel()->text(), "晨曦小鹿");
    EXPECT_NEAR(page->nameLabel()->frame().midX(), ui::Screen::bounds().width() / 2, 0.01);
    EXPECT_DOUBLE_EQ(page->nameLabel()->frame().y(), avatar.maxY() + hp(7));
    for (ui::View *mark : {page->firstMark(), page->secondMark()}) {
        EXPECT_DOUBLE_EQ(mark->frame().x(), wp(12));
        EXPECT_DOUBLE_EQ(mark->frame().width(), wp(2));
        EXPECT_DOUBLE_EQ(mark->frame().height(), hp(18));
    }
    EXPECT_DOUBLE_EQ(page->firstLine()->frame().height(), 0.5);
    EXPECT_DOUBLE_EQ(page->secondLine()->frame().height(), 1);
    EXPECT_GT(page->descriptionLabel()->frame().height(), 0);
    EXPECT_DOUBLE_EQ(page->descriptionLabel()->frame().width(), wp(344));
    // Measured from the label's own bottom edge, so the check holds for whatever height the text
    // takes.
    EXPECT_DOUBLE_EQ(page->secondLine()->frame().y(), page->descriptionLabel()->frame().maxY() + hp(25));
    EXPECT_DOUBLE_EQ(page->scrollView()->contentSize().height, page->honourLabel()->frame().maxY() + hp(30));
}

TEST_F(T9AnchorDetailViewControllerTest, EmptyTextsTakeNoHeightAndALongDescriptionScrolls)
{
    T9AnchorDetailViewController *empty = open(room("", ""));
    EXPECT_EQ(empty->descriptionLabel()->frame().height(), 0);
    EXPECT_EQ(empty->honourLabel()->frame().height(), 0);
    // With a label of no height both gaps around it remain: 11 units from the mark to the label
    // and 25 from the label to the line, 36 in all.
    EXPECT_DOUBLE_EQ(empty->secondLine()->frame().y(), empty->firstMark()->frame().maxY() + hp(11) + hp(25));
    EXPECT_DOUBLE_EQ(empty->scrollView()->contentSize().height,
                     empty->secondMark()->frame().maxY() + hp(11) + hp(30));
    EXPECT_LT(empty->scrollView()->contentSize().height, empty->scrollView()->frame().height());

    // The sentence has 22 characters, so forty of them give 880, enough to make the description
    // alone taller than the scroll view.
    T9AnchorDetailViewController *longer =
        open(room(QStringLiteral("职业解说，擅长打野与中路，每晚八点准时开播。").repeated(40), "最佳解说"));
    const double descriptionHeight = longer->descriptionLabel()->frame().height();
    EXPECT_GT(descriptionHeight, longer->scrollView()->frame().height()) << "many lines";
    EXPECT_GT(longer->scrollView()->contentSize().height, longer->scrollView()->frame().height()) << "it scrolls";
    // The gap under the second mark is the same 11 units as with empty texts: a long description
    // shifts the honours down without stretching it.
    EXPECT_DOUBLE_EQ(longer->honourLabel()->frame().y(), longer->secondMark()->frame().maxY() + hp(11));
    EXPECT_GT(longer->secondMark()->frame().y(), longer->descriptionLabel()->frame().maxY())
        << "the honours follow the description's real height";
}

TEST_F(T9AnchorDetailViewControllerTest, NoAvatarAddressShowsThePlaceholder)
{
    T9AnchorDetailViewController *page = open(room("介绍", "荣誉"));
    EXPECT_TRUE(page->avatarView()->image() == ui::imageNamed("图片默认占位图"));
    // Two null images could also compare equal, so this shows that a real placeholder was found.
    EXPECT_FALSE(page->avatarView()->image().isNull());
}

/*
 * Tests a bar of like, dislike, comment and write controls, which comes in six types, and the
 * cells it is built from. Most tests hand a code straight to operationOnType and then compare the
 * bar's state, the cells' shown counts and selection, and the codes a recording delegate heard.
 * The later group places the bar on a running screen and taps its buttons, so the network and
 * login conditions come before the same result. Codes are 1 for like, 2 for dislike, 3 for comment
 * and 0 for write; state 1 means liked, 2 disliked and 0 neither.
 */
#include "comment/YJCommentView.h"
#include "comment/YJCommentViewCell.h"
#include "comment/YJCommentViewDelegate.h"

#include "../account/LoginScreenFixture.h"
#include "../core/ThemeFixture.h"

#include "account/KXUser.h"
#include "core/KXThemeManager.h"
#include "core/kxcolor.h"
#include "core/kxconfig.h"
#include "core/BaseLabel.h"
#include "core/LineView.h"

#include "foundation/Reachability.h"
#include "ui/Animation.h"
#include "ui/Animator.h"
#include "ui/Window.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/overlays/Toast.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/TouchInput.h"
#include "ui/testing/ViewFinder.h"
#include "ui/text/Font.h"
#include "ui/text/TextMeasure.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Hears every code the bar reports.
class YJCommentViewTestRecorder : public QObject, public YJCommentViewDelegate, public YJCommentViewBtnClicked {
public:
    // Codes are kept in the order they arrive, so comparing the whole vector also catches a code
    // told twice. An empty vector means that the bar refused the operation or is still waiting for
    // something.
    void onBtnClicked(int code) override { codes.push_back(code); }
    std::vector<int> codes;
};

// A delegate that answers none of the optional messages.
class YJCommentViewTestSilent : public YJCommentViewDelegate {};

using YJCommentViewTestMaker = YJCommentView *(*)();

// Pairs a name for failure messages with a pointer to a cell getter, so that a table row can
// choose a cell before any bar exists. The tests resolve it with (bar->*pick.cell)(), which gives
// null for a type that lacks the cell.
struct YJCommentViewTestCellPick {
    const char *name;
    YJCommentViewCell *(YJCommentView::*cell)() const;
};
const YJCommentViewTestCellPick kYJCommentViewTestLike{"like", &YJCommentView::likeCell};
const YJCommentViewTestCellPick kYJCommentViewTestDislike{"dislike", &YJCommentView::unlikeCell};
const YJCommentViewTestCellPick kYJCommentViewTestComment{"comment", &YJCommentView::commentCell};

// The bars of a phone screen: each made bar sits in a window of the host, so
// taps reach it and animations run as on screen; animations end at once
// unless a test says otherwise.
class YJCommentViewTest : public ThemeFixture {
protected:
    // The base fixture goes first and the host is shown before a window is put on it. TearDown
    // runs the other way: the window goes first, then views nobody claimed, then the base.
    void SetUp() override
    {
        ThemeFixture::SetUp();
        host.show();
        window = new ui::Window(&host);
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        delete window;
        ui::View::deleteUnclaimedViews();
        ThemeFixture::TearDown();
    }

    // A type outside 1 to 6 gives null, which is handed back without touching the window. A bar
    // made here is a subview of the window, so a test that makes several in a loop deletes each
    // one before the next round.
    YJCommentView *make(int type)
    {
        YJCommentView *bar = YJCommentView::initType(type);
        if (bar)
            window->addSubview(bar);
        return bar;
    }
    // Call this before making a bar, because the expected frames come from the screen width at
    // that time. The height stays at 667.
    void useScreenWidth(double width) { host.setScreenSize(ui::Size(width, 667)); }

    ui::Window *window = nullptr;
};

} // namespace

// Each row uses the named maker of its type, and the two calls at the end cover the numbers just
// outside the range. No screen width is set here, so the 375 expected below is the fixture's own.
TEST_F(YJCommentViewTest, EachTypeHasItsPartsHeightCodesAndDelegate)
{
    const struct {
        int type;
        YJCommentViewTestMaker make;
        double height; // 0: the layout's own
        // The type3Write column stands for two getters, type2WriteBtn and type2Line. Despite their
        // names they give a view for type 3 and null for the other five types.
        bool like, dislike, comment, write, type3Write, lineUp, centerCut;
        // False for type 3 alone: its like cell has no delegate, so the cell codes and delegates
        // are not compared for that row.
        bool cellsReportToBar;
    } cases[] = {
        {1, &YJCommentView::initType1, 49, true, true, true, true, false, true, true, true},
        {2, &YJCommentView::initType2, 0, true, false, true, false, false, false, false, true},
        {3, &YJCommentView::initType3, 45, true, false, true, false, true, false, false, false},
        {4, &YJCommentView::initType4, 0, true, true, true, false, false, false, false, true},
        {5, &YJCommentView::initType5, 54, true, true, true, false, false, true, false, true},
        {6, &YJCommentView::initType6, 44, true, false, true, false, false, true, true, true},
    };
    for (const auto &c : cases) {
        const std::string desc = "type " + std::to_string(c.type);
        std::unique_ptr<YJCommentView> bar(c.make());
        ASSERT_NE(bar, nullptr) << desc;
        EXPECT_EQ(bar->commentViewType(), c.type) << desc;
        EXPECT_EQ(bar->btnState(), 0) << desc;
        EXPECT_DOUBLE_EQ(bar->frame().width(), 375) << desc;
        if (c.height > 0)
            EXPECT_DOUBLE_EQ(bar->frame().height(), c.height) << desc;
        else
            EXPECT_GT(bar->frame().height(), 0) << desc;
        EXPECT_EQ(bar->likeCell() != nullptr, c.like) << desc;
        EXPECT_EQ(bar->unlikeCell() != nullptr, c.dislike) << desc;
        EXPECT_EQ(bar->commentCell() != nullptr, c.comment) << desc;
        EXPECT_EQ(bar->writeCommentBtn() != nullptr, c.write) << desc;
        EXPECT_EQ(bar->type2WriteBtn() != nullptr, c.type3Write) << desc;
        EXPECT_EQ(bar->type2Line() != nullptr, c.type3Write) << desc;
        EXPECT_EQ(bar->lineUp() != nullptr, c.lineUp) << desc;
        EXPECT_EQ(bar->centerCutLine() != nullptr, c.centerCut) << desc;
        if (c.lineUp) {
            EXPECT_EQ(bar->lineUp()->frame(), ui::Rect(0, 0, 375, 0.5)) << desc;
        }
        if (c.centerCut) {
            EXPECT_DOUBLE_EQ(bar->centerCutLine()->frame().width(), 0.5) << desc;
        }
        // Cell codes are the same numbers that operationOnType takes, which is how a tapped cell
        // tells the bar what was asked. The codes do not shift when a type lacks a cell: type 2
        // has no dislike, yet its comment cell is still 3.
        const std::pair<YJCommentViewCell *, int> cells[] = {
            {bar->likeCell(), 1}, {bar->unlikeCell(), 2}, {bar->commentCell(), 3}};
        for (const auto &[cell, code] : cells) {
            if (!cell || !c.cellsReportToBar)
                continue;
            EXPECT_EQ(cell->cellBtnType(), code) << desc;
            EXPECT_EQ(cell->delegate(), static_cast<YJCommentViewCellDelegate *>(bar.get())) << desc;
        }
        if (!c.cellsReportToBar) {
            EXPECT_EQ(bar->likeCell()->delegate(), nullptr) << desc << ": no delegate is set in code";
        }
    }
    EXPECT_EQ(YJCommentView::initType(0), nullptr);
    EXPECT_EQ(YJCommentView::initType(7), nullptr) << "the layout holds six views";
}

TEST_F(YJCommentViewTest, PostAndNewsBarsKeepTheScreensCountsOnLikes)
{
    // With needUpdateBtn false a cell does not add or take off one by itself; the count stays as
    // it was last set. The table in LikesAndDislikesFollowTheStateAndTheCellsCountRule shows what
    // this changes.
    for (int type : {1, 6}) {
        std::unique_ptr<YJCommentView> bar(YJCommentView::initType(type));
        EXPECT_FALSE(bar->likeCell()->needUpdateBtn()) << type;
        // Type 6 has no dislike cell, so the getter may be null here.
        if (bar->unlikeCell())
            EXPECT_FALSE(bar->unlikeCell()->needUpdateBtn()) << type;
    }
}

TEST_F(YJCommentViewTest, TypeThreeSplitsTheScreenBetweenTheWriteButtonAndTwoCells)
{
    for (double width : {375.0, 320.0, 414.0}) {
        useScreenWidth(width);
        std::unique_ptr<YJCommentView> bar(YJCommentView::initType3());
        const std::string desc = "width " + std::to_string(width);
        EXPECT_EQ(bar->frame(), ui::Rect(0, 0, width, 45)) << desc;
        EXPECT_EQ(bar->type2WriteBtn()->frame(), ui::Rect(0, 0, 0.528 * width, 45)) << desc;
        EXPECT_EQ(bar->type2Line()->frame(), ui::Rect(0.528 * width, 0, 1, 45)) << desc;
        const double likeX = 0.528 * width + 1 + 8;
        EXPECT_EQ(bar->likeCell()->frame(), ui::Rect(likeX, 0, 0.2 * width, 45)) << desc;
        EXPECT_EQ(bar->commentCell()->frame(), ui::Rect(likeX + 0.2 * width + 8, 0, 0.2 * width, 45)) << desc;
        for (YJCommentViewCell *cell : {bar->likeCell(), bar->commentCell()})
            EXPECT_EQ(cell->btn()->frame(), ui::Rect(0, 0, 0.2 * width, 45)) << desc;
    }
}

TEST_F(YJCommentViewTest, TypeFiveIsInThirdsAndMovesItsCountsLeftOnANarrowScreen)
{
    // Widths 375 and 414 share one layout, while 320 gets the narrow one. There the label moves to
    // x 9, all three buttons get a left content inset of 35, and the comment button also gets a
    // top inset of 10.
    const struct {
        double width;
        double labelX;
        ui::EdgeInsets side, comment;
    } cases[] = {
        // The first count centres the label on its badge (46 + 12 / 2 - 50 / 2)
        // before the label is untied; a narrow screen moves it 18 further left.
        {375, 27, ui::EdgeInsets(), ui::EdgeInsets()},
        {414, 27, ui::EdgeInsets(), ui::EdgeInsets()},
        {320, 27 - 18, ui::EdgeInsets(0, 35, 0, 0), ui::EdgeInsets(10, 35, 0, 0)},
    };
    for (const auto &c : cases) {
        useScreenWidth(c.width);
        std::unique_ptr<YJCommentView> bar(YJCommentView::initType5());
        const std::string desc = "width " + std::to_string(c.width);
        const double third = c.width / 3;
        EXPECT_EQ(bar->frame(), ui::Rect(0, 0, c.width, 54)) << desc;
        EXPECT_EQ(bar->likeCell()->frame(), ui::Rect(0, 0, third, 54)) << desc;
        EXPECT_EQ(bar->unlikeCell()->frame(), ui::Rect(third, 0, third, 54)) << desc;
        EXPECT_EQ(bar->commentCell()->frame(), ui::Rect(2 * third, 0, third, 54)) << desc;
        // Each button must fill its cell, so its frame is in the cell's coordinates and starts at
        // 0 even for the second and third cells.
        for (YJCommentViewCell *cell : {bar->likeCell(), bar->unlikeCell(), bar->commentCell()}) {
            EXPECT_EQ(cell->btn()->frame(), ui::Rect(0, 0, third, 54)) << desc;
            EXPECT_DOUBLE_EQ(cell->infoLabel()->frame().x(), c.labelX) << desc;
            EXPECT_DOUBLE_EQ(cell->infoLabel()->frame().y(), 23) << desc;
            EXPECT_EQ(cell->infoLabel()->text(), "") << desc << ": the placeholder waits for the next count";
        }
        EXPECT_EQ(bar->likeCell()->btn()->contentEdgeInsets(), c.side) << desc;
        EXPECT_EQ(bar->unlikeCell()->btn()->contentEdgeInsets(), c.side) << desc;
        EXPECT_EQ(bar->commentCell()->btn()->contentEdgeInsets(), c.comment) << desc;
        // Setting a count recentres a label that is tied to its badge, so a second count is the
        // way to see that the tie was cut. If it were still tied, the shift of 18 on the narrow
        // screen would be lost here.
        bar->setLikeCnt("0");
        EXPECT_EQ(bar->likeCell()->infoLabel()->text(), "赞") << desc;
        EXPECT_DOUBLE_EQ(bar->likeCell()->infoLabel()->frame().x(), c.labelX) << desc << ": the label stays untied";
    }
}

TEST_F(YJCommentViewTest, TypeSixIsInHalvesWithTheCountsRightOfTheMiddleAndNoPlusOneOnLikes)
{
    for (double width : {375.0, 320.0}) {
        useScreenWidth(width);
        std::unique_ptr<YJCommentView> bar(YJCommentView::initType6());
        const std::string desc = "width " + std::to_string(width);
        // The cells split the width evenly and the label starts 10 right of each cell's middle. At
        // width 375 a half is 187.5, so the label's x is 187.5 / 2 + 10 = 103.75; at width 320 it
        // is 160 / 2 + 10 = 90.
        const double half = width / 2;
        EXPECT_EQ(bar->frame(), ui::Rect(0, 0, width, 44)) << desc;
        EXPECT_EQ(bar->likeCell()->frame(), ui::Rect(0, 0, half, 44)) << desc;
        EXPECT_EQ(bar->commentCell()->frame(), ui::Rect(half, 0, half, 44)) << desc;
        EXPECT_DOUBLE_EQ(bar->centerCutLine()->frame().x(), half) << desc;
        EXPECT_DOUBLE_EQ(bar->centerCutLine()->frame().width(), 0.5) << desc;
        for (YJCommentViewCell *cell : {bar->likeCell(), bar->commentCell()}) {
            EXPECT_EQ(cell->btn()->frame(), ui::Rect(0, 0, half, 44)) << desc;
            EXPECT_DOUBLE_EQ(cell->infoLabel()->frame().x(), half / 2 + 10) << desc;
            EXPECT_DOUBLE_EQ(cell->infoLabel()->frame().y(), 15) << desc;
        }
        // Unlike type 5, whose labels are empty until the next count, this type shows its
        // placeholders as soon as it is made.
        EXPECT_EQ(bar->likeCell()->infoLabel()->text(), "赞") << desc;
        EXPECT_EQ(bar->commentCell()->infoLabel()->text(), "评论") << desc;
        EXPECT_FALSE(bar->likeCell()->btn()->adjustsImageWhenHighlighted()) << desc;
        // Absence is checked by three routes: the cell's getter, the lookup that starts from the
        // button, and a search of the cell's views for the text. A label left in the view tree but
        // forgotten by the getter would fail the last one.
        EXPECT_EQ(bar->likeCell()->plusOneLabel(), nullptr) << desc;
        EXPECT_EQ(YJCommentViewCell::plusOneLabelOf(bar->likeCell()->btn()), nullptr) << desc;
        EXPECT_EQ(ui::test::findViewWithText(bar->likeCell(), "+1"), nullptr) << desc;
        ASSERT_NE(bar->commentCell()->plusOneLabel(), nullptr) << desc;
        EXPECT_EQ(YJCommentViewCell::plusOneLabelOf(bar->commentCell()->btn()), bar->commentCell()->plusOneLabel())
            << desc;
    }
}

TEST_F(YJCommentViewTest, ACellIsSetUpWithItsCountBadgeAndHiddenPlusOne)
{
    // The cell is built directly, without a bar, so these are the values a type starts from before
    // it applies its own layout and colours.
    YJCommentViewCell cell(ui::Rect(0, 0, 100, 44));
    EXPECT_EQ(cell.btn()->frame(), ui::Rect(0, 0, 100, 44));
    EXPECT_EQ(cell.infoLabel()->frame(), ui::Rect(36, 6, 50, 12));
    EXPECT_EQ(cell.infoLabel()->text(), "0");
    EXPECT_EQ(kxconfig::configText(cell.infoLabel()), "T4");
    EXPECT_EQ(cell.infoLabel()->font().pointSizeF(), ui::Font::systemFont(14).pointSizeF());
    EXPECT_EQ(cell.infoView()->frame(), ui::Rect(46, 4, 50, 14));
    EXPECT_DOUBLE_EQ(cell.infoView()->cornerRadius(), 6);
    // The tie acts when a count is set, not on construction. At this point the label's centre is
    // at x 36 + 25 = 61 while the badge's is at 46 + 25 = 71.
    EXPECT_TRUE(cell.infoLabelTiedToBadge());
    ASSERT_NE(cell.plusOneLabel(), nullptr);
    EXPECT_EQ(cell.plusOneLabel()->frame(), ui::Rect(35, 5, 20, 20));
    EXPECT_EQ(cell.plusOneLabel()->text(), "+1");
    EXPECT_TRUE(cell.plusOneLabel()->isHidden());
    EXPECT_EQ(YJCommentViewCell::plusOneLabelOf(cell.btn()), cell.plusOneLabel());
    EXPECT_EQ(cell.subviews().front(), cell.plusOneLabel()) << "behind every other view";
    const auto &views = cell.subviews();
    // Gives a view's position in the subview list, where a lower position lies further back.
    const auto at = [&](ui::View *v) { return std::find(views.begin(), views.end(), v) - views.begin(); };
    EXPECT_LT(at(cell.infoView()), at(cell.infoLabel())) << "the badge under the count";

    // A tied label is centred on the badge, which grows with the text.
    cell.setInfoString(QString("128"));
    // The badge is measured with a 12 point font although the label itself uses 14 points, so the
    // expected width must be worked out with 12 as well. The badge is that text width plus 12,
    // which makes it 12 wide for an empty text; the type 5 label position relies on that figure.
    ui::TextMeasureOptions oneLine;
    oneLine.usesLineFragmentOrigin = false;
    const double textWidth = ui::TextMeasure::size("128", ui::Font::systemFont(12), ui::Size(), oneLine).width;
    EXPECT_DOUBLE_EQ(cell.infoView()->frame().width(), textWidth + 12);
    EXPECT_DOUBLE_EQ(cell.infoView()->frame().x(), 46);
    EXPECT_EQ(cell.infoLabel()->center(), cell.infoView()->center());

    // The layout's picture inset moves the badge and the "+1" with the picture.
    YJCommentViewCell inset(ui::Rect(0, 0, 100, 44), ui::EdgeInsets(0, 20, 0, 0));
    // A left picture inset of 20 is added to both starting positions: the badge goes from 46 to 66
    // and the "+1" from 35 to 55.
    EXPECT_EQ(inset.btn()->imageEdgeInsets(), ui::EdgeInsets(0, 20, 0, 0));
    EXPECT_DOUBLE_EQ(inset.infoView()->frame().x(), 66);
    EXPECT_DOUBLE_EQ(inset.plusOneLabel()->frame().x(), 55);

    // An untied one stays where it is.
    cell.setInfoLabelTiedToBadge(false);
    ui::Rect label = cell.infoLabel()->frame();
    label.origin = ui::Point(36, 5);
    cell.infoLabel()->setFrame(label);
    // The text changes, and with it the badge's width, so a tied label would be moved off the
    // position given just above.
    cell.setInfoString(QString("10"));
    EXPECT_EQ(cell.infoLabel()->frame().origin, ui::Point(36, 5));
}

TEST_F(YJCommentViewTest, CountsShowAsThousandsOrThePlaceholderOfTheirCell)
{
    // A text is read as a number from its leading digits. Above 10000 it shows whole thousands,
    // cut and not rounded: 15999 gives 15k+, while 10000 itself stays as it is. A value of 0 shows
    // the placeholder, and that includes "x7", which has no leading digits. The twenty-digit text
    // stops at the largest 64-bit value, 9223372036854775807, and so shows 9223372036854775k+.
    const struct {
        // Only strings count as input: the integer 42 is treated like a missing value and ends as
        // the placeholder with "0" stored.
        QVariant given;
        QString shown; // "<p>": the cell's placeholder
        // What infoString() returns afterwards. A non-empty string is kept exactly as given, even
        // when it is shortened or replaced on screen; an empty or null string, an invalid variant
        // and a non-string become "0".
        QString stored;
    } counts[] = {
        {QString("10001"), "10k+", "10001"},
        {QString("10000"), "10000", "10000"},
        {QString("15999"), "15k+", "15999"},
        {QString("999999"), "999k+", "999999"},
        {QString("7"), "7", "7"},
        {QString("12abc"), "12abc", "12abc"},
        {QString("0"), "<p>", "0"},
        {QString(""), "<p>", "0"},
        {QString(), "<p>", "0"},
        {QVariant(), "<p>", "0"},
        {QVariant(42), "<p>", "0"},
        {QString("x7"), "<p>", "x7"},
        {QString("99999999999999999999"), "9223372036854775k+", "99999999999999999999"},
    };
    // Placeholders belong to a cell within a type, not to the kind of cell: the comment cell has
    // three different ones across types 1, 5 and 6. For type 1 the placeholder is empty, so a zero
    // count shows nothing.
    const struct {
        int type;
        YJCommentViewTestCellPick pick;
        QString placeholder;
    } cells[] = {
        {1, kYJCommentViewTestLike, ""},           {1, kYJCommentViewTestDislike, ""},
        {1, kYJCommentViewTestComment, ""},        {5, kYJCommentViewTestLike, "赞"},
        {5, kYJCommentViewTestDislike, "踩"},      {5, kYJCommentViewTestComment, "回复"},
        {6, kYJCommentViewTestLike, "赞"},         {6, kYJCommentViewTestComment, "评论"},
    };
    for (const auto &c : cells) {
        std::unique_ptr<YJCommentView> bar(YJCommentView::initType(c.type));
        YJCommentViewCell *cell = (bar.get()->*c.pick.cell)();
        ASSERT_NE(cell, nullptr);
        // One cell takes all the counts in turn, so each must fully replace the text and stored
        // value left by the one before.
        for (const auto &count : counts) {
            const std::string desc = "type " + std::to_string(c.type) + " " + c.pick.name + " \"" +
                                     count.given.toString().toStdString() + "\"";
            cell->setInfoString(count.given);
            EXPECT_EQ(cell->infoLabel()->text(), count.shown == "<p>" ? c.placeholder : count.shown) << desc;
            EXPECT_EQ(cell->infoString(), count.stored) << desc;
        }
    }
}

TEST_F(YJCommentViewTest, TheBarKeepsTheCountsItIsGivenAndShowsThemInItsCells)
{
    std::unique_ptr<YJCommentView> bar(YJCommentView::initType5());
    bar->setLikeCnt("10001");
    // The bar and the cell keep separate copies of a count. The bar gives back the empty string it
    // was handed, while the cell turns it into "0" and shows its placeholder.
    bar->setUnlikeCnt("");
    bar->setCommentCnt("3");
    EXPECT_EQ(bar->likeCnt(), "10001");
    EXPECT_EQ(bar->unlikeCnt(), "");
    EXPECT_EQ(bar->commentCnt(), "3");
    EXPECT_EQ(bar->likeCell()->infoLabel()->text(), "10k+");
    EXPECT_EQ(bar->unlikeCell()->infoLabel()->text(), "踩");
    EXPECT_EQ(bar->commentCell()->infoLabel()->text(), "3");

    // A type without a dislike cell keeps the count all the same.
    std::unique_ptr<YJCommentView> post(YJCommentView::initType6());
    post->setUnlikeCnt("4");
    EXPECT_EQ(post->unlikeCnt(), "4");
}

TEST_F(YJCommentViewTest, TheButtonStateSelectsLikeOrDislike)
{
    // State 0 comes last on purpose for the check: it follows a selected dislike, so both buttons
    // can be seen to end deselected.
    const struct {
        int state;
        bool like, dislike;
    } cases[] = {{1, true, false}, {2, false, true}, {0, false, false}};
    std::unique_ptr<YJCommentView> bar(YJCommentView::initType1());
    for (const auto &c : cases) {
        bar->setBtnState(c.state);
        EXPECT_EQ(bar->btnState(), c.state);
        EXPECT_EQ(bar->likeCell()->btn()->isSelected(), c.like) << c.state;
        EXPECT_EQ(bar->unlikeCell()->btn()->isSelected(), c.dislike) << c.state;
    }
    // State 2 is set first so that one button is selected. Only then can the test tell that state
    // 5 is stored but leaves the buttons alone, as against deselecting them.
    bar->setBtnState(2);
    bar->setBtnState(5);
    EXPECT_EQ(bar->btnState(), 5);
    EXPECT_TRUE(bar->unlikeCell()->btn()->isSelected()) << "an unknown state changes no button";
    EXPECT_FALSE(bar->likeCell()->btn()->isSelected());
}

TEST_F(YJCommentViewTest, LikesAndDislikesFollowTheStateAndTheCellsCountRule)
{
    // Each row sets a state, performs one code and lists the outcome. Like and dislike exclude
    // each other: while one is in force the other is refused, with no report and no change.
    // Comment is reported in any of the known states and changes nothing. A like in state 5 and
    // the unknown code 4 are dropped without a report.
    const struct {
        const char *desc;
        int state;
        // Decides what a repeated like or dislike does. When true, the cell counts for itself and
        // a repeat takes the vote back: liked with 5 becomes 4 and state 0. When false, a repeat
        // is refused, and a first like selects the button but leaves the 5 as it is.
        bool needUpdate;
        int code;
        int wantState;
        // Taking a vote back is told with the same code as giving it. A delegate that must tell
        // them apart has to look at btnState(), which is 0 after the first and 1 or 2 after the
        // second.
        std::vector<int> told;
        QString wantLike, wantDislike; // shown counts
        bool likeSelected, dislikeSelected;
    } cases[] = {
        {"like while disliked", 2, true, 1, 2, {}, "5", "8", false, true},
        {"like again, screen keeps counts", 1, false, 1, 1, {}, "5", "8", true, false},
        {"like again, cell keeps counts", 1, true, 1, 0, {1}, "4", "8", false, false},
        {"like, cell keeps counts", 0, true, 1, 1, {1}, "6", "8", true, false},
        {"like, screen keeps counts", 0, false, 1, 1, {1}, "5", "8", true, false},
        {"dislike while liked", 1, true, 2, 1, {}, "5", "8", true, false},
        {"dislike again, screen keeps counts", 2, false, 2, 2, {}, "5", "8", false, true},
        {"dislike again, cell keeps counts", 2, true, 2, 0, {2}, "5", "7", false, false},
        {"dislike, cell keeps counts", 0, true, 2, 2, {2}, "5", "9", false, true},
        {"comment in any state", 2, false, 3, 2, {3}, "5", "8", false, true},
        {"like in an unknown state", 5, true, 1, 5, {}, "5", "8", false, false},
        {"an unknown code", 0, true, 4, 0, {}, "5", "8", false, false},
    };
    for (const auto &c : cases) {
        YJCommentView *bar = make(5);
        YJCommentViewTestRecorder recorder;
        bar->setDelegate(&recorder);
        // Replaces the rule the type came with, so that one type with both a like and a dislike
        // cell can serve for all rows.
        bar->likeCell()->setNeedUpdateBtn(c.needUpdate);
        bar->unlikeCell()->setNeedUpdateBtn(c.needUpdate);
        bar->setLikeCnt("5");
        bar->setUnlikeCnt("8");
        bar->setBtnState(c.state);
        // The code goes straight to the bar, not through a button tap, so the steps for network
        // and login that the later tests exercise play no part in the result.
        bar->operationOnType(c.code);
        EXPECT_EQ(bar->btnState(), c.wantState) << c.desc;
        EXPECT_EQ(recorder.codes, c.told) << c.desc;
        EXPECT_EQ(bar->likeCell()->infoLabel()->text(), c.wantLike) << c.desc;
        EXPECT_EQ(bar->unlikeCell()->infoLabel()->text(), c.wantDislike) << c.desc;
        // The bar's own count is compared only in rounds that were reported, since a refused
        // operation has no new count to take over.
        if (!c.told.empty() && c.code == 1)
            EXPECT_EQ(bar->likeCnt(), c.wantLike) << c.desc << ": the bar takes the cell's shown count";
        if (!c.told.empty() && c.code == 2)
            EXPECT_EQ(bar->unlikeCnt(), c.wantDislike) << c.desc;
        EXPECT_EQ(bar->likeCell()->btn()->isSelected(), c.likeSelected) << c.desc;
        EXPECT_EQ(bar->unlikeCell()->btn()->isSelected(), c.dislikeSelected) << c.desc;
        delete bar;
    }
}

TEST_F(YJCommentViewTest, UnlikingACountOfOneLeavesOneAndDeselects)
{
    // As the screens have it: the count never goes below 1 from the bar itself.
    std::unique_ptr<YJCommentView> bar(YJCommentView::initType5());
    YJCommentViewTestRecorder recorder;
    bar->setDelegate(&recorder);
    bar->likeCell()->setNeedUpdateBtn(true);
    bar->setLikeCnt("1");
    bar->setBtnState(1);
    bar->operationOnType(1);
    // The limit holds back the count alone. Deselecting, going back to state 0 and telling the
    // delegate happen just as they do when 5 drops to 4.
    EXPECT_EQ(bar->likeCell()->infoLabel()->text(), "1");
    EXPECT_EQ(bar->likeCnt(), "1");
    EXPECT_FALSE(bar->likeCell()->btn()->isSelected());
    EXPECT_EQ(bar->btnState(), 0);
    EXPECT_EQ(recorder.codes, std::vector<int>{1});
}

TEST_F(YJCommentViewTest, TheScreensCountIsShownAfterALikeInTheNewsBar)
{
    // Type 1 leaves counting to the screen: the like cell still shows what
    // the screen set, and the bar reports that text.
    YJCommentView *bar = make(1);
    YJCommentViewTestRecorder recorder;
    bar->setDelegate(&recorder);
    // Type 1 shows a zero count as an empty text. Because the bar takes over the shown text after
    // a like, its own count changes from "0" to "" below, although nobody set it again.
    bar->setLikeCnt("0");
    bar->operationOnType(1);
    EXPECT_EQ(bar->btnState(), 1);
    EXPECT_TRUE(bar->likeCell()->btn()->isSelected());
    EXPECT_EQ(bar->likeCell()->infoLabel()->text(), "");
    EXPECT_EQ(bar->likeCnt(), "");
    EXPECT_EQ(recorder.codes, std::vector<int>{1});
}

TEST_F(YJCommentViewTest, TheDelegateIsHeldWeaklyAndAsked)
{
    YJCommentView *bar = make(4);
    // Made on the heap so that it can be destroyed while the bar lives on. The bar must then read
    // null and not keep the old pointer.
    auto *recorder = new YJCommentViewTestRecorder;
    bar->setDelegate(recorder);
    EXPECT_EQ(bar->delegate(), static_cast<YJCommentViewDelegate *>(recorder));
    delete recorder;
    EXPECT_EQ(bar->delegate(), nullptr);
    bar->operationOnType(1);
    EXPECT_EQ(bar->btnState(), 1) << "the like is applied without anyone to tell";

    YJCommentViewTestSilent silent;
    bar->setDelegate(&silent);
    // Neither call may need the optional report. The state stays 1 for two different reasons: a
    // comment never changes it here, and the dislike is refused because the bar is already liked.
    bar->operationOnType(3);
    bar->operationOnType(2);
    EXPECT_EQ(bar->btnState(), 1);
}

TEST_F(YJCommentViewTest, TheLikeCellsPlusOneRisesFadesAndResets)
{
    ui::Animator &animator = ui::Animator::instance();
    YJCommentView *bar = make(1);
    BaseLabel *plusOne = bar->likeCell()->plusOneLabel();
    ASSERT_NE(plusOne, nullptr);
    // Saved before the tap, because the rise is measured from this frame and the label must be
    // back at exactly this place at the end.
    const ui::Rect rest = plusOne->frame();

    // Each stage of the tap animation starts the next one from its end; every
    // new stage is caught on a timeline of its own and played on by hand,
    // until the "+1" is under way.
    quint64 timeline = animator.beginTimeline();
    bar->operationOnType(1);
    animator.endTimeline();
    EXPECT_TRUE(plusOne->isHidden()) << "the tap animation comes first";
    // The limit of four rounds ends the loop if the "+1" never appears; the assertion after it
    // then reports the failure.
    for (int stage = 0; stage < 4 && plusOne->isHidden(); ++stage) {
        // Open the next timeline before finishing the current one. Finishing it runs the end
        // handler, which starts the following stage at once, and that stage is caught only if a
        // timeline is already open.
        const quint64 next = animator.beginTimeline();
        animator.resumeTimeline(timeline, 1, false);
        animator.endTimeline();
        timeline = next;
    }
    ASSERT_FALSE(plusOne->isHidden());
    EXPECT_TRUE(bar->likeCell()->btn()->isSelected()) << "the tap animation leaves the button selected";
    // The label's own properties hold the target values from the start: 30 higher and an alpha of
    // 0.2. What is seen on the way there is read from the presentation values below.
    EXPECT_DOUBLE_EQ(plusOne->frame().y(), rest.y() - 30);
    EXPECT_DOUBLE_EQ(plusOne->alpha(), 0.2);

    // Moving the time by hand makes the half-way values repeatable. Only the bounds are checked,
    // so the test does not depend on the easing curve.
    animator.setTimelineTime(timeline, 0.6);
    EXPECT_GT(plusOne->presentationFrame().y(), rest.y() - 30) << "half way at 0.6 s";
    EXPECT_LT(plusOne->presentationFrame().y(), rest.y());
    EXPECT_GT(plusOne->presentationAlpha(), 0.2);
    EXPECT_LT(plusOne->presentationAlpha(), 1.0);
    animator.setTimelineTime(timeline, 1.2);
    EXPECT_NEAR(plusOne->presentationFrame().y(), rest.y() - 30, 1e-6) << "there at 1.2 s";
    EXPECT_NEAR(plusOne->presentationAlpha(), 0.2, 1e-6);

    // Playing the timeline to its end runs the last handler, which hides the label and puts back
    // its frame and full alpha. Without that reset the next like would start from the raised,
    // faded label.
    animator.resumeTimeline(timeline, 1, false);
    EXPECT_EQ(plusOne->frame(), rest);
    EXPECT_TRUE(plusOne->isHidden());
    EXPECT_DOUBLE_EQ(plusOne->alpha(), 1);
}

TEST_F(YJCommentViewTest, ALikeOnASelectedButtonOnlyDeselectsIt)
{
    YJCommentViewCell cell(ui::Rect(0, 0, 100, 44));
    cell.setNeedUpdateBtn(true);
    cell.setInfoString(QString("5"));
    cell.btn()->setSelected(true);
    // The call goes by the button's selection, not by its own name: on a selected button it
    // deselects and leaves the count at 5. The second call finds the button deselected, so it
    // selects it and shows 6, and infoLabelReduceOne undoes both.
    cell.infoLabelplusOne();
    EXPECT_FALSE(cell.btn()->isSelected());
    EXPECT_EQ(cell.infoLabel()->text(), "5");
    cell.infoLabelplusOne();
    EXPECT_TRUE(cell.btn()->isSelected());
    EXPECT_EQ(cell.infoLabel()->text(), "6");
    cell.infoLabelReduceOne();
    EXPECT_FALSE(cell.btn()->isSelected());
    EXPECT_EQ(cell.infoLabel()->text(), "5");
}

TEST_F(YJCommentViewTest, EachTypeTakesItsColoursAndPicturesAndFollowsTheTheme)
{
    const QColor orange = kxcolor::kx_colorWithHexString("f68926");
    const QColor blue = kxcolor::kx_colorWithHexString("4b88f2");
    const struct {
        int type;
        // Names of colours, not colours: the tests check that a view carries the right key and
        // then that its colour is the one this key has in the theme in force.
        QString barKey, countKey;
        QString like, liked, dislike, disliked, comment;
    } cases[] = {
        {1, "B13", "T7", "动态-底部-赞.png", "动态-底部-已赞.png", "动态-底部-踩", "动态-底部-已踩", "动态-底部-评论"},
        {5, "B2", "T2", "动态-底部-赞.png", "动态-底部-已赞.png", "动态-底部-踩", "动态-底部-已踩", "动态-底部-评论"},
        {6, "B13", "T2", "动态-赞-常态.png", "动态-赞-已赞.png", "", "", "动态-评论"},
    };
    for (int theme : {int(KXThemeTypeDay), int(KXThemeTypeNight)}) {
        for (const auto &c : cases) {
            // Made in the day theme, then switched: the bar follows.
            manager->switchToTheme(KXThemeTypeDay);
            YJCommentView *bar = make(c.type);
            manager->switchToTheme(theme);
            const std::string desc = "type " + std::to_string(c.type) + (theme ? " night" : " day");
            EXPECT_EQ(kxconfig::configBackground(bar), c.barKey) << desc;
            EXPECT_EQ(bar->backgroundColor(), KXAppEngine::colorForColorKey(c.barKey)) << desc;
            EXPECT_EQ(bar->likeCell()->btn()->image(ui::ControlStateNormal), ui::imageNamed(c.like)) << desc;
            // The comparison above would also hold if both pictures were null, so this makes sure
            // that the name finds a picture.
            EXPECT_FALSE(ui::imageNamed(c.like).isNull()) << desc;
            EXPECT_EQ(bar->likeCell()->btn()->image(ui::ControlStateSelected), ui::imageNamed(c.liked)) << desc;
            EXPECT_EQ(bar->commentCell()->btn()->image(ui::ControlStateNormal), ui::imageNamed(c.comment)) << desc;
            if (!c.dislike.isEmpty()) {
                EXPECT_EQ(bar->unlikeCell()->btn()->image(ui::ControlStateNormal), ui::imageNamed(c.dislike)) << desc;
                EXPECT_EQ(bar->unlikeCell()->btn()->image(ui::ControlStateSelected), ui::imageNamed(c.disliked))
                    << desc;
            }
            for (YJCommentViewCell *cell : {bar->likeCell(), bar->unlikeCell(), bar->commentCell()}) {
                if (!cell)
                    continue;
                EXPECT_EQ(kxconfig::configText(cell->infoLabel()), c.countKey) << desc;
                EXPECT_EQ(cell->infoLabel()->textColor(), KXAppEngine::colorForColorKey(c.countKey)) << desc;
                EXPECT_EQ(cell->infoView()->backgroundColor().alpha(), 0) << desc << ": a clear badge";
                // The like cell of type 6 has no "+1", so the pointer is checked first.
                if (cell->plusOneLabel())
                    EXPECT_EQ(kxconfig::configText(cell->plusOneLabel()), "T7") << desc;
            }
            EXPECT_EQ(kxconfig::configBackground(bar->lineUp()), "L2") << desc;
            if (bar->centerCutLine())
                EXPECT_EQ(kxconfig::configBackground(bar->centerCutLine()), "L1") << desc;
            if (bar->writeCommentBtn()) {
                EXPECT_EQ(kxconfig::configNText(bar->writeCommentBtn()), "T2") << desc;
                EXPECT_EQ(bar->writeCommentBtn()->image(ui::ControlStateNormal), ui::imageNamed("资讯_输入框"))
                    << desc;
            }
            // Goes before the next round switches themes, so that a single bar is in the window
            // and following the theme at a time.
            delete bar;
        }
    }
    manager->switchToTheme(KXThemeTypeDay);

    // Types 2 and 4 tint their badges and "+1" with fixed colours; type 3
    // keeps the layout's look.
    std::unique_ptr<YJCommentView> two(YJCommentView::initType2());
    EXPECT_EQ(two->likeCell()->infoView()->backgroundColor(), orange);
    EXPECT_EQ(two->likeCell()->plusOneLabel()->textColor(), orange);
    EXPECT_EQ(two->commentCell()->infoView()->backgroundColor(), blue);
    EXPECT_EQ(two->commentCell()->plusOneLabel()->textColor(), blue);
    std::unique_ptr<YJCommentView> four(YJCommentView::initType4());
    EXPECT_EQ(four->likeCell()->infoView()->backgroundColor(), orange);
    for (YJCommentViewCell *cell : {four->unlikeCell(), four->commentCell()}) {
        EXPECT_EQ(cell->infoView()->backgroundColor(), blue);
        EXPECT_EQ(cell->plusOneLabel()->textColor(), blue);
    }
    // Types 2 and 4 change the badge and "+1" colours but not the count's, which still has the T4
    // given by the cell's constructor.
    for (YJCommentView *bar : {two.get(), four.get()})
        EXPECT_EQ(kxconfig::configText(bar->likeCell()->infoLabel()), "T4") << "the count keeps the cell's key";
    std::unique_ptr<YJCommentView> three(YJCommentView::initType3());
    EXPECT_EQ(kxconfig::configBackground(three.get()), "");
}

TEST_F(YJCommentViewTest, AReleasedBarLeavesTheThemeManager)
{
    // This bar is gone before the switch, so the theme manager must no longer call it. The second
    // bar stays alive to show that the switch is still delivered to those that remain.
    delete YJCommentView::initType1();
    YJCommentView *kept = make(6);
    manager->switchToTheme(KXThemeTypeNight);
    EXPECT_EQ(kept->backgroundColor(), tableColor(true, "B13"));
    manager->switchToTheme(KXThemeTypeDay);
    EXPECT_EQ(kept->backgroundColor(), tableColor(false, "B13"));
}

namespace {

// The bar at the bottom of a screen of the running application, with the
// login dialog as it shows, the development server behind it, and a logged
// out user unless a test logs one in.
class YJCommentViewGateTest : public logintest::LoginScreenFixture {
protected:
    void SetUp() override
    {
        // The login state is reached through static calls and so outlives a single test. It is
        // cleared after the base has set up, and again in TearDown before the base is taken down.
        LoginScreenFixture::SetUp();
        KXUser::clear();
    }
    void TearDown() override
    {
        KXUser::clear();
        LoginScreenFixture::TearDown();
    }

    // Stretches the bar to the screen's width and puts it against the lower edge by taking its
    // height from the screen's; a bar 44 high on a screen 667 high starts at y 623. The result of
    // initType is used unchecked, so pass a type from 1 to 6.
    YJCommentView *place(int type)
    {
        YJCommentView *bar = YJCommentView::initType(type);
        ui::View *screen = root->view();
        ui::Rect frame = bar->frame();
        frame.size.width = screen->frame().width();
        frame.origin.y = screen->frame().height() - frame.height();
        bar->setFrame(frame);
        screen->addSubview(bar);
        bar->setDelegate(&recorder);
        return bar;
    }
    // Stores a user directly, without the dialog or the server, for tests where being logged in is
    // just a starting condition.
    static void logInAs() { KXUser::setUserInfo(QVariantMap{{"user_id", "42"}, {"token", "tok"}}); }
    static void goOffline() { fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::NotReachable); }
    // Ends whatever toast shows, at once: a spinner has no minimum time.
    static void clearToast()
    {
        ui::Toast::show();
        ui::Toast::dismiss();
    }
    // The login screen is looked for on top of the presented navigation controller. Nothing
    // presented, another kind of controller or another top screen all give null.
    KXLoginVC *presentedLogin() const
    {
        auto *navigation = dynamic_cast<BZInteractiveNavigationController *>(root->presentedViewController());
        return navigation ? dynamic_cast<KXLoginVC *>(navigation->topViewController()) : nullptr;
    }
    // Opening the dialog takes time, so the event loop runs until the screen is visible. If the
    // wait runs out, this returns whatever presentedLogin() finds then, which may be null, so
    // callers assert on it.
    KXLoginVC *waitForLogin()
    {
        ui::test::runUntil([&] { return presentedLogin() && presentedLogin()->isVisible(); });
        return presentedLogin();
    }
    // A failed ASSERT_TRUE leaves this helper, not the test that called it. The wait asks for both
    // the login and the closed dialog, and the short run after it lets work that is still queued
    // finish before the caller checks the codes.
    void logInThroughTheDialog(KXLoginVC *screen)
    {
        type(screen->nameTextView(), "sample");
        type(screen->secretTextView(), "kx123456");
        ui::test::tap(screen->loginBTN());
        ASSERT_TRUE(ui::test::runUntil([&] { return KXUser::isLogin() && dialogClosed(); }, 8000));
        ui::test::runFor(50);
    }

    YJCommentViewTestRecorder recorder;
};

} // namespace

TEST_F(YJCommentViewGateTest, WithoutNetworkLikesAndDislikesStopAtTheToastButCommentsGoOn)
{
    const struct {
        YJCommentViewTestCellPick pick;
        bool blocked;
    } cases[] = {{kYJCommentViewTestLike, true}, {kYJCommentViewTestDislike, true}, {kYJCommentViewTestComment, false}};
    // With a user logged in, the missing network is the one thing left that can stop a tap.
    logInAs();
    goOffline();
    for (const auto &c : cases) {
        // Toast and recorder are shared by all rounds, so both are emptied first. Otherwise the
        // error from the dislike round would still be there when the comment round expects none.
        clearToast();
        ASSERT_EQ(ui::Toast::kind(), ui::Toast::Kind::None);
        recorder.codes.clear();
        YJCommentView *bar = place(1);
        ui::test::tap((bar->*c.pick.cell)()->btn());
        if (c.blocked) {
            EXPECT_TRUE(toastShows(ui::Toast::Kind::Error, "网络已断开，请连接后重试")) << c.pick.name;
            EXPECT_TRUE(recorder.codes.empty()) << c.pick.name;
            EXPECT_EQ(bar->btnState(), 0) << c.pick.name;
            EXPECT_FALSE((bar->*c.pick.cell)()->btn()->isSelected()) << c.pick.name;
        } else {
            EXPECT_EQ(recorder.codes, std::vector<int>{3}) << c.pick.name;
            EXPECT_EQ(ui::Toast::kind(), ui::Toast::Kind::None) << c.pick.name;
        }
        delete bar;
    }
}

TEST_F(YJCommentViewGateTest, ACommentTapNeedsNeitherNetworkNorLogin)
{
    goOffline();
    clearToast();
    ASSERT_EQ(ui::Toast::kind(), ui::Toast::Kind::None);
    YJCommentView *bar = place(6);
    ui::test::tap(bar->commentCell()->btn());
    EXPECT_EQ(recorder.codes, std::vector<int>{3});
    // Gives a login dialog the time to appear if one had been asked for; checking straight after
    // the tap could miss it.
    ui::test::runFor(50);
    EXPECT_EQ(root->presentedViewController(), nullptr) << "no login is asked for";
    EXPECT_EQ(ui::Toast::kind(), ui::Toast::Kind::None);
}

TEST_F(YJCommentViewGateTest, ALoggedInLikeIsAppliedAtOnce)
{
    logInAs();
    YJCommentView *bar = place(6);
    ui::test::tap(bar->likeCell()->btn());
    // There is no wait between the tap and these checks: for a logged in user the whole path runs
    // within the tap itself.
    EXPECT_EQ(recorder.codes, std::vector<int>{1});
    EXPECT_EQ(bar->btnState(), 1);
    EXPECT_TRUE(bar->likeCell()->btn()->isSelected());
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(YJCommentViewGateTest, ALoggedOutLikeWaitsForASuccessfulLogin)
{
    YJCommentView *bar = place(1);
    ui::test::tap(bar->likeCell()->btn());
    KXLoginVC *screen = waitForLogin();
    ASSERT_NE(screen, nullptr) << "the login dialog opens";
    EXPECT_TRUE(recorder.codes.empty());
    EXPECT_EQ(bar->btnState(), 0);

    // The tap is not repeated after this. The like asked for before the login is carried out by
    // the login's success, and it is reported once.
    logInThroughTheDialog(screen);
    EXPECT_EQ(recorder.codes, std::vector<int>{1});
    EXPECT_EQ(bar->btnState(), 1);
    EXPECT_TRUE(bar->likeCell()->btn()->isSelected());
}

TEST_F(YJCommentViewGateTest, AFailedOrCancelledLoginEndsADislike)
{
    YJCommentView *bar = place(5);
    ui::test::tap(bar->unlikeCell()->btn());
    KXLoginVC *screen = waitForLogin();
    ASSERT_NE(screen, nullptr);
    // The screen's result callback must be set before it can be called. Calling it by hand stands
    // in for the dialog ending, first without a login and then with one, and needs no server.
    ASSERT_TRUE(screen->result());
    screen->result()(false);
    EXPECT_TRUE(recorder.codes.empty());
    EXPECT_EQ(bar->btnState(), 0);

    // The same prompt reporting a login applies it.
    screen->result()(true);
    EXPECT_EQ(recorder.codes, std::vector<int>{2});
    EXPECT_EQ(bar->btnState(), 2);
}

TEST_F(YJCommentViewGateTest, TheWriteButtonAsksLoggedOutUsersToLogInAndGoesNoFurther)
{
    // Writing differs from liking here: a like that led to the login is completed afterwards, but
    // a tap on the write button is dropped once the login is done.
    YJCommentView *bar = place(1);
    ui::test::tap(bar->writeCommentBtn());
    KXLoginVC *screen = waitForLogin();
    ASSERT_NE(screen, nullptr);
    logInThroughTheDialog(screen);
    EXPECT_TRUE(recorder.codes.empty()) << "writing starts from a new tap";

    // Logged in now, and the network does not matter.
    goOffline();
    // The second tap finds a logged in user and reports code 0. It does so offline, where a like
    // or dislike would have stopped at the error toast.
    ui::test::tap(bar->writeCommentBtn());
    EXPECT_EQ(recorder.codes, std::vector<int>{0});
    EXPECT_NE(ui::Toast::kind(), ui::Toast::Kind::Error);
}

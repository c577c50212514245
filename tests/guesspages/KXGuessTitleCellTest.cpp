// The title row of a guess record: its kind and its state tables, a row
// taken back for another state, and no highlight when tapped.
#include "guess/screens/KXGuessTitleCell.h"

#include "guess/BetRecordsData.h"

#include "core/BaseLabel.h"
#include "core/KXAppEngine.h"

#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/testing/Rendering.h"
#include "ui/text/Label.h"

#include "core/QStringPrinter.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The fields are strings, the state and the score too, just as the cell reads them. The score has
// a default because many cases don't turn on it.
BetRecordsData guessRecord(const QString &relateType, const QString &status, const QString &score = "300")
{
    BetRecordsData record;
    record.title = QStringLiteral("新英雄上线次周胜率能否过半？");
    record.relate_type = relateType;
    record.result_status = status;
    record.result_score = score;
    return record;
}

// Compares pixels, so it doesn't matter where the image came from. The null check makes a misspelt
// or absent picture fail, where two null images would count as equal.
bool samePicture(const ui::Image &shown, const QString &name)
{
    const ui::Image wanted = ui::imageNamed(name);
    return !wanted.isNull() && shown.qimage() == wanted.qimage();
}

std::unique_ptr<KXGuessTitleCell> titleCell()
{
    // The row needs no parent view for these tests; the unique_ptr owns it and frees it at the end
    // of each case.
    auto cell = std::make_unique<KXGuessTitleCell>();
    cell->setFrame(ui::Rect(0, 0, 375, KXGuessTitleCell::Height));
    return cell;
}

} // namespace

TEST(KXGuessTitleCellTest, TheKindFollowsRelateTypeAnEmptyOneReadingAsAMatch)
{
    const struct {
        const char *desc;
        QString relateType;
        QString text, color, picture;
    } cases[] = {
        {"a topic", "1", "话题", "A93E1E", "我的竞猜-话题"},
        {"another topic kind", "2", "话题", "A93E1E", "我的竞猜-话题"},
        {"a match", "0", "赛事", "3C7AAB", "我的竞猜-赛事"},
        {"nothing sent", "", "赛事", "3C7AAB", "我的竞猜-赛事"},
    };
    for (const auto &c : cases) {
        auto cell = titleCell();
        // The state is held at 2 so that only the kind varies. The value 2 in the table shows that
        // topics aren't tied to 1 alone.
        cell->configWithGuessRecord(guessRecord(c.relateType, "2"));
        EXPECT_EQ(cell->titleLabel()->text(), QStringLiteral("新英雄上线次周胜率能否过半？")) << c.desc;
        EXPECT_EQ(cell->guessTypeLabel()->text(), c.text) << c.desc;
        EXPECT_EQ(cell->guessTypeLabel()->textColor(), QColor("#" + c.color)) << c.desc;
        EXPECT_TRUE(samePicture(cell->gussTypeLine()->image(), c.picture)) << c.desc;
    }
}

TEST(KXGuessTitleCellTest, EachStateShowsItsMarkBadgeAndTitle)
{
    // The inset follows the mark: 25 on the left makes room for it, and without a mark it is 0.
    // Won and lost put the score of 300 in the badge, the other states a fixed text, so a refunded
    // row shows the win mark but never its score.
    const struct {
        const char *desc;
        QString status;
        bool markShown;
        QString mark;
        double inset;
        QString picture, title;
    } cases[] = {
        {"won", "0", true, "赢", 25, "我的竞猜-赢-小.png", "300"},
        {"an empty state reads as won", "", true, "赢", 25, "我的竞猜-赢-小.png", "300"},
        {"lost", "1", true, "赔", 25, "我的竞猜-赔-小.png", "300"},
        {"open for bets", "2", false, "", 0, "我的竞猜-未开始.png", "投注中"},
        {"being drawn", "3", false, "", 0, "我的竞猜-开奖中.png", "开奖中"},
        {"refunded: the win badge with its own title", "4", true, "赢", 25, "我的竞猜-赢-小.png", "无收益"},
    };
    for (const auto &c : cases) {
        auto cell = titleCell();
        cell->configWithGuessRecord(guessRecord("0", c.status));
        // The mark's text is compared even when the label is hidden, so a state without a mark
        // must also empty it.
        EXPECT_EQ(!cell->statusLabel()->isHidden(), c.markShown) << c.desc;
        EXPECT_EQ(cell->statusLabel()->text(), c.mark) << c.desc;
        EXPECT_FALSE(cell->statusButton()->isHidden()) << c.desc;
        EXPECT_EQ(cell->statusButton()->contentEdgeInsets(), ui::EdgeInsets(0, c.inset, 0, 0)) << c.desc;
        EXPECT_TRUE(samePicture(cell->statusButton()->backgroundImage(ui::ControlStateNormal), c.picture)) << c.desc;
        EXPECT_EQ(cell->statusButton()->title(ui::ControlStateNormal), c.title) << c.desc;
    }
}

TEST(KXGuessTitleCellTest, AnUnknownStateHidesMarkAndBadgeAndARowTakenBackShowsItsBadgeAgain)
{
    auto cell = titleCell();
    cell->configWithGuessRecord(guessRecord("1", "2"));
    // An unknown state only hides the two views. The old title stays in the badge, which is why
    // the next known state has to unhide it as well as fill it.
    cell->configWithGuessRecord(guessRecord("1", "7"));
    EXPECT_TRUE(cell->statusLabel()->isHidden());
    EXPECT_TRUE(cell->statusButton()->isHidden());
    EXPECT_EQ(cell->statusButton()->title(ui::ControlStateNormal), "投注中") << "the badge keeps what it had";

    // The row keeps the minus sign of a loss, unlike the topic guess screen, which shows -150 as
    // 150.
    cell->configWithGuessRecord(guessRecord("1", "1", "-120"));
    EXPECT_FALSE(cell->statusButton()->isHidden());
    EXPECT_FALSE(cell->statusLabel()->isHidden());
    EXPECT_EQ(cell->statusLabel()->text(), "赔");
    EXPECT_EQ(cell->statusButton()->title(ui::ControlStateNormal), "-120");
}

TEST(KXGuessTitleCellTest, ATapLightsNothingUp)
{
    KXAppEngine::loadColorConfigDic();
    auto cell = titleCell();
    cell->configWithGuessRecord(guessRecord("0", "0"));
    cell->layoutIfNeeded();
    const QImage plain = ui::test::render(cell.get(), 1);
    // Both flags are set, as either one alone could bring up a highlight.
    cell->setHighlighted(true);
    cell->setSelected(true);
    cell->layoutIfNeeded();
    const QImage pressed = ui::test::render(cell.get(), 1);
    // Two null images compare equal, so without this check a failed rendering would pass the
    // comparison below.
    ASSERT_FALSE(plain.isNull());
    EXPECT_EQ(plain, pressed);
    // The row does have a selected background of its own, an image view, and the equal pictures
    // show that it adds nothing visible.
    EXPECT_NE(dynamic_cast<ui::ImageView *>(cell->selectedBackgroundView()), nullptr);
}

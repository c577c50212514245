// The binding form's choice board on the phone: its metrics for text and
// picture tiles, the heading, preselection, the tap rules, confirming and
// the ways out; the board drawn in day and night.
#include "UserCenterScreenFixture.h"

#include "usercenter/CustomBindType.h"
#include "usercenter/UserGameBindModelType2.h"
#include "usercenter/collectionTypeHeader.h"

#include "core/BaseLabel.h"
#include "core/KXAppEngine.h"
#include "ui/Animation.h"
#include "ui/controls/Button.h"
#include "ui/testing/TouchInput.h"

namespace {

// Builds choice tables and binding fields as text, opens the choice board on them and checks its
// layout, its tap rules and what it writes back. The field is shared between test and board:
// confirming changes it, the other ways out must not. A closed board destroys itself after its
// animation, so tests wait for that before opening the next one, and the close counter runs on
// across the boards of a test.
QString choices(int count, bool withId = true)
{
    QStringList rows;
    // Counts from 0, so the name 项N stands at item N: tapItem(2) means 项2.
    for (int i = 0; i < count; ++i)
        rows << (withId ? QStringLiteral(R"({"id": "%1", "name": "项%1"})").arg(i)
                        : QStringLiteral(R"({"name": "项%1"})").arg(i));
    return "{\"data\": [" + rows.join(",") + "]}";
}

std::shared_ptr<UserBindGameModelData> gridField(const QString &max, const QString &shown = QString(),
                                                 const QString &simple = choices(8))
{
    // The shown text fills both showfield and currentText, the two members confirming writes. An
    // empty simpledata sends the board to the table named here; the default brings eight choices
    // of its own.
    return UserBindGameModelData::createWithDictionary(QVariantMap{{"name", "位置"},
                                                                   {"gototemplate", "SimpleGrid"},
                                                                   {"simpledata", simple},
                                                                   {"datasourcetable", "tblbindposition"},
                                                                   {"sourcekeyfield", "name"},
                                                                   {"valuesplit", "/"},
                                                                   {"maxchoosenum", max},
                                                                   {"showfield", shown},
                                                                   {"currentText", shown}});
}

class CustomBindTypeTest : public UserCenterScreenFixture {
protected:
    CustomBindType *open(unsigned type, const std::shared_ptr<UserBindGameModelData> &field)
    {
        board = new CustomBindType(type);
        board->setData(field);
        // Set before the board is shown, so closing is counted whichever way it happens.
        board->setBackBlock([this] { ++closes; });
        board->showInView(navigation->topViewController()->view());
        // The board's layout gives the grid its frame; only then can the grid lay out the tiles
        // and heading the tests look up.
        board->layoutIfNeeded();
        board->colletionView()->layoutIfNeeded();
        return board;
    }
    // Calls the selection handler directly, so a tile need not be visible to be tapped.
    void tapItem(int item) { board->didSelectItem(*board->colletionView(), ui::IndexPath::forItem(item, 0)); }
    QStringList chosen() const
    {
        QStringList out;
        // Follows the order in which the tiles were chosen, which is also the order of the
        // confirmed text.
        for (const ui::IndexPath &p : board->seletedIndexs())
            out << board->model()->data.recordAt(p.item())->name;
        return out;
    }
    // The QPointer clears itself when the board is destroyed, so this means gone, not merely
    // hidden.
    bool closed() const { return !board; }
    collectionTypeHeader *header() const
    {
        for (ui::View *view : board->colletionView()->subviews())
            if (auto *found = dynamic_cast<collectionTypeHeader *>(view))
                return found;
        return nullptr;
    }

    QPointer<CustomBindType> board;
    int closes = 0;
};

} // namespace

TEST_F(CustomBindTypeTest, TileAndPanelMetrics)
{
    open(1, gridField("3"));
    // Four tiles, three gaps of 23 and two insets of 12 fill the 375 width: (375 - 24 - 69) / 4 =
    // 70.5.
    EXPECT_DOUBLE_EQ(board->itemSize.width, 70.5);
    EXPECT_DOUBLE_EQ(board->itemSize.height, 38);
    // 12 more than the content height of 159 checked below, so both rows fit and scrolling stays
    // off.
    EXPECT_DOUBLE_EQ(board->colletionView()->frame().height(), 171) << "eight text tiles: two rows";
    // The grid's 171 and 64 for the button under it, which therefore starts at 171.
    EXPECT_DOUBLE_EQ(board->all()->frame().height(), 235);
    EXPECT_DOUBLE_EQ(board->btn()->frame().y(), 171);
    EXPECT_FALSE(board->colletionView()->isScrollEnabled());
    // The panel slides in, so its resting place, 64 above the board's bottom, has to be waited
    // for.
    ASSERT_TRUE(ui::test::runUntil([&] { return board->all()->frame().maxY() == board->bounds().height() - 64; }, 10000));
    EXPECT_DOUBLE_EQ(board->backView()->alpha(), 0.2);
    ASSERT_NE(header(), nullptr);
    EXPECT_EQ(header()->label()->text(), "选择位置");
    EXPECT_FALSE(header()->confirmButton()->isHidden()) << "several choices: 确定";
    // The first row's tiles sit at the insets, 23 apart; the second row 12 below.
    auto frameOf = [&](int item) { return board->colletionView()->cellForItem(ui::IndexPath::forItem(item, 0))->frame(); };
    EXPECT_EQ(frameOf(0), ui::Rect(12, 44 + 12, 70.5, 38));
    EXPECT_DOUBLE_EQ(frameOf(1).x(), 12 + 70.5 + 23);
    EXPECT_DOUBLE_EQ(frameOf(3).maxX(), 375 - 12);
    EXPECT_DOUBLE_EQ(frameOf(4).y(), 44 + 12 + 38 + 12);
    EXPECT_DOUBLE_EQ(board->colletionView()->contentSize().height, 44 + 12 + 38 + 12 + 38 + 15) << "15 below the last row";
    board->onback();
    ASSERT_TRUE(ui::test::runUntil([&] { return closed(); }, 10000));

    open(0, gridField("1", QString(), choices(40)));
    // A picture tile is 23 higher than it is wide.
    EXPECT_DOUBLE_EQ(board->itemSize.height, 70.5 + 23);
    // Forty tiles make ten rows, 935 high before any gaps, so the height stops at the limit and
    // the grid scrolls.
    EXPECT_DOUBLE_EQ(board->colletionView()->frame().height(), 419) << "667 - 64 - 120 - 64";
    EXPECT_TRUE(board->colletionView()->isScrollEnabled());
    EXPECT_TRUE(header()->confirmButton()->isHidden()) << "one choice: no 确定";
}

TEST_F(CustomBindTypeTest, TapsPreselectionAndConfirmation)
{
    // Preselected from the shown text in table order; a fourth is refused at 3.
    const auto field = gridField("3", QStringLiteral("项5/项1/无此项"));
    open(1, field);
    // The text names 项5 first, but preselection walks the table, so 项1 comes first; the name
    // without a row is dropped.
    EXPECT_EQ(chosen(), QStringList({"项1", "项5"}));
    tapItem(2);
    EXPECT_EQ(chosen(), QStringList({"项1", "项5", "项2"}));
    tapItem(3);
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Info, "最多选择3项"));
    EXPECT_EQ(chosen().size(), 3);
    tapItem(1);
    EXPECT_EQ(chosen(), QStringList({"项5", "项2"})) << "a chosen tile unchooses";
    // The unchoosing above freed a place, so a third choice is accepted again and goes to the end.
    tapItem(7);
    header()->confirmBtnTouched();
    ASSERT_TRUE(ui::test::runUntil([&] { return closed(); }, 10000));
    EXPECT_EQ(field->currentText, "项5/项2/项7") << "in choice order";
    EXPECT_EQ(field->showfield, field->currentText);
    EXPECT_EQ(closes, 1);

    // Confirming with nothing chosen writes the empty text.
    open(1, field);
    // The board opens with the three names confirmed before, so tapping those same tiles unchooses
    // them all.
    for (int item : {2, 5, 7})
        tapItem(item);
    EXPECT_TRUE(board->seletedIndexs().empty());
    board->confirmOperation();
    ASSERT_TRUE(ui::test::runUntil([&] { return closed(); }, 10000));
    EXPECT_EQ(field->currentText, "");
    // Equality alone would accept a null text as well; confirming nothing must store an empty one.
    EXPECT_FALSE(field->currentText.isNull());

    // One choice: a tap writes it and closes.
    const auto single = gridField("1", QStringLiteral("项0"));
    open(1, single);
    // With a limit of 1 the tap replaces the preselected 项0 instead of being refused as one too
    // many.
    tapItem(4);
    ASSERT_TRUE(ui::test::runUntil([&] { return closed(); }, 10000));
    EXPECT_EQ(single->currentText, "项4");
    // Three boards have closed so far: two confirmed and this one by its tap.
    EXPECT_EQ(closes, 3);

    // No choice allowed: every tap is refused.
    const auto none = gridField("0", QStringLiteral("项0"));
    open(1, none);
    tapItem(1);
    // Preselection ignores the limit of 0: 项0 stays chosen while the tap adds nothing.
    EXPECT_EQ(chosen(), QStringList({"项0"}));
    EXPECT_FALSE(closed());
}

TEST_F(CustomBindTypeTest, TheWaysOutLeaveTheFieldAndChoicesComeFromSimpleDataFirst)
{
    const auto field = gridField("3", QStringLiteral("项1"));
    open(1, field);
    EXPECT_EQ(board->model()->data.size(), 8) << "simpledata before the table";
    tapItem(2);
    // Near the top left corner, above the panel at the bottom, so the touch meets the backdrop
    // alone.
    ui::test::tap(board->backView(), ui::Point(20, 20));
    ASSERT_TRUE(ui::test::runUntil([&] { return closed(); }, 10000)) << "the backdrop";
    // The tap on 项2 was never confirmed, so it must not reach the field.
    EXPECT_EQ(field->showfield, "项1");
    open(1, field);
    tapItem(3);
    ui::test::tap(board->btn());
    ASSERT_TRUE(ui::test::runUntil([&] { return closed(); }, 10000)) << "取消";
    EXPECT_EQ(field->currentText, "项1");
    EXPECT_EQ(closes, 2);

    const auto table = gridField("3", QString(), QString());
    open(1, table);
    EXPECT_EQ(board->model()->data.size(), 5) << "the data pack's table";
    board->onback();
    ASSERT_TRUE(ui::test::runUntil([&] { return closed(); }, 10000));
    // Text is present, so the table is not consulted, though the array in it yields no choices: no
    // tiles rather than the table's five.
    const auto nothing = gridField("3", QString(), QStringLiteral("[1, 2]"));
    open(1, nothing);
    EXPECT_EQ(board->model()->data.size(), 0) << "text that is no object: no tiles";
    ASSERT_NE(header(), nullptr);
}

TEST_F(CustomBindTypeTest, TheBoardDrawnInDayAndNight)
{
    // Puts the panel at its resting place at once, so the pictures do not catch it halfway. The
    // setting is static and is therefore switched off again right after opening.
    ui::Animation::setCompleteImmediately(true);
    open(1, gridField("3", QStringLiteral("项0/项1")));
    ui::Animation::setCompleteImmediately(false);
    const DayAndNight shots = shotsInBothThemes("choice-board");
    EXPECT_NE(shots.day, shots.night);
    ui::CollectionView *grid = board->colletionView();
    // Taken after the shots in both themes, as are the expected colours below, so picture and
    // colours belong to the same theme.
    const QImage fine = grid->snapshot(FineScale);
    // Takes points and scales them to pixels, so the positions below read like the layout numbers.
    auto at = [&](double x, double y) { return fine.pixelColor(int(x * FineScale), int(y * FineScale)); };
    const QColor fill = KXAppEngine::colorForColorKey("BT1_normal");
    const QColor ground = KXAppEngine::colorForColorKey("B12");
    const double top = 44 + 12;
    // 19 down is the middle of a tile 38 high.
    EXPECT_EQ(at(12 + 20, top + 19), fill) << "the first chosen tile, 12 in";
    EXPECT_EQ(at(11, top + 19), ground) << "the left inset";
    // Half of the 23 between the tiles, which runs from 82.5 to 105.5.
    EXPECT_EQ(at(12 + 70.5 + 11.5, top + 19), ground) << "the 23 between tiles";
    EXPECT_EQ(at(12 + 70.5 + 23 + 20, top + 19), fill) << "the second chosen tile";
    EXPECT_EQ(at(20, top - 6), ground) << "the top inset below the heading";
    EXPECT_EQ(at(20, top + 38 + 6), ground) << "the 12 between rows";
    // The second row ends at 144 and the grid at 171, so 164 lies in the free strip below the
    // tiles.
    EXPECT_EQ(at(20, 171 - 7), ground) << "the bottom inset";
}

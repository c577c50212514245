// The drop-down filter bar, its option tables and the option grid: list
// heights, what a choice changes, outside touches, the selected rows, the
// grid's geometry and choices, and the open bar drawn in both themes.
#include "community/DynamicConditionSelect.h"
#include "community/TopicSelectConditionView.h"
#include "community/TopicSingleSelectView.h"

#include "../widgets/ThemeShotFixture.h"

#include "usercenter/ServiceSelectView.h"
#include "widgets/RightImageButton.h"
#include "widgets/SingleTableView.h"
#include "widgets/YJPressButton.h"

#include "ui/Screen.h"
#include "ui/Window.h"
#include "ui/table/TableView.h"
#include "ui/testing/TouchInput.h"
#include "ui/text/Label.h"

#include <QVariantMap>

#include <gtest/gtest.h>

namespace {

// Each view test hangs a real bar or grid in the window, acts on it through taps or direct calls,
// and reads back frames, selection, stored ids and rendered pixels. The condition object and the
// option lists go in first, because setting the titles builds the lists and, when there are sexes
// to show, opens the first one. From then on the bar writes choices into the same condition object
// the test holds, and that object decides whether a cancelled bar stays or slides away. The option
// tables and the row lookup are checked without a window.
constexpr double kBarHeight = 40;
// Pixels per point in the shots. Rendering, point lookup and pixel counting must use the same
// factor, or the areas miss their targets: the 40-point bar is 80 pixels high.
constexpr double kShotScale = 2;

// The key is a parameter because titles and options share this shape: "flag" names a list, while
// "sexId" and "rankId" carry the value a row stores. The value stays a string, as the ids in the
// condition are.
QVariantMap entry(const QString &title, const QString &key, const QString &value)
{
    return {{"title", title}, {key, value}};
}

// Ids equal row numbers, so options(6) ends with rankId "5" at row 5, and a count of 0 gives an
// empty list. The key is "rankId" so that the same list serves the bar's ranking and the grid.
QVariantList options(int count)
{
    QVariantList out;
    for (int i = 0; i < count; ++i)
        out << entry(QStringLiteral("选项%1").arg(i), "rankId", QString::number(i));
    return out;
}

class TopicSelectConditionViewTest : public ThemeShotFixture {
protected:
    void SetUp() override
    {
        // Runs first because the window used below is not created here but comes from the base
        // fixture.
        ThemeShotFixture::SetUp();
        // The maker is set on the class, not on one bar, so it has to be in place before a test
        // builds a bar with a "server" title.
        TopicSelectConditionView::setServerPickerMaker(
            [](const ui::Rect &frame, double regionWidth) { return new ServiceSelectView(frame, regionWidth); });
        host = new ui::View(ui::Rect(0, 0, ui::Screen::bounds().width(), ui::Screen::bounds().height()));
        window->addSubview(host);
    }
    void TearDown() override
    {
        // Class-wide state outlives the test, so the maker is emptied here and does not reach
        // tests outside this fixture.
        TopicSelectConditionView::setServerPickerMaker({});
        ThemeShotFixture::TearDown();
    }
    // A bar set up as its owner does: condition and options before the titles.
    TopicSelectConditionView *makeBar(const QVariant &titles, const TopicSelectConditionView::Condition &condition =
                                                                  std::make_shared<DynamicConditionSelect>())
    {
        auto *bar = new TopicSelectConditionView(ui::Rect(0, 0, ui::Screen::bounds().width(), kBarHeight));
        host->addSubview(bar);
        bar->setSelectCondtion(condition);
        bar->setSexArray(DynamicConditionSelect::sexDataArray());
        bar->setRankArray(DynamicConditionSelect::rankDataArray());
        bar->setTitleArray(titles);
        // Settles the frames, so that callers can compare geometry and tap right after makeBar
        // returns.
        window->layoutIfNeeded();
        return bar;
    }
    // Taps the list's row as a finger does.
    void choose(TopicSelectConditionView *bar, const QString &flag, int row)
    {
        // The cast gives null when the flag has no list or its list is of another type. A failed
        // ASSERT here leaves only this helper, and the calling test runs on.
        auto *list = dynamic_cast<SingleTableView *>(bar->listWithFlag(flag));
        ASSERT_NE(list, nullptr);
        // Cells are looked up by row just below, so the table has to be laid out by then.
        window->layoutIfNeeded();
        ui::TableViewCell *cell = list->tableView()->cellForRow({0, row});
        ASSERT_NE(cell, nullptr) << "row " << row << " of " << flag.toStdString() << " is on screen";
        ui::test::tap(cell);
    }
    ui::View *host = nullptr;
};

} // namespace

// The TEST_P cases run only through this line, once by day and once by night. The parameter is the
// theme as an int, and themeName turns it into the test's suffix.
INSTANTIATE_TEST_SUITE_P(Themes, TopicSelectConditionViewTest,
                         ::testing::Values(int(KXThemeTypeDay), int(KXThemeTypeNight)), widgetshots::themeName);

TEST(DynamicConditionSelectTest, OptionTablesAndTheFreshConditionAreExactlyTheFilterValues)
{
    const QVariantList titles{entry("选性别", "flag", "sex"), entry("看榜单", "flag", "rank")};
    EXPECT_EQ(DynamicConditionSelect::titleBtnArray(), titles);
    // The two title tables must agree: the server variant is the plain one with 选大区 put in front,
    // so the same two entries are used for both expectations.
    EXPECT_EQ(DynamicConditionSelect::serverTitleBtnArray(),
              QVariantList({entry("选大区", "flag", "server"), titles[0], titles[1]}));
    EXPECT_EQ(DynamicConditionSelect::sexDataArray(),
              QVariantList({entry("不限", "sexId", "0"), entry("男", "sexId", "1"), entry("女", "sexId", "2")}));
    EXPECT_EQ(DynamicConditionSelect::rankDataArray(),
              QVariantList({entry("最新", "rankId", "0"), entry("日榜", "rankId", "1"), entry("周榜", "rankId", "2"),
                            entry("总榜", "rankId", "3")}));
    DynamicConditionSelect condition;
    // "0" is the id of the first row in both tables, 不限 and 最新, so a fresh condition means that
    // nothing is narrowed.
    EXPECT_EQ(condition.sexId, "0");
    EXPECT_EQ(condition.rankId, "0");
    // Each call hands out a table of its own.
    QVariantList mine = DynamicConditionSelect::sexDataArray();
    mine.clear();
    EXPECT_EQ(DynamicConditionSelect::sexDataArray().size(), 3);
}

TEST(DynamicConditionSelectTest, DefaultRowIsTheFirstMatchOrTheFirstRow)
{
    const QVariantList ranks = DynamicConditionSelect::rankDataArray();
    // Rank ids equal their positions, so id "2" must give 2. A miss gives 0, the same as a match
    // on the first row, so the result alone does not tell whether anything matched; even an empty
    // array gives 0. With two entries of id "5", a search that ran on to the last match would
    // return 1.
    const struct {
        const char *desc;
        QVariantList array;
        QVariant id;
        quint64 index;
    } cases[] = {
        {"a match", ranks, "2", 2},
        {"the last", ranks, "3", 3},
        {"no match", ranks, "9", 0},
        {"an empty id", ranks, "", 0},
        {"no id", ranks, QVariant(), 0},
        {"an empty array", {}, "2", 0},
        {"the first of two equal", QVariantList{entry("a", "rankId", "5"), entry("b", "rankId", "5")}, "5", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TopicSelectConditionView::findDetaultSelectedIndexPathWithArray(c.array, c.id, "rankId"), c.index)
            << c.desc;
}

TEST_P(TopicSelectConditionViewTest, BuildingTheBarOpensTheFirstListAtItsHeight)
{
    const double w = ui::Screen::bounds().width();
    const double screenHeight = ui::Screen::bounds().height();
    TopicSelectConditionView *bar = makeBar(DynamicConditionSelect::titleBtnArray());
    ASSERT_EQ(bar->titleButtons().size(), 2u);
    // The titles share the width evenly: two of them get w / 2 each, side by side.
    EXPECT_EQ(bar->titleButtons()[0]->frame(), ui::Rect(0, 0, w / 2, kBarHeight));
    EXPECT_EQ(bar->titleButtons()[1]->frame(), ui::Rect(w / 2, 0, w / 2, kBarHeight));
    EXPECT_EQ(bar->titleButtons()[0]->contentLabel()->text(), "选性别");
    EXPECT_TRUE(bar->titleButtons()[0]->isSelected()) << "the first list opens at once";
    EXPECT_TRUE(bar->isContentOpen());
    EXPECT_EQ(bar->frame().height(), screenHeight) << "the open bar catches the touches below its list";
    // The container starts under the 40-point bar. Its height is 49 points a row, so the three
    // sexes give 3 * 49 = 147.
    EXPECT_EQ(bar->container()->frame(), ui::Rect(0, kBarHeight, w, 147));
    EXPECT_EQ(bar->listWithFlag("sex")->frame().height(), 147);
    // Both lists stay in the container and are told apart by alpha alone, so a hidden list can
    // still be fetched by its flag.
    EXPECT_EQ(bar->listWithFlag("sex")->alpha(), 1);
    EXPECT_EQ(bar->listWithFlag("rank")->alpha(), 0);

    // Another title swaps the lists at once.
    ui::test::tap(bar->titleButtons()[1]);
    EXPECT_FALSE(bar->titleButtons()[0]->isSelected());
    EXPECT_TRUE(bar->titleButtons()[1]->isSelected());
    // Four rankings at 49 points each make 196, and the container follows the list now shown.
    EXPECT_EQ(bar->openHeight(), 196);
    EXPECT_EQ(bar->container()->frame().height(), 196);
    EXPECT_EQ(bar->listWithFlag("sex")->alpha(), 0);
    EXPECT_EQ(bar->listWithFlag("rank")->alpha(), 1);
    // The last subview lies on top, so the shown list must be moved there to take the touches
    // instead of the transparent one.
    EXPECT_EQ(bar->container()->subviews().back(), bar->listWithFlag("rank"));

    // The open title again closes the list; with nothing narrowed the bar leaves sight.
    int cancels = 0;
    // Set only after the switch between titles, so the count of 1 below belongs to the closing
    // tap.
    bar->setCancelSelect([&] { ++cancels; });
    ui::test::tap(bar->titleButtons()[1]);
    EXPECT_FALSE(bar->isContentOpen());
    EXPECT_FALSE(bar->titleButtons()[1]->isSelected());
    EXPECT_EQ(bar->container()->frame().height(), 0);
    EXPECT_EQ(bar->container()->alpha(), 0);
    // The height drops from the screen's back to 40 and y becomes -40, which puts the whole bar
    // just above its host's top edge.
    EXPECT_EQ(bar->frame(), ui::Rect(0, -kBarHeight, w, kBarHeight));
    EXPECT_EQ(cancels, 1);

    // Brought back, it opens its first list again.
    bar->openToalView();
    EXPECT_EQ(bar->frame().y(), 0);
    // The ranking was the list last open, yet reopening starts from the first title, hence the
    // height of 147 again.
    EXPECT_TRUE(bar->titleButtons()[0]->isSelected());
    EXPECT_EQ(bar->openHeight(), 147);
}

TEST_P(TopicSelectConditionViewTest, ServerPickerAndLongListsAreCappedAt250)
{
    TopicSelectConditionView *bar = makeBar(DynamicConditionSelect::serverTitleBtnArray());
    ASSERT_EQ(bar->titleButtons().size(), 3u);
    EXPECT_EQ(bar->titleButtons()[0]->contentLabel()->text(), "选大区");
    ASSERT_NE(dynamic_cast<ServiceSelectView *>(bar->listWithFlag("server")), nullptr);
    // The picker has no option array from the test, and its open height is the cap itself.
    EXPECT_EQ(bar->openHeight(), 250) << "the first title is the server picker";
    EXPECT_EQ(bar->listWithFlag("server")->frame().height(), 250);

    // Five rows still fit with 5 * 49 = 245. Six would need 294 and are cut to 250, as nine are,
    // so the cap takes hold between five and six.
    const struct {
        int count;
        double height;
    } cases[] = {{4, 196}, {5, 245}, {6, 250}, {9, 250}};
    for (const auto &c : cases) {
        // Replacing the options of a bar already built must change the height of its list. The
        // list is then shown by flag, without going through a title tap.
        bar->setRankArray(options(c.count));
        bar->bringSubviewtoFrontWithFlag("rank");
        EXPECT_EQ(bar->openHeight(), c.height) << c.count << " options";
        EXPECT_EQ(bar->listWithFlag("rank")->frame().height(), c.height) << c.count << " options";
    }
    // A flag without a list shows none and opens nothing.
    bar->bringSubviewtoFrontWithFlag("other");
    for (ui::View *list : bar->container()->subviews())
        EXPECT_EQ(list->alpha(), 0);
}

TEST_P(TopicSelectConditionViewTest, ChoicesNameTheTitleStoreTheValueAndReportTheFlag)
{
    // The test keeps its own pointer to the condition. Since the callback is compared against it
    // by pointer, the bar has to work on this very object and not on a copy.
    auto condition = std::make_shared<DynamicConditionSelect>();
    TopicSelectConditionView *bar = makeBar(DynamicConditionSelect::titleBtnArray(), condition);
    QStringList reported;
    // The value is read from the condition while the callback runs, so the bar must store the
    // choice before it reports it. Picking 女 therefore records "sex=2".
    bar->setConditionSelected([&](const TopicSelectConditionView::Condition &chosen, const QString &flag) {
        EXPECT_EQ(chosen, condition);
        reported << flag + "=" + (flag == "sex" ? chosen->sexId : chosen->rankId);
    });
    // The buttons are kept across all choices, which works because a choice changes the label's
    // text in place.
    YJPressButton *sex = bar->titleButtons()[0];
    YJPressButton *rank = bar->titleButtons()[1];

    // No tap on a title is needed here, because building the bar has already opened this list.
    // Later choices need one, as each choice closes the list.
    choose(bar, "sex", 2);
    EXPECT_EQ(condition->sexId, "2");
    EXPECT_EQ(sex->contentLabel()->text(), "女");
    EXPECT_TRUE(bar->isSelectContent());
    EXPECT_FALSE(bar->isContentOpen()) << "a choice closes the list";
    EXPECT_FALSE(sex->isSelected());
    EXPECT_EQ(dynamic_cast<SingleTableView *>(bar->listWithFlag("sex"))->index(), 2u);

    ui::test::tap(sex);
    choose(bar, "sex", 0);
    EXPECT_EQ(condition->sexId, "0");
    EXPECT_EQ(sex->contentLabel()->text(), "选性别") << "不限 puts the title back";
    // isSelectContent follows the stored ids: true with sexId "2", false again once it is "0".
    EXPECT_FALSE(bar->isSelectContent());

    ui::test::tap(rank);
    choose(bar, "rank", 3);
    EXPECT_EQ(rank->contentLabel()->text(), "总榜");
    ui::test::tap(rank);
    choose(bar, "rank", 0);
    EXPECT_EQ(rank->contentLabel()->text(), "看榜单") << "最新 puts the title back";
    EXPECT_EQ(reported, QStringList({"sex=2", "sex=0", "rank=3", "rank=0"}));
    // Both ids are "0" at this point, the state in which a cancel would slide the bar out.
    // Choosing must not take that path.
    EXPECT_EQ(bar->frame().y(), 0) << "a choice never slides the bar away";
}

TEST_P(TopicSelectConditionViewTest, OutsideTouchKeepsTheBarWhileSomethingIsNarrowed)
{
    const double w = ui::Screen::bounds().width();
    auto condition = std::make_shared<DynamicConditionSelect>();
    TopicSelectConditionView *bar = makeBar(DynamicConditionSelect::titleBtnArray(), condition);
    int cancels = 0;
    bar->setCancelSelect([&] { ++cancels; });
    // Row 1 is 男 and stores sexId "1", which is what holds the bar in place at the first cancel.
    choose(bar, "sex", 1);
    ASSERT_EQ(condition->sexId, "1");
    ui::test::tap(bar->titleButtons()[1]);
    ASSERT_TRUE(bar->isContentOpen());
    // Below the ranking list, on the bar's own cover.
    ui::test::tap(bar, ui::Point(w / 2, kBarHeight + 196 + 40));
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(bar->isContentOpen());
    EXPECT_EQ(bar->frame(), ui::Rect(0, 0, w, kBarHeight)) << "男 keeps the bar in place";

    ui::test::tap(bar->titleButtons()[0]);
    // Puts sexId back to "0". This closes the list as a choice and not as a cancel, so the count
    // is still 1 and the title has to be tapped again.
    choose(bar, "sex", 0);
    ui::test::tap(bar->titleButtons()[0]);
    ASSERT_TRUE(bar->isContentOpen());
    // Called directly, this takes the same route as an outside touch: it reports the cancel and
    // then decides from the condition whether to slide out.
    bar->closeOpenedView();
    EXPECT_EQ(cancels, 2);
    EXPECT_EQ(bar->frame(), ui::Rect(0, -kBarHeight, w, kBarHeight)) << "with both 0 the bar slides out";
}

TEST_P(TopicSelectConditionViewTest, ConditionSelectsItsRowsAndAnUnmatchedOneTheFirst)
{
    auto condition = std::make_shared<DynamicConditionSelect>();
    // The ids are filled in before the titles build the lists, so this checks the rows ticked at
    // building time, not a later update.
    condition->sexId = "2";
    condition->rankId = "7";
    TopicSelectConditionView *bar = makeBar(DynamicConditionSelect::titleBtnArray(), condition);
    EXPECT_EQ(dynamic_cast<SingleTableView *>(bar->listWithFlag("sex"))->index(), 2u);
    EXPECT_EQ(dynamic_cast<SingleTableView *>(bar->listWithFlag("rank"))->index(), 0u) << "rankId 7 matches nothing";

    auto later = std::make_shared<DynamicConditionSelect>();
    later->rankId = "3";
    // A new condition on a finished bar must move the rows of both lists. The sex goes from row 2
    // back to 0 because the fresh object carries sexId "0".
    bar->setSelectCondtion(later);
    EXPECT_EQ(dynamic_cast<SingleTableView *>(bar->listWithFlag("rank"))->index(), 3u);
    EXPECT_EQ(dynamic_cast<SingleTableView *>(bar->listWithFlag("sex"))->index(), 0u);
    bool closed = false;
    bar->closeView([&](bool finished) { closed = finished; });
    // Read straight after the call without running the event loop, so the completion must already
    // have been called with true.
    EXPECT_TRUE(closed);
    EXPECT_EQ(bar->frame().height(), kBarHeight);
}

TEST_P(TopicSelectConditionViewTest, TitlesThatAreNoListOrEmptyBuildNothing)
{
    const struct {
        const char *desc;
        QVariant titles;
    } cases[] = {
        {"a dictionary", QVariantMap{{"title", "选性别"}, {"flag", "sex"}}},
        {"a text", QStringLiteral("sex")},
        {"nothing", QVariant()},
        {"an empty list", QVariantList()},
    };
    // makeBar still supplies sexes and rankings, so the titles alone are the reason that nothing
    // is built.
    for (const auto &c : cases) {
        TopicSelectConditionView *bar = makeBar(c.titles);
        EXPECT_TRUE(bar->titleButtons().empty()) << c.desc;
        EXPECT_TRUE(bar->container()->subviews().empty()) << c.desc;
        EXPECT_FALSE(bar->isContentOpen()) << c.desc;
        EXPECT_EQ(bar->frame().height(), kBarHeight) << c.desc;
        // The value comes back unchanged even when no button could be made from it, so the getter
        // does not show whether the bar was built.
        EXPECT_EQ(bar->titleArray(), c.titles) << c.desc << ": kept as given";
    }
    // Without sexes nothing opens by itself.
    auto *bar = new TopicSelectConditionView(ui::Rect(0, 0, 320, kBarHeight));
    host->addSubview(bar);
    // makeBar is bypassed because it would set the sexes. The title buttons are still built; only
    // the opening depends on the options.
    bar->setSelectCondtion(std::make_shared<DynamicConditionSelect>());
    bar->setTitleArray(DynamicConditionSelect::titleBtnArray());
    EXPECT_EQ(bar->titleButtons().size(), 2u);
    EXPECT_FALSE(bar->isContentOpen());
}

TEST_P(TopicSelectConditionViewTest, OpenBarIsDrawnInTheThemesColours)
{
    TopicSelectConditionView *bar = makeBar(DynamicConditionSelect::titleBtnArray());
    const double w = ui::Screen::bounds().width();
    const QImage shot = keep(ui::test::render(bar, kShotScale), "filter-bar-open");
    // Takes points and looks up pixels, so (4, 4) reads pixel (8, 8).
    const auto at = [&](double x, double y) { return shot.pixelColor(int(x * kShotScale), int(y * kShotScale)); };
    EXPECT_TRUE(widgetshots::drawnAs(at(4, 4), color("B15"))) << "the bar";
    // 40 + 147 + 30 = 217 lies 30 points below the list's lower edge, on the part of the open bar
    // that covers the screen.
    EXPECT_TRUE(widgetshots::drawnAs(at(w - 4, kBarHeight + 147 + 30), color("B11"))) << "the cover below the list";
    // Counts the pixels close to a theme colour. Glyph shapes depend on the font, so the checks
    // ask for more than 10 pixels or for none, not for exact numbers.
    const auto count = [&](const ui::Rect &area, const QString &key, int tolerance = 12) {
        return widgetshots::countPixels(shot, area, kShotScale, [&](const QColor &c) {
            return widgetshots::isDrawnAs(c, color(key), tolerance);
        });
    };
    EXPECT_GT(count(ui::Rect(0, 0, w / 2, kBarHeight), "T7"), 10) << "the open title in the selected colour";
    EXPECT_GT(count(ui::Rect(w / 2, 0, w / 2, kBarHeight), "T3"), 10) << "the other title";
    // Edges of a title fade towards the bar, never past its own colour.
    EXPECT_EQ(count(ui::Rect(0, 0, w / 2, kBarHeight), "T3"), 0) << "the open title is not in the plain colour";
    EXPECT_GT(count(ui::Rect(0, kBarHeight, 100, 49), "T7"), 10) << "the ticked row 不限";
    // The list ends at y = 187 and this area starts at 190. Text of the taller, hidden ranking
    // list would show up here if it were drawn.
    EXPECT_EQ(count(ui::Rect(0, kBarHeight + 150, 100, 60), "T3"), 0) << "nothing drawn below the list";
}

TEST_P(TopicSelectConditionViewTest, GridLaysOutThreeToARowAndChoosesOne)
{
    const double w = ui::Screen::bounds().width();
    auto *grid = new TopicSingleSelectView(ui::Rect(0, 0, w, 200));
    host->addSubview(grid);
    // The height is 49 for every started row of three: 4 options need two rows, 98, and 7 need
    // three, 147. Seven comes last because the checks after the loop use those buttons.
    const struct {
        int count;
        double height;
    } heights[] = {{4, 98}, {3, 49}, {0, 0}, {7, 147}};
    for (const auto &c : heights) {
        grid->setDataArray(options(c.count));
        EXPECT_EQ(grid->dataHeight(), c.height) << c.count;
        EXPECT_EQ(grid->contentSize().height, c.height) << c.count;
        EXPECT_EQ(grid->buttons().size(), size_t(c.count)) << "a new array replaces the buttons";
        EXPECT_EQ(grid->subviews().size() >= size_t(c.count), true);
    }
    ASSERT_EQ(grid->buttons().size(), 7u);
    // Button 4 sits in column 4 % 3 = 1 and row 4 / 3 = 1, and button 6 in column 0 and row 2, at
    // y = 98.
    EXPECT_EQ(grid->buttons()[4]->frame(), ui::Rect(w / 3, 49, w / 3, 49));
    EXPECT_EQ(grid->buttons()[6]->frame(), ui::Rect(0, 98, w / 3, 49));
    EXPECT_EQ(grid->buttons()[1]->titleLabel()->text(), "选项1");
    EXPECT_EQ(grid->buttons()[1]->titleImgSpace(), 10);
    for (RightImageButton *button : grid->buttons())
        EXPECT_FALSE(button->isSelected()) << "nothing chosen yet";

    grid->setDefaulSelectWithId("5", "rankId");
    EXPECT_TRUE(grid->buttons()[5]->isSelected());
    EXPECT_EQ(std::count_if(grid->buttons().begin(), grid->buttons().end(), [](auto *b) { return b->isSelected(); }),
              1);
    // Rebuilt, the stored choice shows again.
    grid->setDataArray(options(6));
    EXPECT_TRUE(grid->buttons()[5]->isSelected());

    QStringList chosen;
    // The callback gets the whole option and the key to read it with. The key was given to the
    // grid along with the default choice above.
    grid->setConditionSelected([&](TopicSingleSelectView *from, const QVariantMap &option, const QString &key) {
        EXPECT_EQ(from, grid);
        chosen << key + "=" + option.value(key).toString();
    });
    window->layoutIfNeeded();
    ui::test::tap(grid->buttons()[2]);
    EXPECT_EQ(chosen, QStringList({"rankId=2"}));
    // The loop also proves that button 5, chosen before, has lost its selection.
    for (size_t i = 0; i < grid->buttons().size(); ++i)
        EXPECT_EQ(grid->buttons()[i]->isSelected(), i == 2) << i;

    // Laid out lower than its rows, it scrolls over them.
    grid->setFrame(ui::Rect(0, 0, w, 60));
    // Six options need two rows, so the content stays 98 high inside a frame of 60.
    EXPECT_EQ(grid->contentSize().height, 98);
}

TEST_P(TopicSelectConditionViewTest, GridTicksOnlyTheChosenOption)
{
    const double w = ui::Screen::bounds().width();
    auto *grid = new TopicSingleSelectView(ui::Rect(0, 0, w, 98));
    // Gives the shot a known ground, on which the colours counted below stand out.
    grid->setBackgroundColor(color("B2"));
    host->addSubview(grid);
    grid->setDataArray(DynamicConditionSelect::rankDataArray());
    grid->setDefaulSelectWithId("2", "rankId");
    window->layoutIfNeeded();
    const QImage shot = keep(ui::test::render(grid, kShotScale), "option-grid");
    // The tick is the accent of the pictures manifest.
    const QColor accent = night() ? QColor(0xe0, 0x67, 0x3a) : QColor(0xd7, 0x4d, 0x1e);
    const auto ticks = [&](int option) {
        // Option 3 falls in column 0 of the second row, at y = 49, so each count looks at one
        // option's cell only.
        const ui::Rect cell((option % 3) * w / 3, (option / 3) * 49.0, w / 3, 49);
        return widgetshots::countPixels(shot, cell, kShotScale,
                                        [&](const QColor &c) { return widgetshots::isDrawnAs(c, accent, 40); });
    };
    EXPECT_GT(ticks(2), 10) << "周榜 carries the tick";
    for (int option : {0, 1, 3})
        EXPECT_EQ(ticks(option), 0) << option;
    // Titles in the bar's colours, the chosen one in the selected colour.
    const auto ink = [&](int option, const QString &key) {
        // Uses the same cells as the ticks, but a tolerance of 12 instead of 40, so that the two
        // title colours are kept apart.
        const ui::Rect cell((option % 3) * w / 3, (option / 3) * 49.0, w / 3, 49);
        return widgetshots::countPixels(shot, cell, kShotScale,
                                        [&](const QColor &c) { return widgetshots::isDrawnAs(c, color(key), 12); });
    };
    for (int option : {0, 1, 3})
        EXPECT_GT(ink(option, "T3"), 10) << option;
    EXPECT_EQ(ink(2, "T3"), 0);
    EXPECT_GT(ink(2, "T7"), 10);
}

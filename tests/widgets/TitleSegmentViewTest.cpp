/*
 * Drives a title bar in a themed window and checks which title is selected, how far the row is
 * scrolled, what the delegate hears and which colours follow a theme switch. The fixture puts a
 * bar in the window before each test, and the cell lookup lays it out first, so the checks read
 * cells of the current titles. Selecting from code and tapping are held apart: the recorder must
 * hear of the tap and not of the call.
 */
#include "ThemedWindowFixture.h"

#include "core/BaseLabel.h"
#include "widgets/TitleItemCell.h"
#include "widgets/TitleSegmentView.h"
#include "widgets/TitleSegmentViewDelegate.h"

#include "core/kxconfig.h"
#include "ui/controls/ImageView.h"
#include "ui/testing/TouchInput.h"
#include "ui/text/Font.h"

#include <vector>

namespace {

class Recorder : public TitleSegmentViewDelegate {
public:
    void titleSegmentView(TitleSegmentView *bar, const ui::IndexPath &indexPath) override
    {
        bars.push_back(bar);
        taps.push_back(indexPath);
    }
    std::vector<TitleSegmentView *> bars;
    std::vector<ui::IndexPath> taps;
};

class TitleSegmentViewTest : public ThemedWindowFixture {
protected:
    void SetUp() override
    {
        ThemedWindowFixture::SetUp();
        bar = new TitleSegmentView(ui::Rect(0, 64, 320, 40));
        bar->setDelegate(&recorder);
        window->addSubview(bar);
    }

    // Lays the bar out before asking, so that titles or a selection set just before have reached
    // the cells. The result is null when there is no title cell at that index.
    TitleItemCell *cell(int item)
    {
        bar->layoutIfNeeded();
        return dynamic_cast<TitleItemCell *>(bar->myCollectionView()->cellForItem(ui::IndexPath::forItem(item, 0)));
    }
    // "S" for the selected look (T7, 18 points), "n" for the normal one.
    std::string looks(int count)
    {
        std::string out;
        for (int i = 0; i < count; ++i) {
            TitleItemCell *c = cell(i);
            if (!c) {
                out += '-';
                continue;
            }
            // Colour key and size must agree: a cell with T7 at 15 points gives '?', so a
            // half-applied look fails the comparison. An index without a cell gives '-'.
            const bool selected = kxconfig::configText(c->content()) == "T7"
                                  && ui::Font::pointSize(c->content()->font()) == 18;
            const bool normal = kxconfig::configText(c->content()) == "T3"
                                && ui::Font::pointSize(c->content()->font()) == 15;
            out += selected ? 'S' : normal ? 'n' : '?';
        }
        return out;
    }

    TitleSegmentView *bar = nullptr;
    Recorder recorder;
    const QStringList five = {"推荐", "视频", "赛事", "攻略", "娱乐"};
};

} // namespace

TEST_F(TitleSegmentViewTest, SettingTheTitlesSelectsTheRememberedTitle)
{
    bar->setTitleArr(five);
    EXPECT_EQ(bar->selectedIndex(), 0);
    // Four items of 78 points take 312 of the bar's 320, so the first four are wholly in view.
    EXPECT_EQ(looks(4), "Snnn");
    EXPECT_EQ(cell(1)->content()->text(), "视频");
    EXPECT_EQ(cell(1)->frame().size, ui::Size(78, 40)) << "every item 78 x 40 whatever its text";
    EXPECT_EQ(cell(1)->content()->frame(), cell(1)->bounds());

    bar->didSelectedTitleItemAtIndex(2);
    bar->setTitleArr({"一", "二", "三"});
    EXPECT_EQ(looks(3), "nnS") << "a reset keeps the selected index";
    EXPECT_TRUE(recorder.taps.empty()) << "selections from code tell nobody";
}

TEST_F(TitleSegmentViewTest, ATapSelectsCentresAndTellsTheDelegate)
{
    bar->setTitleArr(five);
    EXPECT_EQ(bar->myCollectionView()->contentSize().width, 390) << "five titles on 320 points scroll";
    ui::test::tap(cell(2));
    ASSERT_EQ(recorder.taps.size(), 1u);
    EXPECT_EQ(recorder.bars.front(), bar);
    EXPECT_EQ(recorder.taps.front(), ui::IndexPath::forItem(2, 0));
    EXPECT_EQ(bar->selectedIndex(), 2);
    EXPECT_EQ(looks(3), "nnS");
    // Item 2 is centred at 195; less half of the bar's 320 points, that is an offset of 35.
    EXPECT_DOUBLE_EQ(bar->myCollectionView()->contentOffset().x, 2 * 78 + 39 - 160) << "brought to the middle";

    bar->didSelectedTitleItemAtIndex(4);
    // Item 4 is centred at 351 and would ask for 191, but a 390-point row on 320 points scrolls by
    // 70 at most.
    EXPECT_DOUBLE_EQ(bar->myCollectionView()->contentOffset().x, 70) << "as far as the row goes";
    EXPECT_EQ(recorder.taps.size(), 1u);
    bar->didChangeOffset({100, 0});
    EXPECT_EQ(bar->selectedIndex(), 4) << "the pager's offset changes nothing";
}

TEST_F(TitleSegmentViewTest, TitlesFollowTheThemeWhileTheBarKeepsItsBuildColours)
{
    bar->setTitleArr(five);
    // Takes the first image view among the bar's direct children; with none the result is null and
    // the assertion below stops the test.
    const auto hairline = [&] {
        for (ui::View *child : bar->subviews())
            if (auto *line = dynamic_cast<ui::ImageView *>(child))
                return line;
        return static_cast<ui::ImageView *>(nullptr);
    }();
    ASSERT_NE(hairline, nullptr);
    EXPECT_EQ(hairline->frame(), ui::Rect(0, 39.5, 320, 0.5));
    EXPECT_EQ(hairline->backgroundColor(), tableColor(false, "L1"));
    EXPECT_EQ(bar->backgroundColor(), tableColor(false, "B15"));
    EXPECT_EQ(cell(1)->content()->textColor(), tableColor(false, "T3"));
    EXPECT_EQ(cell(0)->content()->textColor(), tableColor(false, "T7"));

    manager->switchToTheme(KXThemeTypeNight);
    EXPECT_EQ(cell(1)->content()->textColor(), tableColor(true, "T3"));
    EXPECT_EQ(cell(0)->content()->textColor(), tableColor(true, "T7"));
    EXPECT_EQ(bar->backgroundColor(), tableColor(false, "B15")) << "the bar keeps the colours it was built with";
    EXPECT_EQ(hairline->backgroundColor(), tableColor(false, "L1"));
}

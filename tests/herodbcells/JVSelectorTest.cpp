// The hero filter bar on a 375-point screen: its widths, the option panel's
// rows and height, every transition of the open/closed states (driven by
// taps through the window), what the owner's block receives and what the
// group buttons read afterwards.

#include "herodb/JVSelector.h"

#include "../widgets/ThemedWindowFixture.h"

#include "core/KXAppEngine.h"
#include "core/kxconfig.h"
#include "core/kxviewlayout.h"
#include "layout/Constraints.h"
#include "ui/controls/Button.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/TouchInput.h"

#include <QStringList>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Each test builds a bar with two groups on a page the size of the screen, taps its buttons and
// reads back frames, titles and the recorded choices. The definition is a list of one-entry maps,
// so the order of the groups is that of the list. The bar sits 64 points down, while its panel and
// cover become children of the page. A group has to be opened before its options can be read or
// tapped, and every tap is followed by settle so that the checks see the final state.
QVariantList jvSelectorDefinition(const QStringList &types)
{
    return QVariantList{
        QVariantMap{{"类型", QStringList{"全部"} + types}},
        QVariantMap{{"排序", QStringList{"上架时间", "金币", "钻石", "点券"}}},
    };
}

class JVSelectorTest : public ThemedWindowFixture {
protected:
    void SetUp() override
    {
        ThemedWindowFixture::SetUp();
        // The expected widths are worked out from 375 points, so the screen size is set before any
        // bar is built.
        host.setScreenSize(ui::Size(375, 667));
        page = new ui::View(ui::Rect(0, 0, 375, 667));
        window->addSubview(page);
    }
    // Replaces the bar pointer but neither removes an earlier bar nor clears the recorded calls; a
    // test that builds twice has to take the first bar away itself.
    void build(const QStringList &types = {"坦克", "战士", "刺客"})
    {
        bar = JVSelector::initWithArray(jvSelectorDefinition(types));
        page->addSubview(bar);
        // The bar must already be on the page, since constraints between two views need a common
        // ancestor. No height is given here; the bar brings its own.
        ui::constraints::make(bar, [&](ui::ConstraintMaker &make) {
            make.top().equalTo(page).offset(64);
            make.leading().trailing().equalTo(page);
        });
        bar->setSubButtonClicked([this](const QString &option, const QString &group) {
            calls.emplace_back(option, group);
        });
        settle();
    }
    // The first layout applies what the test just changed, the 50 ms let queued work run, and the
    // second layout places whatever that work added.
    void settle()
    {
        window->layoutIfNeeded();
        ui::test::runFor(50);
        window->layoutIfNeeded();
    }
    ui::Button *group(int i) const { return bar->allParrentBtns().at(size_t(i)); }
    void tapGroup(int i)
    {
        ui::test::tap(group(i));
        settle();
    }
    // Works only while the group holding the option is open. It returns right after the tap
    // because a choice closes the panel and may change the list being walked; a missing option is
    // reported as a failure.
    void tapOption(const QString &text)
    {
        for (ui::Button *option : bar->optionButtons())
            if (option->title(ui::ControlStateNormal) == text) {
                ui::test::tap(option);
                settle();
                return;
            }
        ADD_FAILURE() << "no option " << text.toStdString();
    }
    // Both views must be on the page, the bar's superview, so a panel without its cover does not
    // count as open.
    bool open() const { return bar->extendView()->superview() == page && bar->coverView()->superview() == page; }
    QStringList options() const
    {
        QStringList texts;
        for (ui::Button *option : bar->optionButtons())
            texts << option->title(ui::ControlStateNormal);
        return texts;
    }

    ui::View *page = nullptr;
    JVSelector *bar = nullptr;
    // Choices in the order they were made, the option first and its group second.
    std::vector<std::pair<QString, QString>> calls;
};

} // namespace

TEST_F(JVSelectorTest, GroupButtonsShareTheScreenAndOptionsFillRowsOfFour)
{
    // A panel has 10 points above and below its rows, which are 28 high and 9 apart. Four options
    // make one row, 10 + 28 + 10 = 48; seven make two, 10 + 28 + 9 + 28 + 10 = 85.
    const struct {
        QStringList types; // "全部" comes first
        double panelHeight;
    } cases[] = {
        {{"坦克", "战士", "刺客"}, 48},
        {{"坦克", "战士", "刺客", "法师", "射手", "辅助"}, 85},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.types.size() + 1);
        build(c.types);
        ASSERT_EQ(bar->allParrentBtns().size(), 2u);
        EXPECT_EQ(bar->allParrentNames(), (QStringList{"类型", "排序"}));
        EXPECT_EQ(bar->frame(), ui::Rect(0, 64, 375, 35.5));
        // The two buttons share the width less a half-point gap: (375 - 0.5) / 2 = 187.25, and the
        // second starts at 187.75.
        EXPECT_EQ(group(0)->frame(), ui::Rect(0, 0, 187.25, 35.5));
        EXPECT_EQ(group(1)->frame(), ui::Rect(187.75, 0, 187.25, 35.5));
        // Tags count up from 10 in group order.
        EXPECT_EQ(group(0)->tag(), 10);
        EXPECT_EQ(group(1)->tag(), 11);

        tapGroup(0);
        ASSERT_TRUE(open());
        const std::vector<ui::Button *> buttons = bar->optionButtons();
        ASSERT_EQ(buttons.size(), size_t(c.types.size() + 1));
        // The panel starts right under the bar, at 64 + 35.5 = 99.5 on the page.
        EXPECT_EQ(bar->extendView()->frame(), ui::Rect(0, 99.5, 375, c.panelHeight));
        for (size_t k = 0; k < buttons.size(); ++k) {
            // Four columns with five gaps of 9 leave (375 - 45) / 4 = 82.5 for each option. Option
            // 5 is in column 1 of row 1, at x 100.5 and y 47.
            const double x = 9 + double(k % 4) * (82.5 + 9);
            const double y = 10 + double(k / 4) * (28 + 9);
            EXPECT_EQ(buttons[k]->frame(), ui::Rect(x, y, 82.5, 28)) << "option " << k;
            EXPECT_EQ(buttons[k]->cornerRadius(), 3);
        }
        // For the 48-point panel the cover starts at 147.5 and is 519.5 high, which ends it at
        // 667.
        EXPECT_EQ(bar->coverView()->frame(), ui::Rect(0, 99.5 + c.panelHeight, 375, 667 - 99.5 - c.panelHeight))
            << "from the panel to the bottom of the owner's view";
        EXPECT_EQ(bar->coverView()->backgroundColor(), KXAppEngine::colorForColorKey("B14"));
        EXPECT_EQ(bar->extendView()->backgroundColor(), KXAppEngine::colorForColorKey("S3"));
        // Panel and cover hang on the page and not on the bar, so they are closed first; removing
        // the bar alone would not take them along.
        bar->hideExtendView();
        bar->removeFromSuperview();
        settle();
    }
}

TEST_F(JVSelectorTest, EveryTransitionOfTheBarWithWhatTheOwnerAndTheButtonsSee)
{
    build();
    enum Step { TapType, TapSort, TapCover, TapPanelGap, Choose };
    // One bar goes through all the steps, so each row starts from the state the row before left
    // behind and the order matters. The columns give the state after the step, and calls is the
    // running total.
    const struct {
        const char *what;
        Step step;
        QString option; // for Choose
        bool open;
        int openGroup; // -1 while closed
        QString typeTitle, sortTitle;
        int calls;
    } steps[] = {
        {"type opens", TapType, "", true, 0, "类型", "排序", 0},
        {"the same group closes", TapType, "", false, -1, "类型", "排序", 0},
        {"type again", TapType, "", true, 0, "类型", "排序", 0},
        {"the other group switches", TapSort, "", true, 1, "类型", "排序", 0},
        {"a tap on the panel's gap is no choice", TapPanelGap, "", true, 1, "类型", "排序", 0},
        {"the cover closes without a choice", TapCover, "", false, -1, "类型", "排序", 0},
        {"sort", TapSort, "", true, 1, "类型", "排序", 0},
        {"金币 is chosen", Choose, "金币", false, -1, "类型", "金币", 1},
        {"type", TapType, "", true, 0, "类型", "金币", 1},
        {"a type is chosen", Choose, "刺客", false, -1, "刺客", "金币", 2},
        {"type", TapType, "", true, 0, "刺客", "金币", 2},
        {"全部 reads 类型 again", Choose, "全部", false, -1, "类型", "金币", 3},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.what);
        switch (s.step) {
        case TapType: tapGroup(0); break;
        case TapSort: tapGroup(1); break;
        case TapCover:
            ui::test::tap(bar->coverView());
            settle();
            break;
        // The fourth option ends at x 366 and the row at y 38, so (370, 44) misses every button
        // yet lies inside the 48-point panel.
        case TapPanelGap:
            // Right of the last option of the single sort row, under it.
            ui::test::tap(bar->extendView(), ui::Point(370, 44));
            settle();
            break;
        case Choose: tapOption(s.option); break;
        }
        EXPECT_EQ(open(), s.open);
        // An openGroup of -1 matches neither index, so both buttons must be unselected while the
        // bar is closed.
        EXPECT_EQ(group(0)->isSelected(), s.openGroup == 0);
        EXPECT_EQ(group(1)->isSelected(), s.openGroup == 1);
        if (s.openGroup == 0)
            EXPECT_EQ(options(), (QStringList{"全部", "坦克", "战士", "刺客"}));
        if (s.openGroup == 1)
            EXPECT_EQ(options(), (QStringList{"上架时间", "金币", "钻石", "点券"}));
        EXPECT_EQ(group(0)->title(ui::ControlStateNormal), s.typeTitle);
        // The selected state has a title of its own, which has to follow the choice or the button
        // would read differently while open.
        EXPECT_EQ(group(0)->title(ui::ControlStateSelected), s.typeTitle);
        EXPECT_EQ(group(1)->title(ui::ControlStateNormal), s.sortTitle);
        EXPECT_EQ(int(calls.size()), s.calls);
    }
    // Stops the test here if the count is off, since the lines below index into the list.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0], std::make_pair(QString("金币"), QString("排序")));
    EXPECT_EQ(calls[1], std::make_pair(QString("刺客"), QString("类型")));
    EXPECT_EQ(calls[2], std::make_pair(QString("全部"), QString("类型"))) << "the block gets 全部 unchanged";
}

TEST_F(JVSelectorTest, TheLastChoiceIsPreSelectedAndBorderedWhenTheGroupOpensAgain)
{
    build();
    // Checks the border of every option on the way and returns the titles of the selected ones.
    // Comparing that with a one-element list also proves that no second option is selected.
    const auto bordered = [this] {
        QStringList texts;
        for (ui::Button *option : bar->optionButtons())
            if (option->isSelected()) {
                EXPECT_EQ(option->borderWidth(), 1);
                EXPECT_EQ(option->borderColor(), QColor("#2669bf"));
                texts << option->title(ui::ControlStateNormal);
            } else {
                EXPECT_EQ(option->borderWidth(), 0);
            }
        return texts;
    };
    tapGroup(0);
    EXPECT_EQ(bordered(), QStringList{"全部"}) << "nothing chosen yet";
    tapOption("战士");
    // customObj gives a pointer, so null is ruled out before it is dereferenced. The any_cast
    // throws unless the stored value is exactly a QString.
    ASSERT_NE(kxviewlayout::customObj(group(0)), nullptr);
    EXPECT_EQ(std::any_cast<QString>(*kxviewlayout::customObj(group(0))), "战士");
    tapGroup(0);
    EXPECT_EQ(bordered(), QStringList{"战士"});
    EXPECT_EQ(bar->optionButtons().size(), 4u) << "the options are rebuilt, not added to";
    // Switches straight from the open type panel, so the choice of 战士 must not carry over to the
    // sort options.
    tapGroup(1);
    EXPECT_EQ(bordered(), QStringList{"上架时间"}) << "each group keeps its own choice";
}

TEST_F(JVSelectorTest, TheArrowSitsCentredUnderTheTitleForTheTitleItWasMeasuredWith)
{
    build();
    ui::Button *button = group(1);
    EXPECT_FALSE(button->image(ui::ControlStateNormal).isNull()) << "下拉_默认 is in the bundle";
    EXPECT_FALSE(button->image(ui::ControlStateSelected).isNull()) << "下拉_选中 is in the bundle";
    const double imageWidth = button->image(ui::ControlStateNormal).size().width;
    // Equal and opposite insets move the title without resizing it: with a picture 12 wide, left
    // is -6 and right 6, a shift of 6 to the left.
    EXPECT_EQ(button->titleEdgeInsets().left, -imageWidth / 2);
    EXPECT_EQ(button->titleEdgeInsets().right, imageWidth / 2);
    const ui::EdgeInsets before = button->imageEdgeInsets();
    // The same trick moves the arrow 13 points down, below the title.
    EXPECT_EQ(before.top, 13);
    EXPECT_EQ(before.bottom, -13);
    EXPECT_GT(before.left, 10) << "half the measured title";
    EXPECT_EQ(before.right, -before.left);

    // The chosen title has four characters where the button's first one had two, so a fresh
    // measurement would change the left inset.
    tapGroup(1);
    tapOption("上架时间");
    EXPECT_EQ(button->imageEdgeInsets().left, before.left) << "not measured again for a longer title";
}

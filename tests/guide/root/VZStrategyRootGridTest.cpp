// The guide tab's grid: cells, fillers and lines for the pack's entries at
// the sizes the screen height gives, the cell's parts, the entries the
// remote configuration hides, and the rebuilds a new configuration or a new
// data pack (announced from a worker thread) cause.
#include "GuideRootFixture.h"

#include "network/KXUCMManager.h"
#include "widgets/YJBannerView.h"
#include "foundation/NotificationCenter.h"
#include "ui/Screen.h"
#include "ui/controls/ImageView.h"
#include "core/kxplaceholder.h"

#include <QThread>

#include <cmath>
#include <thread>

namespace {

// Builds the grid from entry files written into the sandbox's pack and compares cells, fillers and
// lines with positions worked out from the screen size. Pack, switches and screen size have to be
// in place before openRoot(), which makes a new screen each time; that is how the table-driven
// tests run several cases in one test. The two rebuild tests instead keep one screen open, change
// the files beneath it and post the notification the screen listens for. Their rebuilds may come
// later through the event loop, so they run it before looking at the cells again.
class VZStrategyRootGridTest : public GuideRootFixture {};

TEST_F(VZStrategyRootGridTest, SevenEntriesGiveThreeRowsWithTwoInertFillersAndTheirLines)
{
    openRoot();
    ASSERT_EQ(root->allCells().size(), 7);
    // On this screen a cell is 125 by 121. Entry i goes to column i % 3 and row i / 3, so the
    // sixth, i = 5, starts at (250, 121).
    const double w = 375.0 / 3, h = 667 * 121.0 / 667;
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        MoreCell *cell = root->allCells().at(i);
        EXPECT_EQ(cell->frame(), ui::Rect(w * (i % 3), h * (i / 3), w, h));
        EXPECT_EQ(cell->customObject()->id, QString::number(i + 1));
        EXPECT_EQ(cell->superview(), root->moreView());
    }
    // Seven entries need three rows of three, which leaves two places. They are filled by plain
    // buttons at (125, 242) and (250, 242); the second cast keeps the cells out of the list.
    std::vector<ui::Button *> fillers;
    for (ui::View *child : root->moreView()->subviews()) {
        auto *button = dynamic_cast<ui::Button *>(child);
        if (button && !dynamic_cast<MoreCell *>(button))
            fillers.push_back(button);
    }
    ASSERT_EQ(fillers.size(), 2u);
    EXPECT_EQ(fillers[0]->frame(), ui::Rect(w, 2 * h, w, h));
    EXPECT_EQ(fillers[1]->frame(), ui::Rect(2 * w, 2 * h, w, h));
    EXPECT_FALSE(fillers[0]->isUserInteractionEnabled());
    EXPECT_FALSE(fillers[1]->isUserInteractionEnabled());

    // One line more than there are rows, at y 0, 121, 242 and 363, so the last row is closed below
    // as well.
    const auto across = lines(true);
    ASSERT_EQ(across.size(), 4u);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(across[size_t(k)]->frame(), ui::Rect(0, h * k, root->view()->bounds().width(), 1)) << k;
    // The vertical lines stand at the right edge of each column, x 125, 250 and 375, and run the
    // full 363 of the three rows.
    const auto down = lines(false);
    ASSERT_EQ(down.size(), 3u);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(down[size_t(k)]->frame(), ui::Rect(w * (k + 1), 0, 1, 3 * h)) << k;
    EXPECT_EQ(root->moreView()->contentSize().height, 3 * h);
}

TEST_F(VZStrategyRootGridTest, NoEntriesGiveOneLineAndNoHeight)
{
    writePack(QJsonArray());
    openRoot();
    EXPECT_TRUE(root->allCells().isEmpty());
    const auto across = lines(true);
    ASSERT_EQ(across.size(), 1u);
    EXPECT_EQ(across[0]->frame().y(), 0);
    // lines() takes a line as horizontal only at a height of 1, so vertical lines shrunk to no
    // height are still found here.
    for (ui::View *line : lines(false))
        EXPECT_EQ(line->frame().height(), 0);
    EXPECT_EQ(root->moreView()->contentSize().height, 0);
}

TEST_F(VZStrategyRootGridTest, AMissingEntryFileGivesAnEmptyGrid)
{
    // The template still names the file, so the screen follows a path to nothing and has to treat
    // that as a pack without entries.
    QFile::remove(packFile(KXDataPackInstaller::TableFolderName + "/strategy/entries.json"));
    openRoot();
    EXPECT_TRUE(root->allCells().isEmpty());
    EXPECT_EQ(root->moreView()->contentSize().height, 0);
}

TEST_F(VZStrategyRootGridTest, CellsAreAThirdOfTheScreenWideAndTheirHeightFollowsTheScreenHeight)
{
    // Row height is the screen height times 121 / 667, but a 480 high screen gets the 103.04 of a
    // 568 high one, not the 87.08 the ratio would give.
    const struct {
        double width, height, cellHeight;
    } cases[] = {
        {375, 667, 121},
        {320, 480, 103.04047976011994},
        {320, 568, 568 * 121.0 / 667},
        {414, 736, 736 * 121.0 / 667},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.height);
        host.setScreenSize(ui::Size(c.width, c.height));
        openRoot();
        ASSERT_FALSE(root->allCells().isEmpty());
        // Index 4 is the middle cell, in the second row, so its y equals exactly one row height.
        const ui::Rect frame = root->allCells().at(4)->frame();
        EXPECT_DOUBLE_EQ(frame.width(), c.width / 3);
        EXPECT_DOUBLE_EQ(frame.height(), c.cellHeight);
        EXPECT_DOUBLE_EQ(frame.y(), c.cellHeight);
    }
}

TEST_F(VZStrategyRootGridTest, ACellCentresItsIconOverAWrappedCaptionWithTheMarksInTheCorner)
{
    writePack({guideroot::entry("1", "英雄", "2"),
               guideroot::entry("2", "一个很长很长很长很长很长很长的名字", "2"),
               guideroot::entry("3", "地址", "2", {{"icon", server().baseUrl() + "/files/images/green.jpg"}})});
    openRoot();
    ASSERT_EQ(root->allCells().size(), 3);
    MoreCell *cell = root->allCells().at(0);
    // The icon side is 33. Icon and the 26 below it are centred together: x (125 - 33) / 2 = 46, y
    // (121 - 59) / 2 = 31, which puts the caption at 31 + 33 + 11 = 75.
    const double s = 375 * 0.088, w = 125, h = 121;
    EXPECT_EQ(cell->iconView()->frame(), ui::Rect((w - s) / 2, (h - (s + 26)) / 2, s, s));
    EXPECT_EQ(cell->iconView()->contentMode(), ui::ContentMode::ScaleAspectFit);
    EXPECT_FALSE(cell->iconView()->image().isNull()) << "the bundle picture named by the icon";
    ui::Label *caption = cell->titleLabel();
    EXPECT_EQ(cell->viewWithTag(MoreCell::TitleTag), caption);
    EXPECT_EQ(caption->text(), "英雄");
    EXPECT_EQ(caption->numberOfLines(), 20);
    EXPECT_EQ(caption->frame().x(), 0);
    EXPECT_EQ(caption->frame().width(), w);
    EXPECT_DOUBLE_EQ(caption->frame().y(), cell->iconView()->frame().maxY() + 11);
    EXPECT_GT(caption->frame().height(), 0);
    EXPECT_FALSE(caption->isUserInteractionEnabled());
    EXPECT_GT(root->allCells().at(1)->titleLabel()->frame().height(), caption->frame().height() * 1.5)
        << "a long caption wraps";
    EXPECT_EQ(cell->redDotView()->frame(), ui::Rect(w - 15, 15, 8, 8));
    EXPECT_TRUE(cell->redDotView()->isHidden());
    cell->setShowRedDot(true);
    EXPECT_FALSE(cell->redDotView()->isHidden());
    // This mark starts at x 89 and is 37 wide, so it reaches 126, one past the cell's right edge.
    EXPECT_EQ(cell->latestOrHotLabelImageView()->frame(), ui::Rect(w - 36, 1, 37, 41));
    cell->setNeedLabelImageViewHidden(true);
    EXPECT_TRUE(cell->latestOrHotLabelImageView()->isHidden());
    cell->setNeedLabelImageViewHidden(false);
    EXPECT_FALSE(cell->latestOrHotLabelImageView()->isHidden());

    ui::ImageView *remote = root->allCells().at(2)->iconView();
    const ui::Image placeholder = kxplaceholder::imageWithType(11);
    // The placeholder is an image too, so a test for null alone could pass before the download has
    // arrived.
    EXPECT_TRUE(ui::test::runUntil([&] { return !remote->image().isNull() && !(remote->image() == placeholder); },
                                   10000))
        << "an address the bundle lacks is loaded over the placeholder";
}

// f_confi_game_name: each part hides the entries whose names it contains.
TEST_F(VZStrategyRootGridTest, TheGameNameSwitchHidesTheEntriesItsPartsName)
{
    writePack({guideroot::entry("1", "A", "2"), guideroot::entry("2", "BC", "2"), guideroot::entry("3", "ABC", "2"),
               guideroot::entry("4", "ABD", "2"), guideroot::entry("5", "", "2"), guideroot::entry("6", "EF", "2"),
               guideroot::entry("7", "D", "2")});
    // "ABC" hides A, BC and ABC but not ABD, which it does not contain. "-" separates the parts,
    // and XEFX hides EF from inside. An empty name stays although every text contains it, and
    // repeating a part hides nothing more.
    const struct {
        const char *desc;
        QVariantMap switches;
        QStringList shown;
    } cases[] = {
        {"absent", {}, {"A", "BC", "ABC", "ABD", "", "EF", "D"}},
        {"one part", {{"f_confi_game_name", "ABC"}}, {"ABD", "", "EF", "D"}},
        {"two parts", {{"f_confi_game_name", "ABC-XEFX"}}, {"ABD", "", "D"}},
        {"empty value", {{"f_confi_game_name", ""}}, {"A", "BC", "ABC", "ABD", "", "EF", "D"}},
        {"a part naming every entry it holds once", {{"f_confi_game_name", "ABD-ABD"}}, {"BC", "ABC", "", "EF"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        setSwitches(c.switches);
        openRoot();
        EXPECT_EQ(captions(), c.shown);
    }
}

TEST_F(VZStrategyRootGridTest, ANewRemoteConfigurationRebuildsOnlyWhenTheGameNameChanged)
{
    setSwitches({{"f_confi_game_name", "英雄"}});
    openRoot();
    ASSERT_EQ(captions().size(), 6);
    // A guarded pointer turns null when its cell is deleted, so a new cell that happens to get the
    // old address is not mistaken for the old one.
    const QPointer<MoreCell> first = root->allCells().first();
    auto &center = fnd::NotificationCenter::defaultCenter();

    setSwitches({{"f_confi_game_name", "英雄"}, {"f_other", "1"}});
    center.post(KXUCMManager::UpdateSuccessNotification);
    ui::test::runFor(50);
    EXPECT_EQ(root->allCells().first(), first.data()) << "the same value leaves the grid";

    // These parts hide the fourth and sixth entries and no longer the first, so seven entries
    // leave five.
    setSwitches({{"f_confi_game_name", "平常-官网"}});
    center.post(KXUCMManager::UpdateSuccessNotification);
    ASSERT_TRUE(ui::test::runUntil([&] { return root->allCells().first() != first.data(); }, 5000));
    EXPECT_FALSE(captions().contains("平常"));
    EXPECT_TRUE(captions().contains("英雄"));
    EXPECT_EQ(captions().size(), 5);
    EXPECT_EQ(root->bannerView()->superview(), root->moreView()) << "the banner stays above the grid";
}

// The store is dropped on the posting thread; the grid follows on the main
// thread with the new pack's first template and entries.
TEST_F(VZStrategyRootGridTest, ANewDataPackAnnouncedFromAWorkerRebuildsOnTheMainQueue)
{
    openRoot();
    ASSERT_EQ(captions().size(), 7);
    const QByteArray moved = QByteArray(guideroot::kRootTemplates).replace("strategy/entries.json",
                                                                           "strategy/entries2.json");
    // Written file by file because writePack() would refresh the stores itself, and the test could
    // not tell whether the notification does.
    writeFile(packFile("config/viewTempletConfig.json"), moved);
    writeEntries({guideroot::entry("1", "新英雄", "2"), guideroot::entry("2", "新装备", "2")},
                 QStringLiteral("strategy/entries2.json"));

    std::thread poster([] {
        fnd::NotificationCenter::defaultCenter().post(KXUpdateDataManager::BaseDataHasNewNotification);
    });
    // The main thread is blocked until the post returns, so an observer that waited for the main
    // thread would hang here. The rebuild can run only once the event loop does, below.
    poster.join();
    ASSERT_TRUE(ui::test::runUntil([&] { return captions() == QStringList({"新英雄", "新装备"}); }, 10000))
        << captions().join(",").toStdString();
    // The template file says "guide/strategy/entries2.json"; the screen's record holds the path
    // without its leading "guide/", relative to the table folder.
    EXPECT_EQ(root->viewData()->localDataPath, "strategy/entries2.json");
    // A view belongs to the thread that created it, so this shows that no cell was built on the
    // worker.
    for (MoreCell *cell : root->allCells())
        EXPECT_EQ(cell->thread(), QThread::currentThread());
    EXPECT_EQ(lines(true).size(), 2u);
}

TEST_F(VZStrategyRootGridTest, TheTitleIsTheSecondTabsAndTheBackgroundB3)
{
    openRoot();
    EXPECT_EQ(root->title(), "攻略");
    EXPECT_EQ(kxconfig::configBackground(root->view()), "B3");
    EXPECT_EQ(kxconfig::configBackground(root->moreView()), "B3");
    EXPECT_EQ(root->moreView()->frame(), ui::Rect(0, 0, 375, root->view()->bounds().height()));
}

} // namespace

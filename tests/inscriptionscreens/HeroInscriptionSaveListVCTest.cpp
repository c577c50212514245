// The saved plan list over the sandbox's plan file: the notice, edit mode,
// selecting, deleting, the rows' icons and check marks, opening a plan.
#include "InscriptionFixture.h"

#include "../core/QStringPrinter.h"

#include "inscription/HeroInscriptiionListCell.h"
#include "inscription/HeroInscriptionSaveListVC.h"
#include "inscription/HeroInscriptionVC.h"

#include "core/KXFadeColorButton.h"

#include "layout/LayoutConstraint.h"
#include "ui/Animation.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/table/TableView.h"
#include "ui/testing/TouchInput.h"
#include "ui/text/Label.h"

#include <gtest/gtest.h>

namespace {

class HeroInscriptionSaveListVCTest : public inscriptiontest::Screens<ThemeFixture> {
protected:
    // The plans are written before the controller exists, so the list finds them on its first
    // load; an empty array leads to the notice instead of rows.
    HeroInscriptionSaveListVC *listOf(const QVariantList &plans)
    {
        store().resaveAllDatasWithArray(plans);
        return push(new HeroInscriptionSaveListVC());
    }
    // The three plans differ in what a row's icon depends on: the first names 101, which its slot
    // 1 also holds, the second has nothing placed, and the third names 777 although its slot 2
    // holds 102.
    static QVariantList three()
    {
        return {inscriptiontest::plan("一", "50", {{"1", "101"}}, "101"), inscriptiontest::plan("二", "0"),
                inscriptiontest::plan("三", "1", {{"2", "102"}}, "777")};
    }
    // Lays the screen out before asking the table, so the cell matches the current state. The cast
    // gives null when there is no such cell. Tests ask again after each change instead of keeping
    // a cell pointer, because the table may serve a row with another cell later.
    static HeroInscriptiionListCell *row(HeroInscriptionSaveListVC *list, int index)
    {
        list->view()->layoutIfNeeded();
        return dynamic_cast<HeroInscriptiionListCell *>(list->tableView()->cellForRow({0, index}));
    }
    static bool noticeShown(HeroInscriptionSaveListVC *list) { return !list->tipsView()->isHidden(); }
};

} // namespace

TEST_F(HeroInscriptionSaveListVCTest, WithoutPlansTheNoticeFillsTheScreenAndEditHides)
{
    auto *list = listOf({});
    EXPECT_EQ(list->title(), "铭文方案");
    EXPECT_TRUE(noticeShown(list));
    EXPECT_TRUE(list->editeBtn()->isHidden());
    EXPECT_EQ(list->tipsView()->frame(), list->view()->bounds()) << "over the whole screen";
    EXPECT_NE(ui::test::findViewWithText(list->tipsView(), "目前还没有保存的方案哟~"), nullptr);
}

TEST_F(HeroInscriptionSaveListVCTest, RowsShowTitlesAndIconsOnlyForPlacedPlans)
{
    auto *list = listOf(three());
    EXPECT_FALSE(noticeShown(list));
    EXPECT_FALSE(list->editeBtn()->isHidden());
    EXPECT_EQ(list->editeBtn()->title(ui::ControlStateNormal), "编辑");
    ASSERT_EQ(list->tableView()->numberOfRows(0), 3);
    EXPECT_EQ(row(list, 0)->title()->text(), "一");
    EXPECT_TRUE(row(list, 1)->inscriptionImageView()->image().isNull()) << "no data: no icon";
    // The row's slot holds the known 102, so a placeholder here shows that the icon follows the
    // plan's first id and not its slots.
    EXPECT_EQ(row(list, 2)->inscriptionImageView()->image().qimage(), ui::imageNamed("铭文占位图").qimage())
        << "an unknown first: the placeholder";
}

TEST_F(HeroInscriptionSaveListVCTest, SelectAllAndDeleteEmptiesTheFile)
{
    auto *list = listOf(three());
    ui::test::tap(list->editeBtn());
    ui::test::runFor(10);
    EXPECT_TRUE(list->isEditing());
    // The constant moves the table's bottom edge: 0 while browsing, -55 in edit mode, which lifts
    // it 55 points to make room for the bar.
    EXPECT_DOUBLE_EQ(list->tableBottomToSuperViewCS()->constant(), -55) << "the bottom bar uncovered";
    EXPECT_FALSE(list->deleteBtn()->isEnabled());
    ui::test::tap(list->selectedAllBtn());
    // The array holds the checked plans, one for each of the three rows, and delete is enabled
    // only while something is checked.
    EXPECT_EQ(list->editeArray().size(), 3);
    EXPECT_TRUE(list->deleteBtn()->isEnabled());
    EXPECT_TRUE(row(list, 1)->isDeleteBtnSelected());
    ui::test::tap(list->deleteBtn());
    EXPECT_TRUE(store().getSaveDatas().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(KXCommons::getLibraryOtherFilePathByFileName("inscription"))) << "written empty";
    EXPECT_TRUE(noticeShown(list));

    // Select-all is a toggle. The tap above switched it on, so this direct call switches it off
    // again.
    list->selectAll(); // the notice now covers the bar
    EXPECT_FALSE(list->isSelectedAll());
    EXPECT_FALSE(list->deleteBtn()->isEnabled()) << "select-all off disables delete";
}

TEST_F(HeroInscriptionSaveListVCTest, SelectAllThenARowTapThenDeleteLeavesThatRowsPlan)
{
    auto *list = listOf(three());
    list->editRow();
    list->selectAll();
    // In edit mode a row tap flips that row's check mark instead of opening the plan, so the
    // selection drops from three to two.
    ui::test::tap(row(list, 1));
    EXPECT_FALSE(row(list, 1)->isDeleteBtnSelected());
    EXPECT_EQ(list->editeArray().size(), 2);
    list->deleteSelected();
    // Each entry reads title#identifier. The store and the list's own data are both compared,
    // since a delete has to change the two together.
    EXPECT_EQ(inscriptiontest::titles(store().getSaveDatas()), "二#0");
    EXPECT_EQ(inscriptiontest::titles(list->datas()), "二#0");

    // Leaving and entering edit mode again starts empty.
    ui::test::tap(row(list, 0)->deleteButton());
    EXPECT_TRUE(list->deleteBtn()->isEnabled()) << "the check mark selects";
    // The same call leaves and enters edit mode; the selection made above must be gone after the
    // round trip.
    list->editRow();
    EXPECT_EQ(list->editeBtn()->isSelected(), false);
    EXPECT_DOUBLE_EQ(list->tableBottomToSuperViewCS()->constant(), 0);
    list->editRow();
    EXPECT_TRUE(list->editeArray().isEmpty());
    EXPECT_FALSE(list->deleteBtn()->isEnabled());
    EXPECT_FALSE(row(list, 0)->isDeleteBtnSelected());
}

TEST_F(HeroInscriptionSaveListVCTest, ACheckMarkSurvivesScrollingAndSlidesInAtTheRisenPriority)
{
    QVariantList many;
    for (int i = 0; i < 40; ++i)
        many.append(inscriptiontest::plan(QString("方案%1").arg(i), QString::number(i)));
    auto *list = listOf(many);
    HeroInscriptiionListCell *first = row(list, 0);
    // The button slides by constraint priority: 800 while browsing leaves it left of the row, 900
    // in edit mode lets the leading constraint win and brings it inside.
    EXPECT_FLOAT_EQ(first->deleteBtnLeadingToSuperViewLeadingCS()->priority(), 800);
    EXPECT_LT(first->deleteButton()->frame().maxX(), 0) << "out of the row while browsing";
    list->editRow();
    first = row(list, 0);
    EXPECT_FLOAT_EQ(first->deleteBtnLeadingToSuperViewLeadingCS()->priority(), 900);
    EXPECT_GT(first->deleteButton()->frame().minX(), 0) << "slid in";
    ui::test::tap(first);
    ASSERT_TRUE(row(list, 0)->isDeleteBtnSelected());
    // Scrolls 44 * 30 = 1320 points down and back, with a layout in between so that row 0's cell
    // can be reused. The mark therefore has to come from the list's selection, and row 1 must not
    // inherit it.
    list->tableView()->setContentOffset(ui::Point(0, 44 * 30));
    list->view()->layoutIfNeeded();
    list->tableView()->setContentOffset(ui::Point(0, 0));
    EXPECT_TRUE(row(list, 0)->isDeleteBtnSelected());
    EXPECT_FALSE(row(list, 1)->isDeleteBtnSelected());

    // The slide takes 0.2 s.
    ui::Animation::setCompleteImmediately(false);
    row(list, 1)->setIsEditingState(false);
    EXPECT_GT(ui::Animation::runningCount(), 0);
    ui::test::runUntil([] { return ui::Animation::runningCount() == 0; });
    // The switch is global to all animations, so it is put back for the tests that follow.
    ui::Animation::setCompleteImmediately(true);
}

TEST_F(HeroInscriptionSaveListVCTest, ARowOpensTheSimulatorOnItsPlan)
{
    auto *list = listOf(three());
    ui::test::tap(row(list, 0));
    // The push may still be animating after the tap, so wait for the simulator to be on top. The
    // cast is repeated below because the wait can also run out.
    ui::test::runUntil([&] { return dynamic_cast<HeroInscriptionVC *>(navigation->topViewController()); });
    auto *page = dynamic_cast<HeroInscriptionVC *>(navigation->topViewController());
    ASSERT_NE(page, nullptr);
    page->view()->layoutIfNeeded();
    EXPECT_EQ(page->identifier(), "50");
    // Stored slot key "1" is the blue button at index 0.
    EXPECT_EQ(HeroInscriptionVC::inscriptionOf(page->blueButtons().at(0))->id, "101");
    EXPECT_EQ(page->totalDegree()->text(), "5");

    // Back: the list reloads from the file.
    store().resaveAllDatasWithArray({inscriptiontest::plan("新", "3")});
    // Popping shows the list again, and its data must now be the single plan written while the
    // simulator was on top.
    navigation->popViewControllerAnimated(false);
    ui::test::runFor(10);
    EXPECT_EQ(inscriptiontest::titles(list->datas()), "新#3");
}

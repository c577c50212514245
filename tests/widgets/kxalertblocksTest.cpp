#include "../core/ThemeFixture.h"

#include "widgets/CusAlertViewNib.h"
#include "widgets/kxalertblocks.h"

#include "core/KXThemeWindow.h"
#include "ui/controls/Button.h"
#include "ui/controls/TextField.h"
#include "ui/testing/TouchInput.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QLineEdit>
#include <QTest>

#include <vector>

using namespace kxalertblocks;

namespace {

class KXAlertBlocksTest : public ThemeFixture {
protected:
    void SetUp() override
    {
        ThemeFixture::SetUp();
        KXThemeWindow::shareInstance()->makeKeyAndVisible();
    }
    void TearDown() override
    {
        for (ui::AlertView *alert : ui::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        ui::View::deleteUnclaimedViews();
        ThemeFixture::TearDown();
    }

    static bool onScreen(CusAlertView *alert) { return alert->superview() == KXThemeWindow::shareInstance(); }

    // Which block ran, in order: "L" the left one, "R" the right one.
    std::string ran;
    AlertBlock left = [this](ui::AlertView *) { ran += 'L'; };
    AlertBlock right = [this](ui::AlertView *) { ran += 'R'; };
};

} // namespace

TEST_F(KXAlertBlocksTest, ADismissalRunsTheBlockOfItsButtonOnceThenBothGo)
{
    struct Case {
        const char *desc;
        int index;
        std::string ran;
    } const cases[] = {{"the left, cancel button", 0, "L"}, {"the right button", 1, "R"}, {"any other index", 2, ""}};
    for (const Case &c : cases) {
        ran.clear();
        ui::AlertView *alert =
            displayAlertWithTitleMessageLeftButtonTitleLeftButtonActionRightButtonTitleRightButtonAction(
                "标题", "内容", "取消", left, "确定", right);
        EXPECT_TRUE(alert->isVisible()) << c.desc;
        EXPECT_EQ(alert->numberOfButtons(), 2);
        EXPECT_EQ(alert->buttonTitle(0), "取消");
        EXPECT_EQ(alert->cancelButtonIndex(), 0);
        QObject keeper;
        alert->setOwner(&keeper);
        if (c.index < 2)
            ui::test::tap(alert->button(c.index));
        else
            alert->dismissWithClickedButtonIndex(c.index, false);
        EXPECT_EQ(ran, c.ran) << c.desc;
        alertViewDidDismissWithButtonIndex(alert, c.index);
        alertViewDidDismissWithButtonIndex(alert, 1 - std::min(c.index, 1));
        EXPECT_EQ(ran, c.ran) << c.desc << ": the blocks are gone after the dismissal";
    }
}

TEST_F(KXAlertBlocksTest, AConfirmOnlyAlertRunsItsBlockForItsOneButton)
{
    ui::AlertView *alert = displayAlertWithTitleMessageConfirmTitleConfirmAction("提示", "已保存", "好的", left);
    ASSERT_EQ(alert->numberOfButtons(), 1);
    ui::test::tap(alert->button(0));
    EXPECT_EQ(ran, "L");

    ui::AlertView *bare = initWithTitle("提示", "无", "好的", nullptr, QString(), nullptr);
    EXPECT_FALSE(bare->isVisible()) << "made, not shown";
    bare->show();
    ui::test::tap(bare->button(0));
    EXPECT_EQ(ran, "L") << "no blocks: nothing runs";
}

TEST_F(KXAlertBlocksTest, AnAlertHoldingTheExpandedViewIsTwoHundredSixtyHigh)
{
    ui::AlertView plain("a", "b", "c");
    setFrame(&plain, ui::Rect(10, 20, 270, 140));
    EXPECT_EQ(plain.frame(), ui::Rect(10, 20, 270, 140));

    ui::AlertView expanded("a", "b", "c");
    expanded.addSubview(new ui::View(ui::Rect(0, 40, 270, 100)));
    expanded.subviews().back()->setTag(ExpandedAlertTag);
    auto *first = new ui::View(ui::Rect(0, 100, 135, 44));
    first->setTag(1);
    auto *second = new ui::View(ui::Rect(135, 100, 135, 44));
    second->setTag(2);
    auto *other = new ui::View(ui::Rect(0, 100, 10, 10));
    other->setTag(3);
    expanded.addSubview(first);
    expanded.addSubview(second);
    expanded.addSubview(other);
    setFrame(&expanded, ui::Rect(10, 20, 270, 140));
    EXPECT_EQ(expanded.frame(), ui::Rect(10, 20, 270, 260));
    EXPECT_EQ(first->frame(), ui::Rect(0, 195, 135, 44));
    EXPECT_EQ(second->frame(), ui::Rect(135, 195, 135, 44));
    EXPECT_EQ(other->frame().y(), 100);
}

TEST_F(KXAlertBlocksTest, TheContentTextAlertIsPrefilledLimitedAndDoneByItsRightBlock)
{
    QString accepted;
    CusAlertView *alert =
        displayAlertWithEditContentTextMaxLengthKeyboardTypePlaceHoderLeftButtonTitleLeftButtonActionRightButtonTitleRightButtonAction(
            "方案名称", "我的方案", 6, ui::KeyboardType::NumberPad, "输入名称", "取消", nullptr, "确定",
            [&](CusAlertView *a) {
                if (a->textField()->text().size() >= 5) {
                    accepted = a->textField()->text();
                    a->hide();
                }
            });
    ASSERT_TRUE(onScreen(alert)) << "shown at once";
    EXPECT_EQ(alert->mNibName(), CusAlertViewNib::OneField);
    EXPECT_EQ(alert->frame(), ui::Rect(0, 0, 375, 667)) << "over the whole screen";
    EXPECT_EQ(alert->titleLbl()->text(), "方案名称");
    EXPECT_EQ(alert->textField()->text(), "我的方案");
    EXPECT_EQ(alert->textField()->keyboardType(), ui::KeyboardType::NumberPad);
    EXPECT_EQ(alert->textField()->returnKeyType(), ui::ReturnKeyType::Done);
    EXPECT_EQ(alert->textField()->placeholder(), "输入名称");
    EXPECT_EQ(alert->maxLength(), 6);
    EXPECT_EQ(alert->cancelBtn()->title(ui::ControlStateNormal), "取消");
    EXPECT_EQ(alert->OKBtn()->title(ui::ControlStateNormal), "确定");

    alert->textField()->setSelectedRange({4, 0});
    QTest::keyClicks(alert->textField()->editor(), "abc");
    EXPECT_EQ(alert->textField()->text(), "我的方案ab");
    ui::test::tap(alert->OKBtn());
    EXPECT_EQ(accepted, "我的方案ab");
    EXPECT_FALSE(onScreen(alert));

    CusAlertView *cancelled =
        displayAlertWithEditContentTextMaxLengthKeyboardTypePlaceHoderLeftButtonTitleLeftButtonActionRightButtonTitleRightButtonAction(
            "QQ", "", 15, ui::KeyboardType::NumberPad, "", "取消", nullptr, "确定", [](CusAlertView *) {});
    ui::test::tap(cancelled->cancelBtn());
    EXPECT_FALSE(onScreen(cancelled)) << "a left button without a block hides";
}

TEST_F(KXAlertBlocksTest, TheOtherTextEntryAlertsTakeTheirLayoutsAndSettings)
{
    CusAlertView *numbers =
        displayAlertWithEditPlaceHoderLeftButtonTitleLeftButtonActionRightButtonTitleRightButtonAction(
            "号码", "请输入", "取消", nullptr, "确定", nullptr);
    EXPECT_EQ(numbers->textField()->keyboardType(), ui::KeyboardType::NumberPad);
    EXPECT_EQ(numbers->maxLength(), CusAlertView::NoLimit);
    EXPECT_TRUE(numbers->textField()->text().isEmpty());
    QTest::keyClicks(numbers->textField()->editor(), "12345678901234567890");
    EXPECT_EQ(numbers->textField()->text().size(), 20) << "no length limit";

    CusAlertView *complete = displayCompleteAlertWithLeftButtonTitle("取消", nullptr, "提交", nullptr);
    EXPECT_TRUE(complete->titleLbl()->text().isEmpty());
    EXPECT_EQ(complete->placeHoder(), "简要描述任务的完成情况");

    CusAlertView *two =
        displayAlertWithEditPlaceHoderPlaceHoder2LeftButtonTitleLeftButtonActionRightButtonTitleRightButtonAction(
            "绑定", "账号", "密码", "取消", nullptr, "确定", nullptr);
    EXPECT_EQ(two->mNibName(), CusAlertViewNib::TwoFields);
    EXPECT_EQ(two->textField()->placeholder(), "账号");
    EXPECT_EQ(two->textField2()->placeholder(), "密码");

    CusAlertView *edit = displayAlertWithEditLeftButtonTitleLeftButtonActionRightButtonTitleRightButtonAction(
        "编辑", "取消", nullptr, "确定", nullptr);
    EXPECT_EQ(edit->titleLbl()->text(), "编辑");
    EXPECT_EQ(displayAlertChangePassword("修改密码", "取消", nullptr, "确定", nullptr)->mNibName(),
              CusAlertViewNib::ChangePassword);
    CusAlertView *member = displayAlertAddMember("添加成员", "取消", nullptr, "添加", nullptr);
    EXPECT_EQ(member->mNibName(), CusAlertViewNib::TwoFields);
    EXPECT_EQ(member->titleLbl()->text(), "添加成员");
    EXPECT_EQ(member->OKBtn()->title(ui::ControlStateNormal), "添加");
    for (CusAlertView *alert : {numbers, complete, two, edit, member})
        EXPECT_TRUE(onScreen(alert));
}

#include "../ControlsTestSupport.h"

#include "ui/Animation.h"
#include "ui/HostWindow.h"
#include "ui/controls/Button.h"
#include "ui/overlays/ActionSheet.h"
#include "ui/testing/TouchInput.h"
#include "ui/testing/ViewFinder.h"

#include <gtest/gtest.h>

#include <QPointer>

using namespace ui;

namespace {

class ActionSheetTest : public ::testing::Test {
protected:
    ActionSheetTest() { Animation::setCompleteImmediately(true); }
    ~ActionSheetTest() override { Animation::setCompleteImmediately(false); }

    // A sheet whose reports land in `events` ("clicked 1", "will 1", "did 1").
    ActionSheet *makeSheet(const QString &title, const QString &cancel, const QString &destructive,
                           const QStringList &others)
    {
        auto *sheet = new ActionSheet(title, cancel, destructive, others);
        sheet->setClicked(nullptr, [this](ActionSheet &, int i) { events << QString("clicked %1").arg(i); });
        sheet->setWillDismiss(nullptr, [this](ActionSheet &, int i) { events << QString("will %1").arg(i); });
        sheet->setDidDismiss(nullptr, [this](ActionSheet &, int i) { events << QString("did %1").arg(i); });
        return sheet;
    }

    controls_test::ScreenFixture screen;
    QStringList events;
};

TEST_F(ActionSheetTest, TheDestructiveButtonComesFirstAndTheCancelButtonLast)
{
    ActionSheet sheet("请选择服务器", "取消", "打开此网站", {"测试环境", "预发布环境"});
    EXPECT_EQ(sheet.numberOfButtons(), 4);
    EXPECT_EQ(sheet.destructiveButtonIndex(), 0);
    EXPECT_EQ(sheet.firstOtherButtonIndex(), 1);
    EXPECT_EQ(sheet.cancelButtonIndex(), 3);
    EXPECT_EQ(sheet.addButton("正式环境"), 3) << "added before the cancel button";
    EXPECT_EQ(sheet.cancelButtonIndex(), 4);
    EXPECT_EQ(sheet.buttonTitle(4), "取消");
    EXPECT_TRUE(sheet.buttonTitle(5).isNull());

    ActionSheet plain({}, {}, {}, {"刷新"});
    EXPECT_EQ(plain.cancelButtonIndex(), -1);
    EXPECT_EQ(plain.destructiveButtonIndex(), -1);
    EXPECT_EQ(plain.firstOtherButtonIndex(), 0);
}

TEST_F(ActionSheetTest, ATappedChoiceIsReportedByItsIndex)
{
    struct Case {
        const char *desc;
        QString tapped;
        int index;
    } cases[] = {
        {"the first choice", "测试环境", 0},
        {"the last choice", "正式环境", 2},
        {"cancel", "取消", 3},
    };
    for (const Case &c : cases) {
        events.clear();
        ActionSheet *sheet = makeSheet("请选择服务器", "取消", {}, {"测试环境", "预发布环境", "正式环境"});
        QPointer<ActionSheet> alive(sheet);
        sheet->show();
        sheet->layoutIfNeeded();
        EXPECT_LE(sheet->cancelPanel()->frame().maxY(), 667) << c.desc << ": the sheet stands on screen";
        EXPECT_LT(sheet->choicesPanel()->frame().maxY(), sheet->cancelPanel()->frame().minY()) << c.desc;
        test::tap(test::findViewWithText(sheet, c.tapped));
        const QString i = QString::number(c.index);
        EXPECT_EQ(events, QStringList({"clicked " + i, "will " + i, "did " + i})) << c.desc;
        EXPECT_FALSE(sheet->isVisible()) << c.desc;
        View::deleteUnclaimedViews();
        EXPECT_TRUE(alive.isNull()) << c.desc;
    }
}

TEST_F(ActionSheetTest, ATapOnTheDimmedBackgroundCountsAsCancel)
{
    ActionSheet *sheet = makeSheet("下载", "取消", {}, {"标清", "高清"});
    sheet->show();
    test::tap(sheet, Point(180, 40));
    EXPECT_EQ(events, QStringList({"clicked 2", "will 2", "did 2"}));

    events.clear();
    ActionSheet *noCancel = makeSheet({}, {}, {}, {"刷新"});
    noCancel->show();
    test::tap(noCancel, Point(180, 40));
    EXPECT_TRUE(events.isEmpty()) << "without a cancel button the background does nothing";
    EXPECT_TRUE(noCancel->isVisible());
    noCancel->dismissWithClickedButtonIndex(0, false);
    EXPECT_EQ(events, QStringList({"will 0", "did 0"})) << "dismissing from code is no click";
}

TEST_F(ActionSheetTest, ASheetShownInAViewCoversThatViewsScreen)
{
    HostWindow other(Size(320, 480));
    other.show();
    auto *otherWindow = new Window(&other);
    otherWindow->makeKeyAndVisible();
    auto *anchor = new View(Rect(0, 0, 10, 10));
    otherWindow->addSubview(anchor);
    ActionSheet *sheet = makeSheet("Title", "取消", {}, {"一"});
    sheet->showInView(anchor);
    ASSERT_NE(sheet->window(), nullptr);
    EXPECT_EQ(sheet->window()->host(), &other);
    EXPECT_EQ(sheet->frame(), Rect(0, 0, 320, 480));
    sheet->dismissWithClickedButtonIndex(1, false);
}

} // namespace

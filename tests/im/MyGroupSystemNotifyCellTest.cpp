// The join-application row and the group chat's title, both read from the
// chat store's groups.
#include "im/GlobalData.h"
#include "im/IMNotifications.h"
#include "im/MyChatViewController.h"
#include "im/MyGroupInfoModel.h"
#include "im/MyGroupSystemNotifyCell.h"
#include "im/MySystemNotifyModel.h"

#include "core/BaseLabel.h"
#include "foundation/Notification.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/testing/Rendering.h"

#include <QVariant>

#include <gtest/gtest.h>

namespace {

// Puts one group, g-known, into the chat store. Any other id stands for a group the store doesn't
// hold, which is the second half of both tests.
class GroupRecordsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The store is a process-wide instance, so it is dropped before and after each test;
        // otherwise groups left by one would be found by the next.
        GlobalData::removeInstance();
        auto group = std::make_shared<MyGroupInfoModel>();
        group->groupId = "g-known";
        group->groupTitle = "Known Group";
        GlobalData::shareInstance().addGroup(group);
    }
    void TearDown() override { GlobalData::removeInstance(); }

    // Builds a notice as a join application gives it: the asker stands in both the model and the
    // element, while the group id is in the element alone. The row must go through the element to
    // find the group's title.
    static std::shared_ptr<MySystemNotifyModel> application(const QString &groupId, qint64 type = 104)
    {
        auto elem = std::make_shared<im::GroupSystemElem>();
        elem->kind = im::GroupSystemElem::Application;
        elem->group = groupId;
        elem->user = "asker";
        auto model = std::make_shared<MySystemNotifyModel>();
        model->notifyType = type;
        model->user = "asker";
        model->elem = elem;
        return model;
    }
};

} // namespace

TEST_F(GroupRecordsTest, AJoinApplicationRowNamesTheStoredGroupOrNothingAndReportsItsModel)
{
    MyGroupSystemNotifyCell cell;
    EXPECT_DOUBLE_EQ(cell.frame().height(), 51);
    auto *button = dynamic_cast<ui::Button *>(cell.accessoryView());
    // The accessory view and the accept button must be one object, so the button that is measured
    // and pressed below is the one the row shows.
    ASSERT_EQ(button, cell.acceptButton());
    EXPECT_EQ(button->title(ui::ControlStateNormal), "允许入组");
    EXPECT_DOUBLE_EQ(button->bounds().width(), 80);
    EXPECT_DOUBLE_EQ(button->bounds().height(), 30);
    EXPECT_DOUBLE_EQ(cell.nameLabel()->frame().x(), cell.iconView()->frame().maxX() + 10);
    EXPECT_DOUBLE_EQ(cell.noticeLabel()->frame().y(), 30);
    EXPECT_FALSE(cell.iconView()->image().isNull()) << "contacts_nav_group";
    const QImage shot = ui::test::render(&cell);
    // Samples the row's middle at y 48, just above its lower edge at 51, to check the colour drawn
    // there.
    EXPECT_EQ(shot.pixelColor(shot.width() / 2, 48), QColor(247, 247, 241));

    struct Case {
        QString groupId;
        QString notice;
    };
    // With g-known the stored title follows the prefix; with g-unknown the lookup finds nothing
    // and the prefix stands alone.
    for (const Case &c : {Case{"g-known", "申请加入:Known Group"}, Case{"g-unknown", "申请加入:"}}) {
        const auto model = application(c.groupId);
        cell.updateModel(model);
        EXPECT_EQ(cell.nameLabel()->text(), "asker");
        EXPECT_EQ(cell.noticeLabel()->text(), c.notice);
        EXPECT_TRUE(button->isEnabled());
        std::shared_ptr<MySystemNotifyModel> reported;
        // The callback writes to a variable of this pass, so it is set again in each pass before
        // the button fires.
        cell.setAcceptBtnAction([&](const auto &m) { reported = m; });
        button->sendActionsForControlEvents(ui::TouchUpInside);
        EXPECT_EQ(reported, model);
    }
    const auto kept = cell.model();
    cell.updateModel(nullptr);
    EXPECT_EQ(cell.model(), kept) << "an empty model is ignored";
}

// The title is read from the store when the chat is made and later follows GroupInfoChange, but
// only for a group of the same id.
TEST_F(GroupRecordsTest, AGroupChatIsTitledByItsStoredGroupAndRetitledByThatGroupOnly)
{
    std::unique_ptr<MyChatViewController> known(MyChatViewController::createWithGroup("g-known"));
    EXPECT_EQ(known->chatType, 2);
    EXPECT_EQ(known->chatId, "g-known");
    EXPECT_EQ(known->title(), "Known Group");
    std::unique_ptr<MyChatViewController> unknown(MyChatViewController::createWithGroup("g-unknown"));
    // An empty and a null string compare equal in Qt, so either passes.
    EXPECT_EQ(unknown->title(), QString());

    auto other = std::make_shared<MyGroupInfoModel>();
    other->groupId = "g-other";
    other->groupTitle = "Other";
    auto renamed = std::make_shared<MyGroupInfoModel>();
    renamed->groupId = "g-known";
    renamed->groupTitle = "Renamed";
    // The handler is called directly with three payloads in turn: another group, the chat's own
    // group, and a value that is no group.
    fnd::Notification change;
    change.name = imnotify::GroupInfoChange;
    change.userInfo = {{imnotify::DataKey, QVariant::fromValue(other)}};
    known->groupInfoChange(change);
    EXPECT_EQ(known->title(), "Known Group");
    change.userInfo = {{imnotify::DataKey, QVariant::fromValue(renamed)}};
    known->groupInfoChange(change);
    EXPECT_EQ(known->title(), "Renamed");
    // A payload of the wrong type must leave the title as the step before set it.
    change.userInfo = {{imnotify::DataKey, QVariant("not a group")}};
    known->groupInfoChange(change);
    EXPECT_EQ(known->title(), "Renamed");
}

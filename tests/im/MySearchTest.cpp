// The user search's records and its hit row over the real chat store: the
// name shown, the friend and black-list buttons by what the store holds
// and which account helper the login left, the callbacks with the person,
// a second record replacing the first, and identity by the searched name.
#include "im/GlobalData.h"
#include "im/MyAccountHelper.h"
#include "im/MyFriendModelData.h"
#include "im/MySearchRecordModel.h"
#include "im/MySearchResultCell.h"
#include "im/MySearchResultModel.h"
#include "im/MyUserModel.h"
#include "im/SdkAccountHelper.h"

#include "core/BaseLabel.h"
#include "ui/controls/Button.h"
#include "ui/text/Label.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Without a nickname the row has to fall back to the user id, which the cases below use as the
// expected name.
std::shared_ptr<MyUserModel> searchedUser(const QString &user, const QString &nickName = {})
{
    auto record = std::make_shared<MyUserModel>();
    record->user = user;
    record->nickName = nickName;
    return record;
}

// Fills the two parts a hit needs: the name, by which hits are compared, and the person, whom the
// row shows and hands to its callbacks.
std::shared_ptr<MySearchResultModel> hitFor(const std::shared_ptr<MyUserModel> &user)
{
    auto hit = std::make_shared<MySearchResultModel>();
    hit->userName = user->user;
    hit->sourceModel = user;
    return hit;
}

GlobalData::FriendPtr friendRecord(const QString &imId)
{
    auto f = std::make_shared<MyFriendModelData>();
    f->im_id = imId;
    return f;
}

// The friend list, the black list and the account helper live in the shared store, so it is
// dropped around each test.
class MySearchTest : public ::testing::Test {
protected:
    void SetUp() override { GlobalData::removeInstance(); }
    void TearDown() override { GlobalData::removeInstance(); }
};

} // namespace

TEST_F(MySearchTest, FriendAndBlackListButtonsFollowTheChatStore)
{
    GlobalData &store = GlobalData::shareInstance();
    store.friendList().insert("im_friend", friendRecord("im_friend"));
    store.blackList().insert("im_black", friendRecord("im_black"));
    // The friend title depends on the friend list alone. The black-list button appears only with
    // the SDK's helper, and its title then depends on the black list. A black-listed person who is
    // no friend can still be added.
    const struct {
        const char *desc;
        AccountHelper *helper;
        QString user, nickName;
        QString name, friendTitle, blackTitle; // an empty black title: no button
    } cases[] = {
        {"no login yet, a stranger", nullptr, "im_new", "夜行猫", "夜行猫", "添加为好友", ""},
        {"another helper", &MyAccountHelper::sharedInstance(), "im_new", "", "im_new", "添加为好友", ""},
        {"the SDK's helper, a friend", &SdkAccountHelper::sharedInstance(), "im_friend", "", "im_friend", "已是好友", "加入黑名单"},
        {"the SDK's helper, black-listed", &SdkAccountHelper::sharedInstance(), "im_black", "黑", "黑", "添加为好友", "已在黑名单"},
    };
    for (const auto &c : cases) {
        // Set before updateModel, which builds the buttons by the helper it finds at that moment.
        store.setAccountHelper(c.helper);
        MySearchResultCell cell;
        QStringList added, blacked;
        cell.setAddBtnAction([&](const std::shared_ptr<MyUserModel> &u) { added << u->user; });
        cell.setBlackBtnAction([&](const std::shared_ptr<MyUserModel> &u) { blacked << u->user; });
        cell.updateModel(hitFor(searchedUser(c.user, c.nickName)));
        EXPECT_EQ(cell.nameLabel()->text(), c.name) << c.desc;
        ASSERT_NE(cell.friendButton(), nullptr) << c.desc;
        EXPECT_EQ(cell.friendButton()->title(ui::ControlStateNormal), c.friendTitle) << c.desc;
        // The button keeps 15 from the panel's right edge: its x is the width less 75, of which 60
        // is its own width.
        EXPECT_EQ(cell.friendButton()->frame(), ui::Rect(cell.bgView()->frame().width() - 75, 15.5, 60, 20)) << c.desc;
        cell.friendButton()->sendActionsForControlEvents(ui::TouchUpInside);
        // For someone who is a friend already the press must report nothing; otherwise the
        // callback gets the searched person once.
        EXPECT_EQ(added, c.friendTitle == "已是好友" ? QStringList() : QStringList{c.user}) << c.desc;
        if (c.blackTitle.isEmpty()) {
            // No button is made at all, rather than a hidden one, so the remaining checks are
            // skipped for this case.
            EXPECT_EQ(cell.blackButton(), nullptr) << c.desc;
            continue;
        }
        ASSERT_NE(cell.blackButton(), nullptr) << c.desc;
        EXPECT_EQ(cell.blackButton()->title(ui::ControlStateNormal), c.blackTitle) << c.desc;
        // Left of the friend button by 153 - 75 = 78. The tolerance allows for rounding in the
        // computed position.
        EXPECT_NEAR(cell.blackButton()->frame().x(), cell.bgView()->frame().width() - 153, 1e-9) << c.desc;
        cell.blackButton()->sendActionsForControlEvents(ui::TouchUpInside);
        EXPECT_EQ(blacked, c.blackTitle == "已在黑名单" ? QStringList() : QStringList{c.user}) << c.desc;
    }
    store.setAccountHelper(nullptr);
}

// The first record is shown with a black-list button and the second without, so parts left over
// from the first would show up in the counts below.
TEST_F(MySearchTest, ASecondRecordReplacesAllOfTheFirst)
{
    GlobalData::shareInstance().setAccountHelper(&SdkAccountHelper::sharedInstance());
    MySearchResultCell cell;
    cell.updateModel(hitFor(searchedUser("im_one", "一号")));
    GlobalData::shareInstance().setAccountHelper(nullptr);
    cell.updateModel(hitFor(searchedUser("im_two", "二号")));
    EXPECT_EQ(cell.friendModel()->user, "im_two");
    int labels = 0, buttons = 0;
    // Goes two levels down, from the content view to the panel and from there to its parts, and
    // counts what a second update may have left behind.
    for (ui::View *v : cell.contentView()->subviews())
        for (ui::View *part : v->subviews()) {
            if (auto *label = qobject_cast<ui::Label *>(part)) {
                ++labels;
                EXPECT_EQ(label->text(), "二号");
            }
            // The comparison adds 1 for a button and 0 for any other view.
            buttons += qobject_cast<ui::Button *>(part) != nullptr;
        }
    EXPECT_EQ(cell.contentView()->subviews().size(), 1u) << "one panel";
    EXPECT_EQ(labels, 1);
    EXPECT_EQ(buttons, 1) << "the first record's black-list button is gone";
}

// Covers both rules of the records: a history entry takes over the hit's fields, and equality
// looks at the searched name and not at the other fields.
TEST_F(MySearchTest, RecordsOfOneNameAreEqualAndAHistoryEntryCopiesTheHit)
{
    auto hit = hitFor(searchedUser("im_a"));
    hit->shownStrings = {"阿兰", "alan"};
    hit->matchRange = {1, 3};
    // Holds the address of a type_info, which lives as long as the program, so copying the pointer
    // into the entry is enough.
    hit->filterClass = &typeid(MyUserModel);
    const auto entry = MySearchRecordModel::searchRecordFromSearchResult(*hit);
    EXPECT_EQ(entry->userName, "im_a");
    EXPECT_EQ(entry->shownStrings, hit->shownStrings);
    // Pointers are compared, so the entry must share the hit's person and not hold a copy.
    EXPECT_EQ(entry->sourceModel, hit->sourceModel);
    EXPECT_EQ(entry->filterClass, &typeid(MyUserModel));
    // The history's own counters are no part of a hit and start at zero.
    EXPECT_EQ(entry->recordTimes, 0);
    EXPECT_EQ(entry->lastRecordTime, 0);

    // Makes the two differ in a field outside the name, which must affect neither equality nor the
    // hash. Equality has to hold in both directions, and equal records need equal hashes.
    entry->recordTimes = 5;
    EXPECT_TRUE(hit->isEqual(entry.get())) << "a hit and an entry of one name";
    EXPECT_TRUE(entry->isEqual(hit.get()));
    EXPECT_EQ(hit->hash(), entry->hash());
    MySearchModel other;
    other.userName = "im_b";
    EXPECT_FALSE(hit->isEqual(&other));
    // Bears the same name in user but is no search record, so the class has to be checked before
    // the names.
    MyUserModel notASearch;
    notASearch.user = "im_a";
    EXPECT_FALSE(hit->isEqual(&notASearch));
}

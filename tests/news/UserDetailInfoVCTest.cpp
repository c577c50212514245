/*
 * Shows a KXUser in UserDetailInfoVC and creates the same screen through the class registry. The
 * first test reads the label of the pushed screen before and after the user changes; the second
 * checks that a string name is enough to get the right type.
 */
#include "BrowserScreenFixture.h"

#include "account/KXUser.h"
#include "usercenter/UserDetailInfoVC.h"
#include "core/BaseLabel.h"

#include "foundation/ClassRegistry.h"
#include "ui/testing/EventLoop.h"

#include <gtest/gtest.h>

#include <memory>

class UserDetailInfoVCTest : public browsertest::BrowserScreenFixture {};

TEST_F(UserDetailInfoVCTest, TheProfilePageShowsTheUsersId)
{
    auto user = std::make_shared<KXUser>();
    user->user_id = "4242";
    auto *page = new UserDetailInfoVC();
    page->setUser(user);
    navigation->pushViewController(page, false);
    ASSERT_NE(page->userIdLabel(), nullptr);
    EXPECT_TRUE(page->userIdLabel()->text().contains("4242")) << page->userIdLabel()->text().toStdString();
    EXPECT_EQ(page->title(), "个人主页");
    EXPECT_NE(page->userIdLabel()->window(), nullptr) << "on screen";

    // A user handed over later shows too.
    auto other = std::make_shared<KXUser>();
    other->user_id = "77";
    page->setUser(other);
    EXPECT_TRUE(page->userIdLabel()->text().contains("77"));
    EXPECT_FALSE(page->userIdLabel()->text().contains("4242"));
}

TEST_F(UserDetailInfoVCTest, OtherSubsystemsMakeItByName)
{
    // The name has to be registered before the registry can create from it.
    ASSERT_TRUE(UserDetailInfoVC::registerByName());
    const std::unique_ptr<ui::ViewController> made = fnd::ClassRegistry::create<ui::ViewController>("UserDetailInfoVC");
    // A null result from create fails here too, since dynamic_cast of null gives null.
    EXPECT_NE(dynamic_cast<UserDetailInfoVC *>(made.get()), nullptr);
}

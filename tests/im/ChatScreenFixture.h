#pragma once

#include "../usercenter/UserCenterScreenFixture.h"

#include "im/FriendshipManager.h"
#include "im/GlobalData.h"
#include "im/KXIMManager.h"

#include "im/Manager.h"

// The phone with the sample user (10001) signed in to the application and
// to chat, both lists loaded: the chat store as the chat screens read it.
class ChatScreenFixture : public UserCenterScreenFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(UserCenterScreenFixture::SetUp());
        forgetChatState();
        manager.applicationDidFinishLaunchingWithOptions(nullptr, {});
        manager.checkIMLogin();
        ASSERT_TRUE(ui::test::runUntil(
            [] {
                const GlobalData &s = GlobalData::shareInstance();
                return s.loginState() != 0 && (!s.isLogined() || (s.lastFriendListResp() > 0 && s.lastBlackListResp() > 0));
            },
            30000));
        ASSERT_TRUE(GlobalData::shareInstance().isLogined());
    }
    void TearDown() override
    {
        UserCenterScreenFixture::TearDown();
        forgetChatState();
    }
    static void forgetChatState()
    {
        im::Manager::shared().logout({}, {});
        GlobalData::removeInstance();
        FriendshipManager::resetSharedInstance();
    }

    KXIMManager manager;
};

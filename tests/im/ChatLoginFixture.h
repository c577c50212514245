#pragma once

#include "ImServerFixture.h"

#include "im/FriendshipManager.h"
#include "im/GlobalData.h"
#include "im/KXIMManager.h"

#include "im/Manager.h"

#include "foundation/NotificationCenter.h"
#include "ui/overlays/AlertView.h"
#include "ui/testing/EventLoop.h"

#include <QPointer>
#include <QStringList>

namespace imtest {

// Counts the notifications of the given names posted while it lives.
class NotificationLog {
public:
    explicit NotificationLog(const QStringList &names)
    {
        for (const QString &name : names) {
            m_tokens << fnd::NotificationCenter::defaultCenter().addObserver(
                name, {}, nullptr, [this](const fnd::Notification &n) { posted << n; });
        }
    }
    ~NotificationLog()
    {
        for (const auto &token : m_tokens)
            fnd::NotificationCenter::defaultCenter().removeObserver(token);
    }
    qsizetype count(const QString &name) const
    {
        return std::count_if(posted.cbegin(), posted.cend(), [&](const fnd::Notification &n) { return n.name == name; });
    }
    QList<fnd::Notification> posted;

private:
    QList<fnd::NotificationCenter::Token> m_tokens;
};

// The chat login against the development server and the test's chat
// server: a launched KXIMManager, and a chat store, a friendship manager and
// a chat client that start afresh in every test (a fresh installation).
class ChatLoginFixture : public ImServerFixture {
public:
    using ImServerFixture::logInSample;

protected:
    void SetUp() override
    {
        ImServerFixture::SetUp();
        forgetChatState();
        manager.applicationDidFinishLaunchingWithOptions(nullptr, {});
    }
    void TearDown() override
    {
        forgetChatState();
        dismissAlerts();
        ImServerFixture::TearDown();
    }

    // Friend applications of the test's peers come up as alerts over any
    // screen; none may outlive the test that caused it.
    static void dismissAlerts()
    {
        QList<QPointer<ui::AlertView>> shown;
        for (ui::AlertView *alert : ui::AlertView::visibleAlerts()) {
            shown << alert;
            alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex(), false);
        }
        ui::test::runUntil([&] { return std::all_of(shown.cbegin(), shown.cend(), [](const auto &a) { return a.isNull(); }); },
                           10000);
    }

    static void forgetChatState()
    {
        im::Manager::shared().logout({}, {});
        GlobalData::removeInstance();
        FriendshipManager::resetSharedInstance();
    }
    static GlobalData &store() { return GlobalData::shareInstance(); }
    static qsizetype sent(const QString &action) { return server().requestsFor(action).size(); }

public:
    // Until the attempt ended and, after a success, both lists answered.
    static bool waitForLoginEnd()
    {
        return QTest::qWaitFor(
            [] {
                const GlobalData &s = store();
                if (s.loginState() == 0)
                    return false;
                return !s.isLogined() || (s.lastFriendListResp() > 0 && s.lastBlackListResp() > 0);
            },
            30000);
    }
    // Signs the sample in to the application and to chat.
    void chatLogInSample()
    {
        logInSample();
        manager.checkIMLogin();
        ASSERT_TRUE(waitForLoginEnd());
        ASSERT_TRUE(store().isLogined());
    }

    KXIMManager manager;
};

} // namespace imtest

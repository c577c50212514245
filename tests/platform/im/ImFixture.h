#pragma once

#include "im/Manager.h"
#include "support/Prosody.h"
#include "support/TempSandbox.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

namespace imtest {

// Collects what a client reports, checking each report runs on the main thread.
struct Recorder : im::ConnListener, im::MessageListener, im::UserStatusListener, im::LogListener {
    QList<im::Message> received;
    QStringList logLines;
    int forcedOffline = 0;
    int offMainThread = 0;

    void onNewMessage(const QList<im::Message> &messages) override
    {
        mainThreadCheck();
        received += messages;
    }
    void onForceOffline() override
    {
        mainThreadCheck();
        ++forcedOffline;
    }
    void log(int, const QString &tag, const QString &text) override { logLines << tag + ' ' + text; }
    void mainThreadCheck()
    {
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            ++offMainThread;
    }
};

// One client: a manager pointed at the shared chat server, with a recorder.
struct Client {
    std::unique_ptr<im::Manager> manager = std::make_unique<im::Manager>();
    Recorder events;

    Client()
    {
        manager->initSdk(1400000001);
        manager->setConnListener(&events);
        manager->setMessageListener(&events);
        manager->setUserStatusListener(&events);
        manager->setLogListener(&events);
    }
    // Logs in and waits for the answer; the code (0 for success).
    int login(const QString &user, const QString &password)
    {
        bool done = false;
        int code = -1;
        manager->login({"kx", user, password, "", 1400000001},
                       [&] { events.mainThreadCheck(), done = true, code = 0; },
                       [&](int c, const QString &) { events.mainThreadCheck(), done = true, code = c; });
        if (!QTest::qWaitFor([&] { return done; }, 20000))
            return -1;
        return code;
    }
};

// One page of a conversation's history, waited for: a short store page
// is filled from the server's archive later.
inline QList<im::Message> pageOf(const im::Conversation &conversation, int count, const im::Message *last)
{
    bool done = false;
    QList<im::Message> page;
    conversation.getMessage(count, last, [&](const QList<im::Message> &m) { page = m, done = true; },
                            [&](int, const QString &) { done = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 30000));
    return page;
}

// The texts of successive history pages of a conversation, until an empty one.
inline QList<QStringList> pagesOf(const im::Conversation &conversation, int count)
{
    QList<QStringList> pages;
    QList<im::Message> page = pageOf(conversation, count, nullptr);
    while (!page.isEmpty()) {
        QStringList texts;
        for (const im::Message &m : page)
            texts << m.getElem(0)->content();
        pages << texts;
        const im::Message oldest = page.last();
        page = pageOf(conversation, count, &oldest);
    }
    return pages;
}

inline QStringList countdown(int from, int to)
{
    QStringList texts;
    for (int i = from; i >= to; --i)
        texts << QString::number(i);
    return texts;
}

// The friend system elements a client has received: "kind:user" each.
inline QStringList friendNotices(const Client &client)
{
    QStringList notices;
    for (const im::Message &message : client.events.received) {
        if (message.conversationType() != im::ConversationType::System)
            continue;
        for (const im::ElemPtr &elem : message.elems()) {
            if (auto notice = std::dynamic_pointer_cast<im::FriendSystemElem>(elem))
                notices << QStringLiteral("%1:%2").arg(notice->kind).arg(notice->users.join(','));
        }
    }
    return notices;
}

// One asynchronous call waited for: call(ok, fail) gets callbacks that
// record the value (or the failure's code) and whether they ran off the
// main thread.
template <class T>
struct Answered {
    int code = -1; // 0 for success
    T value{};
    QString text;
    bool offMainThread = false;
};

template <class T, class Call>
Answered<T> await(Call call)
{
    Answered<T> out;
    bool done = false;
    const auto onMain = [] { return QThread::currentThread() == QCoreApplication::instance()->thread(); };
    auto fail = [&](int code, const QString &text) { out.offMainThread |= !onMain(), out.code = code, out.text = text, done = true; };
    if constexpr (std::is_same_v<T, bool>)
        call([&] { out.offMainThread |= !onMain(), out.value = true, out.code = 0, done = true; }, fail);
    else
        call([&](const T &value) { out.offMainThread |= !onMain(), out.value = value, out.code = 0, done = true; }, fail);
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 20000));
    return out;
}

class ImFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(testsupport::Prosody::shared().isRunning()); }

    // A fresh account on the chat server for each call, so no test sees
    // another's offline messages.
    static QString newAccount(const QString &password)
    {
        static int serial = 0;
        const QString user = QStringLiteral("u%1x%2").arg(QCoreApplication::applicationPid()).arg(++serial);
        EXPECT_TRUE(testsupport::Prosody::shared().registerAccount(user, password));
        return user;
    }

    testsupport::TempSandbox sandbox;
};

} // namespace imtest

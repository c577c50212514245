/*
 * Drives a second chat client from a test through blocking calls: each request is started on the
 * client, then Qt's event loop runs until a callback has changed a local code from -1 or a timeout
 * has passed. A peer logs in first and may then send or ask for friendship; these calls return
 * true only if the success callback ran in time. Arriving messages are appended to an inbox that
 * is read by position, so a test takes the count first, triggers a message and then waits for the
 * entry at that index.
 */
#pragma once

#include "im/Elem.h"
#include "im/Manager.h"
#include "support/Prosody.h"

#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace imtest {

// Another chat account on the test's chat server, logged in with a
// password of its own, that writes to the signed-in user.
class ChatPeer {
public:
    explicit ChatPeer(const QString &identifier) : m_identifier(identifier)
    {
        m_client->initSdk(1400000001);
        m_client->setMessageListener(&m_inbox);
    }
    ~ChatPeer() { m_client->logout({}, {}); }

    bool logIn()
    {
        const QString password = QStringLiteral("peer-") + m_identifier;
        if (!testsupport::Prosody::shared().registerAccount(m_identifier, password))
            return false;
        int code = -1;
        m_client->login({"kx", m_identifier, password, "", 1400000001}, [&] { code = 0; },
                        [&](int c, const QString &) { code = c; });
        return QTest::qWaitFor([&] { return code != -1; }, 20000) && code == 0;
    }
    // Sends the elements as one message and waits until the server has it.
    bool send(const QString &to, const QList<im::ElemPtr> &elems)
    {
        im::Message message;
        for (const im::ElemPtr &elem : elems)
            message.addElem(elem);
        im::Conversation conversation = m_client->getConversation(im::ConversationType::C2C, to);
        int code = -1;
        conversation.sendMessage(message, [&] { code = 0; }, [&](int c, const QString &) { code = c; });
        return QTest::qWaitFor([&] { return code != -1; }, 30000) && code == 0;
    }
    bool sendText(const QString &to, const QString &text)
    {
        auto elem = std::make_shared<im::TextElem>();
        elem->text = text;
        return send(to, {elem});
    }
    bool askFriendship(const QString &to)
    {
        int code = -1;
        m_client->addFriend(to, [&] { code = 0; }, [&](int c, const QString &) { code = c; });
        return QTest::qWaitFor([&] { return code != -1; }, 20000) && code == 0;
    }
    // The first message received after `before` were there, waited for.
    im::Message messageAfter(qsizetype before)
    {
        // With `before` at 2 the wait ends once three messages are there, and at(2) is returned
        // even if more have come. A timeout fails the expectation but does not stop the code,
        // hence the second size check and the empty message.
        EXPECT_TRUE(QTest::qWaitFor([&] { return m_inbox.received.size() > before; }, 30000));
        return m_inbox.received.size() > before ? m_inbox.received.at(before) : im::Message();
    }
    qsizetype receivedCount() const { return m_inbox.received.size(); }
    im::Manager &client() { return *m_client; }
    QString identifier() const { return m_identifier; }

private:
    struct Inbox : im::MessageListener {
        QList<im::Message> received;
        void onNewMessage(const QList<im::Message> &messages) override { received += messages; }
    };

    QString m_identifier;
    // Declared before the client and so destroyed after it: the client is given a raw pointer to
    // this inbox.
    Inbox m_inbox;
    std::unique_ptr<im::Manager> m_client = std::make_unique<im::Manager>();
};

} // namespace imtest

#pragma once

#include "../platform/im/ImFixture.h"

#include "im/ErrorCode.h"

// Two fresh accounts on the chat server: `a` sends, `b` receives. The
// element `a` sends, as `b` received it (null when it did not arrive).
class PeerDelivery : public imtest::ImFixture {
protected:
    im::ElemPtr deliver(const im::ElemPtr &elem)
    {
        if (!loggedIn) {
            alice = newAccount("pa");
            bob = newAccount("pb");
            if (a.login(alice, "pa") != im::Ok || b.login(bob, "pb") != im::Ok)
                return nullptr;
            loggedIn = true;
        }
        im::Message message;
        message.addElem(elem);
        const qsizetype before = b.events.received.size();
        const auto sent = imtest::await<bool>([&](auto ok, auto fail) {
            a.manager->getConversation(im::ConversationType::C2C, bob).sendMessage(message, ok, fail);
        });
        EXPECT_EQ(sent.code, im::Ok);
        EXPECT_TRUE(QTest::qWaitFor([&] { return b.events.received.size() > before; }, 30000));
        if (b.events.received.size() <= before)
            return nullptr;
        return b.events.received.last().getElem(0);
    }

    imtest::Client a;
    imtest::Client b;
    QString alice;
    QString bob;
    bool loggedIn = false;
};

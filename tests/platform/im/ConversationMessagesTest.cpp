/*
 * Runs two logged-in clients against the test server and compares what one sends with what the
 * other receives and with what both keep in their stores. The fixture logs both accounts in, and
 * its send helper returns only after the acknowledgement or a timeout, so a test's messages go out
 * one after another. Messages are compared by flattening their elements to text. The later tests
 * go on to paging, unread counts, removal, and use of a client after its logout.
 */
#include "ImFixture.h"

#include "im/ErrorCode.h"
#include "im/MediaElem.h"

namespace {

using imtest::Client;

std::shared_ptr<im::TextElem> textElem(const QString &text)
{
    auto elem = std::make_shared<im::TextElem>();
    elem->text = text;
    return elem;
}

// Every field of every element, as one text to compare.
QString describe(const im::Message &message)
{
    QStringList parts;
    for (const im::ElemPtr &elem : message.elems()) {
        QStringList fields{elem->wireName(), elem->content()};
        // A QMap iterates in key order, so equal attributes give equal text whatever order they
        // were set in.
        const QMap<QString, QString> attributes = elem->attributes();
        for (auto it = attributes.begin(); it != attributes.end(); ++it)
            fields << it.key() + '=' + it.value();
        parts << fields.join('|');
    }
    return parts.join(" / ");
}

class ConversationMessagesTest : public imtest::ImFixture {
protected:
    void SetUp() override
    {
        alice = newAccount("pa");
        bob = newAccount("pb");
        ASSERT_EQ(a.login(alice, "pa"), im::Ok);
        ASSERT_EQ(b.login(bob, "pb"), im::Ok);
    }
    // Sends from A to B and waits for A's acknowledgement; the message as sent.
    im::Message send(const QList<im::ElemPtr> &elems)
    {
        im::Message message;
        for (const im::ElemPtr &elem : elems)
            message.addElem(elem);
        bool acknowledged = false;
        im::Conversation conversation = a.manager->getConversation(im::ConversationType::C2C, bob);
        conversation.sendMessage(message, [&] { acknowledged = true; }, {});
        // Read before the wait below lets the event loop run, so the acknowledgement has not been
        // handled yet.
        EXPECT_EQ(message.status(), im::Message::Sending);
        // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void.
        EXPECT_TRUE(QTest::qWaitFor([&] { return acknowledged; }, 20000));
        return message;
    }

    QString alice;
    QString bob;
    Client a;
    Client b;
};

// One message to send, with the name that SCOPED_TRACE prints when its checks fail.
struct WireCase {
    const char *name;
    QList<im::ElemPtr> elems;
};

QList<WireCase> wireCases()
{
    // The port belongs to the running test server, so the URLs can only be built at run time.
    const QString uploads = QStringLiteral("http://127.0.0.1:%1/file_share/").arg(testsupport::Prosody::shared().httpPort());
    auto custom = std::make_shared<im::CustomElem>();
    // The length is given because the data holds a zero byte; without it the array would end after
    // the 19 bytes of JSON. The 22 bytes are that JSON, the zero, 0xff and the literal's own
    // terminating zero.
    custom->data = QByteArray("{\"send\":{\"id\":\"1\"}}\0\xff", 22);
    custom->desc = "chat info";
    // Markup characters in an attribute must be escaped on the wire and come back unchanged.
    custom->ext = "ext <&>";
    auto location = std::make_shared<im::LocationElem>();
    location->desc = "深圳";
    location->latitude = 22.543096;
    location->longitude = 114.057865;
    auto face = std::make_shared<im::FaceElem>();
    face->index = 7;
    face->data = "smile";
    auto image = std::make_shared<im::ImageElem>();
    image->path = "/home/me/picture.jpg";
    im::ImageElem::Item thumbnail;
    thumbnail.type = im::ImageElem::Thumbnail;
    thumbnail.width = 198;
    thumbnail.height = 120;
    thumbnail.uuid = "u-1";
    thumbnail.url = uploads + "u-1/picture.jpg";
    thumbnail.size = 2048;
    image->items.append(thumbnail);
    auto sound = std::make_shared<im::SoundElem>();
    sound->upload = {"s-1", uploads + "s-1/voice.amr", 900};
    sound->second = 3;
    // Elements are shared pointers and the custom one is in three of these messages, so a change
    // made to it while sending would carry over to the later cases. The sequence ]]> is in the
    // text because XML does not allow it bare in character data.
    return {
        {"plain text", {textElem("hello")}},
        {"picture and sound", {image, sound, custom}},
        {"markup and emoji in text", {textElem("<b>&amp;</b> 你好 😀 ]]>")}},
        {"text then custom", {textElem("hi"), custom}},
        {"location and face", {location, face}},
        {"two texts keep their order", {textElem("one"), custom, textElem("two")}},
    };
}

} // namespace

TEST_F(ConversationMessagesTest, EveryElementKindArrivesAsSentWithTheSendersId)
{
    for (const WireCase &c : wireCases()) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so that the wait below cannot be met by the previous message and
        // first() is the one just sent.
        b.events.received.clear();
        const im::Message sent = send(c.elems);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !b.events.received.isEmpty(); }, 20000));
        const im::Message got = b.events.received.first();
        EXPECT_EQ(describe(got), describe(sent));
        EXPECT_EQ(got.msgId(), sent.msgId());
        EXPECT_EQ(got.sender(), alice);
        EXPECT_FALSE(got.isSelf());
        // On a received one-to-one message the receiver is the conversation's peer, here the
        // sender, and not the account that got it.
        EXPECT_EQ(got.receiver(), alice);
        EXPECT_EQ(got.conversationType(), im::ConversationType::C2C);
        // The sender's own store is checked too: its newest message must be this one, now marked
        // as sent.
        const QList<im::Message> history =
            a.manager->getConversation(im::ConversationType::C2C, bob).getLastMsgs(1);
        ASSERT_EQ(history.size(), 1);
        EXPECT_EQ(history.first().status(), im::Message::Sent);
        EXPECT_EQ(describe(history.first()), describe(sent));
    }
    // Checked once after the loop, so it covers the events of all six cases.
    EXPECT_EQ(b.events.offMainThread, 0);
}

TEST_F(ConversationMessagesTest, HistoryPagesNewestFirstAndUnreadCountsUntilRead)
{
    // Each send waits for its acknowledgement before the next, which fixes the order the pages
    // below rely on.
    for (int i = 1; i <= 5; ++i)
        send({textElem(QString::number(i))});
    ASSERT_TRUE(QTest::qWaitFor([&] { return b.events.received.size() == 5; }, 20000));
    im::Conversation conversation = b.manager->getConversation(im::ConversationType::C2C, alice);
    EXPECT_EQ(conversation.getUnReadMessageNum(), 5);
    EXPECT_EQ(b.manager->getConversationCount(), 1);
    EXPECT_EQ(b.manager->getConversationByIndex(0).getReceiver(), alice);
    const QList<im::Conversation> all = b.manager->getConversationList();
    ASSERT_EQ(all.size(), 1) << "the list read at once holds what the indexes reach";
    EXPECT_EQ(all.first().getReceiver(), alice);
    EXPECT_EQ(all.first().getUnReadMessageNum(), 5);

    QList<QStringList> pages;
    const im::Message *last = nullptr;
    QList<im::Message> page;
    do {
        // The pointer refers into the old page. It stays valid through the call, as the page is
        // replaced only after pageOf returns, and it is set again before the next round.
        page = imtest::pageOf(conversation, 2, last);
        QStringList texts;
        for (const im::Message &m : page)
            texts << m.getElem(0)->content();
        pages << texts;
        last = page.isEmpty() ? nullptr : &page.last();
    } while (!page.isEmpty());
    // Five messages in pages of two: two full pages, one with a single text, and the empty page
    // that ends the loop, which is recorded as well.
    EXPECT_EQ(pages, (QList<QStringList>{{"5", "4"}, {"3", "2"}, {"1"}, {}}));

    conversation.setReadMessage();
    EXPECT_EQ(conversation.getUnReadMessageNum(), 0);
    EXPECT_EQ(a.manager->getConversation(im::ConversationType::C2C, bob).getUnReadMessageNum(), 0)
        << "one's own messages are never unread";
}

TEST_F(ConversationMessagesTest, TheStoreOutlivesTheLoginAndARemovedMessageLeavesTheHistory)
{
    send({textElem("kept")});
    const im::Message second = send({textElem("removed")});
    // The newest stored message is the one just sent; the ids are compared first so that the right
    // one gets removed.
    im::Message removable = a.manager->getConversation(im::ConversationType::C2C, bob).getLastMsgs(1).first();
    EXPECT_EQ(removable.msgId(), second.msgId());
    EXPECT_TRUE(removable.remove());
    a.manager->logout({}, {});

    // A second client object logs in to the same account, so what it lists cannot come from the
    // first one's memory.
    Client again;
    ASSERT_EQ(again.login(alice, "pa"), im::Ok);
    const QList<im::Message> history =
        again.manager->getConversation(im::ConversationType::C2C, bob).getLastMsgs(10);
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history.first().getElem(0)->content(), "kept");
    EXPECT_TRUE(again.manager->deleteConversation(im::ConversationType::C2C, bob));
    EXPECT_EQ(again.manager->getConversationCount(), 0);
}

TEST_F(ConversationMessagesTest, OperationsWithoutALoginFailWithNotLoggedIn)
{
    // The conversation is taken while logged in and used after the logout, so the refusal must
    // come from the send itself.
    im::Conversation kept = a.manager->getConversation(im::ConversationType::C2C, bob);
    a.manager->logout({}, {});
    int code = 0;
    im::Message message;
    message.addElem(textElem("late"));
    kept.sendMessage(message, {}, [&](int c, const QString &) { code = c; });
    // Nothing is waited for here: the failure callback has to run before sendMessage returns.
    EXPECT_EQ(code, im::NotLoggedIn);
    // Reset, so that the next check cannot pass on the code left by the first call.
    code = 0;
    a.manager->doBackground(3, {}, [&](int c, const QString &) { code = c; });
    EXPECT_EQ(code, im::NotLoggedIn);
}

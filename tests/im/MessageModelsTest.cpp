/*
 * Checks how the chat screen turns messages into rows and rows back into messages, plus the custom
 * info JSON that travels beside them. Small builders make messages and elements in memory, and
 * modelFromMessage is run on them for separators, group tips and pictures. The last two tests sign
 * in and pass real messages between the sample user and a ChatPeer, one for each direction. The
 * screen remembers lastMsgTime between calls, so the order of messages within a test decides where
 * separators appear; SetUp gives every test a new screen.
 */
#include "ChatLoginFixture.h"
#include "ChatPeer.h"

#include "im/ChatCustomInfo.h"
#include "im/IMNotifications.h"
#include "im/MyChatViewController.h"
#include "im/MyFriendModelData.h"
#include "im/MyMsgAudioModel.h"
#include "im/MyMsgFileModel.h"
#include "im/MyMsgPicModel.h"
#include "im/MyMsgRichTextModel.h"
#include "im/MyMsgTextModel.h"
#include "im/MyMsgTipsModel.h"
#include "im/MyTimeModel.h"

#include "core/kxdate.h"
#include "foundation/Sandbox.h"

#include "im/MediaElem.h"

#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// A fixed base in seconds since the epoch, so the expected separator times don't depend on the
// clock of the machine.
constexpr qint64 kStart = 1700000000;

// The conversation is a one-to-one chat with 10002 whichever way the message goes; only the sender
// changes, 10001 for an own message and 10002 for the peer's.
im::Message localMessage(qint64 time, bool self, const QList<im::ElemPtr> &elems)
{
    im::Message message;
    message.setTimestamp(time);
    message.setSelf(self);
    message.setSender(self ? "10001" : "10002");
    message.setConversation(im::ConversationType::C2C, "10002");
    for (const im::ElemPtr &elem : elems)
        message.addElem(elem);
    return message;
}

im::ElemPtr textElem(const QString &text)
{
    auto elem = std::make_shared<im::TextElem>();
    elem->text = text;
    return elem;
}

im::ElemPtr customElem(const QByteArray &data)
{
    auto elem = std::make_shared<im::CustomElem>();
    elem->data = data;
    return elem;
}

// Operator, members and new name are the same for any type, so a difference between two expected
// texts can come only from the type.
im::ElemPtr tipsElem(int type)
{
    auto elem = std::make_shared<im::GroupTipsElem>();
    elem->tipsType = type;
    elem->opUser = "op";
    elem->userList = {"u1", "u2"};
    elem->text = "新名字";
    return elem;
}

template <class T>
int countOf(const QList<std::shared_ptr<MyModel>> &rows)
{
    // The cast yields null for a row of another class, and a null pointer counts as false. Rows of
    // classes derived from T are counted too.
    return int(std::count_if(rows.cbegin(), rows.cend(), [](const auto &row) { return dynamic_cast<T *>(row.get()); }));
}

// An element that isn't custom, or data that isn't a JSON object, gives an empty object. Lookups
// in it return empty strings, so the caller's comparison fails instead of crashing on a null
// pointer.
QJsonObject customJson(const im::Message &message, int index)
{
    const auto custom = std::dynamic_pointer_cast<im::CustomElem>(message.getElem(index));
    return custom ? QJsonDocument::fromJson(custom->data).object() : QJsonObject();
}

class MessageModelsTest : public imtest::ChatLoginFixture {
protected:
    void SetUp() override
    {
        ChatLoginFixture::SetUp();
        screen = std::make_unique<MyChatViewController>();
        // The same peer that localMessage puts into its conversation.
        screen->chatId = "10002";
    }
    void TearDown() override
    {
        // The screen goes before the base fixture takes down the chat state that the screen was
        // created in.
        screen.reset();
        ChatLoginFixture::TearDown();
    }
    std::unique_ptr<MyChatViewController> screen;
};

} // namespace

TEST_F(MessageModelsTest, SeparatorsComeAfterMoreThanFiveMinutesEitherWay)
{
    // Offsets add up. The third step is at kStart + 601 and gets a separator, the fourth goes back
    // 300 seconds to kStart + 301 and gets none, and the fifth lands on kStart again, 601 seconds
    // before the last separator, and gets one. Exactly 300 seconds is still within the limit, in
    // both directions.
    const struct {
        qint64 offset; // from the previous message
        bool separator;
    } steps[] = {{0, true}, {300, false}, {301, true}, {-300, false}, {-301, true}, {-301, true}, {1, false}};
    qint64 time = kStart;
    double separatorTime = 0;
    for (const auto &step : steps) {
        time += step.offset;
        const auto rows = screen->modelFromMessage(localMessage(time, false, {textElem("x")}));
        EXPECT_EQ(countOf<MyTimeModel>(rows), step.separator ? 1 : 0) << "offset " << step.offset;
        if (step.separator) {
            separatorTime = double(time);
            const auto *separator = dynamic_cast<MyTimeModel *>(rows.first().get());
            ASSERT_TRUE(separator) << "the separator comes first";
            EXPECT_EQ(separator->text(), kxdate::formatteStringByDays(QDateTime::fromSecsSinceEpoch(time), true));
            EXPECT_TRUE(separator->inMsg);
        }
        // Without a new separator the time stays at the last one, so the next gap is measured from
        // that separator and not from the message just handled.
        EXPECT_EQ(screen->lastMsgTime, separatorTime);
    }
}

TEST_F(MessageModelsTest, GroupTipsHaveTheirTextsNoSeparatorAndStillMoveTheSeparatorTime)
{
    // An empty list means that the type gives neither a text nor a row. The table isn't in numeric
    // order: 4, 5 and 7 are the silent types.
    const struct {
        int type;
        QStringList texts;
    } cases[] = {
        {1, {"op 邀请u1,u2 加入了群"}},
        {2, {"op 退出了群"}},
        {3, {"op 将u1,u2 移除出群"}},
        {6, {"op 将群名修改为 新名字"}},
        {4, {}},
        {5, {}},
        {7, {}},
    };
    qint64 time = kStart;
    for (const auto &c : cases) {
        // 1000 seconds is well over the five minutes, so an ordinary text would get a separator at
        // each of these steps.
        time += 1000;
        const auto elem = std::static_pointer_cast<im::GroupTipsElem>(tipsElem(c.type));
        EXPECT_EQ(screen->formatGroupTipsMsg(*elem), c.texts) << c.type;
        const auto rows = screen->modelFromMessage(localMessage(time, false, {elem}));
        EXPECT_EQ(countOf<MyTimeModel>(rows), 0) << c.type;
        ASSERT_EQ(rows.size(), c.texts.size()) << c.type;
        for (int i = 0; i < rows.size(); ++i)
            EXPECT_EQ(static_cast<MyMsgTipsModel *>(rows.at(i).get())->tipsStr, c.texts.at(i));
        // This holds for the types without a row as well.
        EXPECT_EQ(screen->lastMsgTime, double(time)) << "the separator time moved for type " << c.type;
    }
    // The last tips were at kStart + 7000 and this text is at kStart + 7200. The gap of 200
    // seconds is too short for a separator only because the tips moved the time.
    const auto after = screen->modelFromMessage(localMessage(time + 200, false, {textElem("soon after")}));
    EXPECT_EQ(countOf<MyTimeModel>(after), 0) << "measured from the tips";
}

TEST_F(MessageModelsTest, APictureTakesItsBubbleFromTheThumbnailAndItsSizeFromTheLastItemOrTheFile)
{
    // Each tuple is type, width and height, in the order in which the items are added to the
    // element.
    const auto pictureMessage = [](const QString &path, QList<std::tuple<int, int, int>> items) {
        auto elem = std::make_shared<im::ImageElem>();
        elem->path = path;
        for (const auto &[type, width, height] : items) {
            im::ImageElem::Item item;
            item.type = type;
            item.width = width;
            item.height = height;
            elem->items << item;
        }
        return localMessage(kStart, true, {elem});
    };
    const QString file = fnd::Sandbox::documents() + "/picture.png";
    // 33 by 44 appears in none of the items, so a picture of that size can only have been measured
    // from the file.
    QImage(33, 44, QImage::Format_RGB32).save(file);
    // The bubble comes from the item of type 2 when there is one, while the picture size comes
    // from the file or else from the last item. With neither items nor a file both stay at 60 by
    // 60, but an item of 0 by 0 gives no row at all.
    const struct {
        const char *name;
        QString path;
        QList<std::tuple<int, int, int>> items;
        bool row;
        QSizeF bubble;
        QSizeF picture;
    } cases[] = {
        {"thumbnail and large", "", {{2, 120, 80}, {3, 800, 600}}, true, {120, 80}, {800, 600}},
        {"the file wins for the size", file, {{2, 120, 80}, {3, 800, 600}}, true, {120, 80}, {33, 44}},
        {"no thumbnail: the picture size", "", {{1, 640, 480}}, true, {640, 480}, {640, 480}},
        {"no items, no file: the starting size", "", {}, true, {60, 60}, {60, 60}},
        {"nothing usable", "", {{1, 0, 0}}, false, {}, {}},
    };
    for (const auto &c : cases) {
        // Setting the last time to the message's own time keeps a separator out, so the picture is
        // the only row and rows.first() is that picture.
        screen->lastMsgTime = double(kStart);
        const auto rows = screen->modelFromMessage(pictureMessage(c.path, c.items));
        ASSERT_EQ(rows.size(), c.row ? 1 : 0) << c.name;
        // There is no first row to look at in this case.
        if (!c.row)
            continue;
        const auto *picture = dynamic_cast<MyMsgPicModel *>(rows.first().get());
        ASSERT_TRUE(picture) << c.name;
        EXPECT_EQ(QSizeF(picture->picThumbWidth, picture->picThumbHeight), c.bubble) << c.name;
        EXPECT_EQ(QSizeF(picture->picWidth, picture->picHeight), c.picture) << c.name;
        EXPECT_EQ(picture->picPath, c.path);
        EXPECT_FALSE(picture->inMsg);
    }
}

TEST_F(MessageModelsTest, TheCustomInfoNamesBothPartiesAndFallsBackToTheChatId)
{
    // Nobody signed in, no peer record.
    QJsonObject info = QJsonDocument::fromJson(screen->getCustomInfo()).object();
    const QJsonObject anonymousSend = info.value("send").toObject();
    // toString returns its argument only when the key isn't a string, so "absent" tells a key that
    // was left out from one written with an empty value.
    EXPECT_EQ(anonymousSend.value("id").toString("absent"), "");
    EXPECT_EQ(anonymousSend.value("user_id").toString(), "0");
    // With no record for the peer, the three ids are filled from the screen's chatId and the other
    // keys are written empty.
    const QJsonObject unknownPeer = info.value("unsend").toObject();
    for (const char *key : {"id", "im_id", "user_id"})
        EXPECT_EQ(unknownPeer.value(key).toString(), "10002") << key;
    for (const char *key : {"nickname", "avatar", "sex", "self_explicable", "extrInfo"})
        EXPECT_EQ(unknownPeer.value(key).toString("absent"), "") << key;

    chatLogInSample();
    auto peer = MyFriendModelData::create();
    peer->id = "10002";
    // Left empty on purpose while id is set, so the im_id expected below has to come from the chat
    // id.
    peer->im_id = "";
    peer->nickname = "二号";
    peer->avatar = "/a.png";
    screen->model = peer;
    info = QJsonDocument::fromJson(screen->getCustomInfo()).object();
    EXPECT_EQ(info.value("send").toObject().value("id").toString(), "10001");
    EXPECT_EQ(info.value("send").toObject().value("im_id").toString(), "10001");
    EXPECT_EQ(info.value("send").toObject().value("user_id").toString(), "10001");
    EXPECT_EQ(info.value("send").toObject().value("nickname").toString(), KXUser::me()->nickname);
    EXPECT_EQ(info.value("unsend").toObject().value("im_id").toString(), "10002") << "an empty im_id: the chat id";
    EXPECT_EQ(info.value("unsend").toObject().value("nickname").toString(), "二号");
    // QJsonObject returns its keys sorted, so this comparison doesn't depend on the order of
    // writing.
    EXPECT_EQ(info.keys(), QStringList({"send", "unsend"}));
}

TEST_F(MessageModelsTest, APeersTextWithCustomInfoIsOneRowAndItsRecordIsBelievedOnlyForItsSender)
{
    chatLogInSample();
    imtest::ChatPeer peer("modelpeer");
    ASSERT_TRUE(peer.logIn());
    // Listening starts before the first send, so no update can be posted unnoticed.
    imtest::NotificationLog log({imnotify::ChatViewMessageUpdate});
    const auto party = [](const QString &imId, const QString &nickname) {
        auto record = MyFriendModelData::create();
        record->id = imId;
        record->im_id = imId;
        record->nickname = nickname;
        return record;
    };
    // Both messages are sent by modelpeer, but only this one's record names modelpeer. The next
    // one's record claims to be 10003.
    ASSERT_TRUE(peer.send("10001", {textElem("你好"), customElem(ChatCustomInfo::write(*party("modelpeer", "真"), *party("10001", "")))}));
    ASSERT_TRUE(peer.send("10001", {textElem("假"), customElem(ChatCustomInfo::write(*party("10003", "冒充"), *party("10001", "")))}));
    // The two messages may arrive in one notification or in two, so the lists of all the
    // notifications so far are joined.
    const auto receivedSoFar = [&] {
        QList<im::Message> all;
        for (const auto &n : log.posted)
            all += n.userInfo.value(imnotify::MessagesKey).value<QList<im::Message>>();
        return all;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return receivedSoFar().size() >= 2; }, 30000));
    const QList<im::Message> received = receivedSoFar();
    ASSERT_EQ(received.size(), 2);

    screen->chatId = "modelpeer";
    const auto rows = screen->modelFromMessage(received.first());
    // The custom element adds no row of its own: two elements give one text row, with the
    // separator before it.
    ASSERT_EQ(rows.size(), 2) << "a separator and one text row";
    const auto *text = dynamic_cast<MyMsgTextModel *>(rows.last().get());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->textMsg, "你好");
    EXPECT_TRUE(text->inMsg);
    EXPECT_EQ(text->friendUserName, "modelpeer");

    const auto honest = ChatCustomInfo::otherParty(received.at(0));
    EXPECT_EQ(honest->nickname, "真");
    const auto posing = ChatCustomInfo::otherParty(received.at(1));
    EXPECT_EQ(posing->im_id, "modelpeer") << "a record naming somebody else is not believed";
    EXPECT_EQ(posing->id, QString());
    EXPECT_EQ(posing->nickname, QString());
    // Without a custom element the other party is known only by the id, here the 10002 that
    // localMessage sets.
    EXPECT_EQ(ChatCustomInfo::otherParty(localMessage(kStart, false, {textElem("bare")}))->im_id, "10002");
}

TEST_F(MessageModelsTest, OutgoingMessagesReachThePeerWithTheirElementsInOrder)
{
    chatLogInSample();
    imtest::ChatPeer peer("orderpeer");
    ASSERT_TRUE(peer.logIn());
    screen->chatId = "orderpeer";
    // The screen was never opened in this test, so the conversation that sends is assigned by
    // hand.
    screen->conversation = im::Manager::shared().getConversation(im::ConversationType::C2C, "orderpeer");

    const QString picturePath = fnd::Sandbox::documents() + "/out.png";
    QImage(20, 10, QImage::Format_RGB32).save(picturePath);
    auto text = std::make_shared<MyMsgTextModel>();
    text->textMsg = "[微笑]hello";
    auto picture = std::make_shared<MyMsgPicModel>();
    picture->picPath = picturePath;
    auto audio = std::make_shared<MyMsgAudioModel>();
    audio->data = QByteArray(2048, 'v');
    audio->duration = 3;
    auto file = std::make_shared<MyMsgFileModel>();
    file->fileName = "notes.txt";
    file->data = "file bytes";

    // The custom info follows text, pictures and voice as the second element. A file goes alone.
    const struct {
        const char *name;
        std::shared_ptr<MyMsgBaseModel> record;
        QList<im::ElemType> order;
    } cases[] = {
        {"text", text, {im::ElemType::Text, im::ElemType::Custom}},
        {"picture", picture, {im::ElemType::Image, im::ElemType::Custom}},
        {"voice", audio, {im::ElemType::Sound, im::ElemType::Custom}},
        {"file", file, {im::ElemType::File}},
    };
    for (const auto &c : cases) {
        im::Message message = screen->messageForModel(*c.record);
        // messageForModel also stores the element in the record, and it is the same object as the
        // message's first element, not a copy.
        EXPECT_EQ(c.record->elem, message.getElem(0)) << c.name;
        // Taken before sending, so that messageAfter returns this message and not one from an
        // earlier case.
        const qsizetype before = peer.receivedCount();
        // -1 stands for no answer yet. The success callback sets 0 and the failure callback its
        // own code, so the wait ends either way.
        int code = -1;
        screen->conversation.sendMessage(message, [&] { code = 0; }, [&](int failure, const QString &) { code = failure; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return code != -1; }, 30000)) << c.name;
        ASSERT_EQ(code, 0) << c.name;
        const im::Message got = peer.messageAfter(before);
        QList<im::ElemType> order;
        for (const im::ElemPtr &elem : got.elems())
            order << elem->type();
        EXPECT_EQ(order, c.order) << c.name;
        // Only the cases with a second element carry custom info to look into.
        if (c.order.size() == 2) {
            const QJsonObject info = customJson(got, 1);
            EXPECT_EQ(info.value("send").toObject().value("im_id").toString(), "10001") << c.name;
            EXPECT_EQ(info.value("unsend").toObject().value("im_id").toString(), "orderpeer") << c.name;
        }
    }
}

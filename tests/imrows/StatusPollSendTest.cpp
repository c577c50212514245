/*
 * Sends a real message through the shared chat client and checks that the row showing it ends in
 * the state the client reports. The fixture signs in a fresh account before the test and signs out
 * after it, since sending needs a live login. A case sends an element, wraps the message in a
 * record that starts at status 0, hands it to a cell, then waits for the callback, the record's
 * status and the end of the cell's timers, in that order.
 */
#include "../platform/im/ImFixture.h"

#include "im/MyChatTextCell.h"
#include "im/MyMsgTextModel.h"

#include "foundation/Timer.h"
#include "im/ErrorCode.h"
#include "im/MediaElem.h"
#include "ui/controls/ActivityIndicator.h"
#include "ui/testing/EventLoop.h"

#include <optional>

namespace {

constexpr int kSendWaitMs = 30000;

// The application's own chat client signed in on the chat server, as the
// rows read it, and a peer to write to.
class StatusPollSendTest : public imtest::ImFixture {
protected:
    void SetUp() override
    {
        const QString me = newAccount("sp");
        peer = newAccount("sq");
        im::Manager &client = im::Manager::shared();
        client.initSdk(1400000001);
        const auto in = imtest::await<bool>([&](auto ok, auto fail) {
            client.login({"kx", me, "sp", "", 1400000001}, ok, fail);
        });
        ASSERT_EQ(in.code, im::Ok);
    }
    void TearDown() override
    {
        imtest::await<bool>([](auto ok, auto fail) { im::Manager::shared().logout(ok, fail); });
    }
    // Sends as the chat screen does and shows the sent message's record in a row.
    std::shared_ptr<MyMsgTextModel> send(const im::ElemPtr &elem, std::optional<int> *answer)
    {
        im::Message message;
        message.addElem(elem);
        // Both callbacks write through the caller's pointer after this returns, so the optional
        // must outlive the answer; it stays empty until then.
        im::Manager::shared().getConversation(im::ConversationType::C2C, peer).sendMessage(
            message, [answer] { *answer = im::Ok; }, [answer](int code, const QString &) { *answer = code; });
        auto record = std::make_shared<MyMsgTextModel>();
        record->textMsg = "on its way";
        record->chatType = 1;
        record->inMsg = false;
        record->status = 0;
        record->msg = message;
        return record;
    }
    static bool polling(MyChatBaseCell *cell)
    {
        // findChildren walks the whole object tree below the cell, so a timer owned by a nested
        // view counts too.
        for (QObject *child : cell->findChildren<QObject *>())
            if (auto *t = dynamic_cast<fnd::Timer *>(child); t && t->isActive())
                return true;
        return false;
    }

    QString peer;
    ui::View page{ui::Rect(0, 0, 375, 667)};
};

TEST_F(StatusPollSendTest, TheRowFollowsTheClientsMessageUntilItIsSentOrFailed)
{
    const struct {
        const char *desc;
        bool text;
        // 2 is the status of a sent message, 3 of a failed one.
        int status;
    } cases[] = {{"a text the server acknowledges", true, 2}, {"a file that cannot be read for its upload", false, 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        im::ElemPtr elem;
        if (c.text) {
            auto text = std::make_shared<im::TextElem>();
            text->text = "on its way";
            elem = text;
        } else {
            auto file = std::make_shared<im::FileElem>();
            // Nothing here creates the gone directory, so there is no file to upload.
            file->path = sandbox.root() + "/gone/missing.bin";
            elem = file;
        }
        std::optional<int> answer;
        auto record = send(elem, &answer);
        ASSERT_FALSE(record->msg.msgId().isEmpty());
        auto *cell = new MyChatTextCell("text");
        cell->setFrame(ui::Rect(0, 0, 375, MyChatTextCell::heightForModel(*record)));
        cell->setContent(record);
        page.addSubview(cell);
        EXPECT_TRUE(polling(cell));
        ASSERT_TRUE(ui::test::runUntil([&] { return answer.has_value(); }, kSendWaitMs));
        EXPECT_EQ(*answer == im::Ok, c.status == 2);
        // The row's copy of the message still says "sending"; the row ends with the client's word.
        ASSERT_TRUE(ui::test::runUntil([&] { return record->status == c.status; }, kSendWaitMs));
        // The timer may stop a turn later than the status changes, so it gets its own wait.
        ASSERT_TRUE(ui::test::runUntil([&] { return !polling(cell); }, kSendWaitMs));
        if (c.status == 2) {
            EXPECT_TRUE(cell->statusView()->isHidden());
        } else {
            EXPECT_FALSE(cell->statusView()->isHidden());
            EXPECT_EQ(cell->failedImageView()->superview(), cell->statusView());
        }
        EXPECT_NE(cell->sendingView()->superview(), cell->statusView());
        // The page is shared by the cases, so the cell goes before the next one is added.
        delete cell;
    }
}

} // namespace

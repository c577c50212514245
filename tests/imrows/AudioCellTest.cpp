/*
 * Puts voice rows into a window and checks their geometry, the unheard dot, the cache and the
 * playback. A test builds a record with voiceRecord, show() turns it into a laid-out row, and
 * tapBubble drives the play and stop path. Sound runs through the one shared KXAudioManager and
 * the heard marks live in the shared GlobalData, so both outlast a single row. A mark and a cached
 * file are found by the record's send time together with the chat id, which is why the send time
 * is fixed.
 */
#include "../core/LogCapture.h"
#include "PeerDelivery.h"

#include "im/GlobalData.h"
#include "im/IMNotifications.h"
#include "im/KXAudioManager.h"
#include "im/MyChatAudioCell.h"
#include "im/MyMsgAudioModel.h"

#include "core/BaseLabel.h"
#include "core/KXCommons.h"
#include "core/kxstring.h"

#include "foundation/NotificationCenter.h"
#include "im/MediaElem.h"
#include "ui/HostWindow.h"
#include "ui/Window.h"
#include "ui/controls/ImageView.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/TouchInput.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace {

// Upper bound for waits on the fetch and the player, which finish on the event loop and not at the
// tap.
constexpr int kAudioWaitMs = 30000;
const QString kChat = QStringLiteral("chat-42");

// The path starts at the test binary's folder, so the working directory does not matter. A file
// that cannot be opened is reported by EXPECT, since ASSERT needs a void function, and the caller
// then goes on with empty bytes.
QByteArray ringtone(const QString &name)
{
    QFile file(QDir(QCoreApplication::applicationDirPath()).filePath("devserver-data/files/ring/" + name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

// Records made here share one send time, so two of them in the same chat have the same cache path.
// The cache test uses this to stand for a reopened voice; a test that needs a different voice must
// move sendTime.
std::shared_ptr<MyMsgAudioModel> voiceRecord(quint64 seconds, qint64 chatType, bool in, qint64 status = 2)
{
    auto r = std::make_shared<MyMsgAudioModel>();
    r->duration = seconds;
    r->chatType = chatType;
    r->inMsg = in;
    r->status = status;
    r->friendUserName = "peer";
    r->sendTime = QDateTime::fromMSecsSinceEpoch(1700000000123);
    return r;
}

class AudioCellTest : public PeerDelivery {
protected:
    void SetUp() override
    {
        PeerDelivery::SetUp();
        window.makeKeyAndVisible();
        window.setFrame(ui::Rect(0, 0, 375, 667));
    }
    void TearDown() override
    {
        // Loops over a copy, because deleting a child may change the window's own list of
        // subviews.
        for (ui::View *child : std::vector<ui::View *>(window.subviews()))
            delete child;
        // The player is shared by the whole process, so a voice left running would still be
        // playing in the next test.
        KXAudioManager::sharedInstance().stopPlay();
        PeerDelivery::TearDown();
    }
    // The window holds the returned row and TearDown deletes it, unless the test did so before.
    // The chat id is set ahead of the content because the dot depends on it, and the layout is
    // forced so that frames can be read at once.
    MyChatAudioCell *show(const std::shared_ptr<MyMsgAudioModel> &record, double y = 0)
    {
        auto *cell = new MyChatAudioCell("voice");
        cell->chatId = kChat;
        cell->setFrame(ui::Rect(0, y, 375, MyChatAudioCell::heightForModel(*record)));
        cell->setContent(record);
        window.addSubview(cell);
        cell->layoutIfNeeded();
        return cell;
    }
    // Takes the point from the bubble's current frame, so it hits received and own rows alike,
    // whatever the bubble's width.
    static void tapBubble(MyChatAudioCell *cell) { ui::test::tap(cell, cell->bubble->frame().center()); }

    // Declared before the window, which keeps its address, and therefore destroyed after it.
    ui::HostWindow host;
    ui::Window window{&host};
};

TEST_F(AudioCellTest, TheBubbleGrowsWithTheSecondsAndTheMarksStandBesideIt)
{
    // The width is 67 plus 3 per second, capped at 150: 10 s give 67 + 30 = 97, 27 s give 148, and
    // 28 s would give 151 and stay at 150.
    const std::pair<quint64, double> widths[] = {{0, 67}, {10, 97}, {27, 148}, {28, 150}, {60, 150}};
    for (const auto &[seconds, width] : widths) {
        SCOPED_TRACE(seconds);
        EXPECT_DOUBLE_EQ(MyChatAudioCell::bubbleWidthFor(seconds), width);
        MyChatAudioCell *cell = show(voiceRecord(seconds, 1, true));
        EXPECT_DOUBLE_EQ(cell->bubble->frame().width(), width);
        EXPECT_EQ(cell->audioLable()->text(), QString::number(seconds) + "\"");
        // Relies on the destructor taking the row out of the window; otherwise TearDown would
        // delete it again.
        delete cell;
    }
    // Just the received voice in a group is 17 higher, for the sender's name; an own voice in a
    // group keeps 62.
    EXPECT_DOUBLE_EQ(MyChatAudioCell::heightForModel(*voiceRecord(5, 1, true)), 62);
    EXPECT_DOUBLE_EQ(MyChatAudioCell::heightForModel(*voiceRecord(5, 2, true)), 79);
    EXPECT_DOUBLE_EQ(MyChatAudioCell::heightForModel(*voiceRecord(5, 2, false)), 62);

    MyChatAudioCell *in = show(voiceRecord(5, 1, true));
    const ui::Rect b = in->bubble->frame();
    // The left edge is 10 margin + 40 avatar + 9 gap = 59, and the width is 67 + 3 * 5 = 82.
    EXPECT_EQ(b, ui::Rect(59, 12, 82, 38));
    EXPECT_FALSE(in->redPointImg()->isHidden()) << "not fetched yet";
    EXPECT_EQ(in->redPointImg()->frame(), ui::Rect(b.maxX() + 6, b.y() - 4, 8, 8));
    EXPECT_DOUBLE_EQ(in->audioLable()->frame().x(), b.maxX() + 6);
    EXPECT_DOUBLE_EQ(in->audioLable()->frame().center().y, b.midY());
    EXPECT_DOUBLE_EQ(in->audioImg()->frame().x(), b.x() + 11);
    EXPECT_DOUBLE_EQ(in->audioImg()->frame().y(), b.y() + 12);

    // Status 3 brings up the status view, so the mirrored order can be measured from right to
    // left: bubble, 6 points, seconds label, 5 points, status.
    MyChatAudioCell *own = show(voiceRecord(5, 2, false, 3), 100);
    const ui::Rect ob = own->bubble->frame();
    EXPECT_TRUE(own->redPointImg()->isHidden()) << "own voices carry no dot";
    EXPECT_DOUBLE_EQ(ob.maxX(), 375 - 10 - 40 - 9);
    EXPECT_DOUBLE_EQ(ob.x() - own->audioLable()->frame().maxX(), 6);
    EXPECT_DOUBLE_EQ(ob.maxX() - own->audioImg()->frame().maxX(), 11);
    EXPECT_DOUBLE_EQ(own->audioLable()->frame().x() - own->statusView()->frame().maxX(), 5);
    EXPECT_DOUBLE_EQ(own->statusView()->frame().center().y, ob.midY());
}

TEST_F(AudioCellTest, AReusedRowSizesTheLabelOfTheDurationItShowsNow)
{
    MyChatAudioCell *cell = show(voiceRecord(5, 1, true));
    // Goes from long to short and back, so a label size kept from the previous record would show
    // up in either direction.
    for (const quint64 seconds : {60, 1, 5, 60}) {
        SCOPED_TRACE(seconds);
        cell->setContent(voiceRecord(seconds, 1, true));
        cell->layoutIfNeeded();
        BaseLabel *label = cell->audioLable();
        ASSERT_EQ(label->text(), QString::number(seconds) + "\"");
        // The label's own fitting size is the reference, with the width capped at 120, so no font
        // metrics are written down here.
        const ui::Size fit = label->sizeThatFits(ui::Size(120, 0));
        EXPECT_DOUBLE_EQ(label->frame().width(), std::min(fit.width, 120.0));
        EXPECT_DOUBLE_EQ(label->frame().height(), fit.height);
        EXPECT_DOUBLE_EQ(label->frame().x(), cell->bubble->frame().maxX() + 6);
    }
    const double oneSecond = [&] {
        cell->setContent(voiceRecord(1, 1, true));
        cell->layoutIfNeeded();
        return cell->audioLable()->frame().width();
    }();
    cell->setContent(voiceRecord(60, 1, true));
    cell->layoutIfNeeded();
    EXPECT_GT(cell->audioLable()->frame().width(), oneSecond) << "two digits are wider than one";
}

TEST_F(AudioCellTest, AFetchedVoiceIsCachedMarkedReadAndPlayedFromTheCacheLater)
{
    auto sound = std::make_shared<im::SoundElem>();
    const QByteArray tone = ringtone("tone1.mp3");
    sound->path = sandbox.writeFile("out/voice.aac", tone);
    sound->second = 2;
    // The cast gives null if another kind of element arrives, hence the ASSERT before it is used.
    const auto received = std::dynamic_pointer_cast<im::SoundElem>(deliver(sound));
    ASSERT_TRUE(received);
    auto record = voiceRecord(2, 1, true);
    record->elem = received;
    MyChatAudioCell *cell = show(record);
    const QString cache = MyChatAudioCell::cachePath(*record, kChat);
    // Rebuilds the key by hand: %f prints six decimals, so the text to hash is
    // "1700000000123.000000-chat-42". A change of this format would orphan the files already
    // cached.
    const QString key = QString::asprintf("%f-", double(record->sendTime.toMSecsSinceEpoch())) + kChat;
    EXPECT_EQ(cache, KXCommons::getCacheDataWithName("IM_Voice") + "/" + kxstring::md5(key));
    EXPECT_EQ(QFileInfo(cache).fileName().size(), 32);

    tapBubble(cell);
    EXPECT_TRUE(cell->redPointImg()->isHidden()) << "hidden at the tap";
    // The dot is checked before this wait because it goes at the tap, while the bytes arrive
    // later.
    ASSERT_TRUE(ui::test::runUntil([&] { return !record->data.isEmpty(); }, kAudioWaitMs));
    EXPECT_EQ(record->data, tone);
    QFile file(cache);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), tone);
    EXPECT_TRUE(GlobalData::shareInstance().getVoiceReadOfChatID(kChat, cache));
    EXPECT_TRUE(cell->audioImg()->isAnimating());
    EXPECT_TRUE(KXAudioManager::sharedInstance().isPlay());
    // Tapping the playing voice stops it at once.
    tapBubble(cell);
    EXPECT_FALSE(record->isPlaying);
    EXPECT_FALSE(cell->audioImg()->isAnimating());
    EXPECT_FALSE(KXAudioManager::sharedInstance().isPlay());

    // Reopened: no dot, and the bytes come from the cache, not the server.
    auto again = voiceRecord(2, 1, true);
    // A copy, so that changing the address leaves the received element of the first record alone.
    auto unreachable = std::make_shared<im::SoundElem>(*received);
    unreachable->upload.url = qEnvironmentVariable("KX_IM_UPLOAD_BASE") + "file_share/missing/none.aac";
    again->elem = unreachable;
    MyChatAudioCell *reopened = show(again, 100);
    EXPECT_TRUE(reopened->redPointImg()->isHidden());
    tapBubble(reopened);
    // No event loop runs between the tap and this check, so the bytes must be read within the tap
    // itself.
    EXPECT_EQ(again->data, tone) << "read from the cache at the tap";
    EXPECT_TRUE(KXAudioManager::sharedInstance().isPlay());
}

TEST_F(AudioCellTest, AReusedRowShowsTheDotOfTheVoiceItShowsNow)
{
    auto heard = voiceRecord(4, 1, true);
    // Sets the mark without any fetch, which shows that the mark alone decides about the dot.
    GlobalData::shareInstance().setVoiceReadChatId(kChat, MyChatAudioCell::cachePath(*heard, kChat));
    MyChatAudioCell *cell = show(heard);
    EXPECT_TRUE(cell->redPointImg()->isHidden()) << "fetched before";
    // The first pass swaps in another record, the second moves the time of the same one. Comparing
    // record pointers would miss the second case.
    for (const bool sameRecordLaterTime : {false, true}) {
        SCOPED_TRACE(sameRecordLaterTime);
        auto unheard = sameRecordLaterTime ? heard : voiceRecord(4, 1, true);
        unheard->sendTime = unheard->sendTime.addSecs(60);
        cell->setContent(unheard);
        cell->setNeedsLayout();
        cell->layoutIfNeeded();
        EXPECT_FALSE(cell->redPointImg()->isHidden()) << "another voice, not fetched";
        cell->setContent(heard);
        // Set back after setContent, so in the second pass the layout has to work out the dot from
        // the time the record has then.
        heard->sendTime = QDateTime::fromMSecsSinceEpoch(1700000000123);
        cell->setNeedsLayout();
        cell->layoutIfNeeded();
        EXPECT_TRUE(cell->redPointImg()->isHidden());
    }
    // No new content is set: the same record under another chat id has another cache path and no
    // mark there.
    cell->chatId = "another-chat";
    cell->setNeedsLayout();
    cell->layoutIfNeeded();
    EXPECT_FALSE(cell->redPointImg()->isHidden()) << "the mark is the chat's";
}

TEST_F(AudioCellTest, ASecondVoiceStopsTheFirstAndTheNotificationStopsEveryOther)
{
    auto first = voiceRecord(3, 1, true);
    // With the bytes already in the record, a tap plays at once and needs no server.
    first->data = ringtone("big.mp3");
    auto second = voiceRecord(3, 1, false);
    second->data = ringtone("big.mp3");
    MyChatAudioCell *one = show(first);
    MyChatAudioCell *two = show(second, 100);
    tapBubble(one);
    ASSERT_TRUE(first->isPlaying);
    EXPECT_TRUE(one->audioImg()->isAnimating());
    tapBubble(two);
    EXPECT_FALSE(first->isPlaying) << "stopped by the second";
    EXPECT_FALSE(one->audioImg()->isAnimating());
    EXPECT_TRUE(second->isPlaying);
    EXPECT_TRUE(two->audioImg()->isAnimating());
    // The first's finish block never runs: it would have ended the second's icon too.
    ASSERT_TRUE(KXAudioManager::sharedInstance().isPlay());

    // Posted without a cell (the chat screen leaving): every playing row stops.
    fnd::NotificationCenter::defaultCenter().post(imnotify::PlayAudio);
    EXPECT_FALSE(second->isPlaying);
    EXPECT_FALSE(two->audioImg()->isAnimating());
}

TEST_F(AudioCellTest, BytesThePlayerCannotUseLeaveTheIconAnimatingUntilTheNextTap)
{
    // Created before the tap, so the player's error message is caught.
    LogCapture log;
    auto record = voiceRecord(3, 1, true);
    record->data = ringtone("notaudio.mp3");
    MyChatAudioCell *cell = show(record);
    tapBubble(cell);
    ASSERT_TRUE(ui::test::runUntil([&] { return log.all().contains("Error creating player"); }, kAudioWaitMs));
    EXPECT_TRUE(cell->audioImg()->isAnimating());
    EXPECT_TRUE(record->isPlaying) << "no finish block ran";
    // The record still counts as playing, so this tap takes the stop path and does not try the
    // same bytes again.
    tapBubble(cell);
    EXPECT_FALSE(cell->audioImg()->isAnimating());
}

} // namespace

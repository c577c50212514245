// The chat screen's sending: text from the bar, the four kinds of message,
// the sent rows and their separators, and resending a failed message.
#include "im/MyChatViewController.h"

#include "im/IMNotifications.h"
#include "im/MyChatAudioCell.h"
#include "im/MyMenuItem.h"
#include "im/MyMsgAudioModel.h"
#include "im/MyMsgFileModel.h"
#include "im/MyMsgPicModel.h"
#include "im/MyMsgTextModel.h"
#include "im/MyMsgTipsModel.h"
#include "im/MyTimeModel.h"

#include "core/KXAppEngine.h"
#include "core/KXCommons.h"
#include "core/KXIMManagerProtocol.h"
#include "core/kxdate.h"
#include "widgets/KXAlertView.h"

#include "analytics/AnalyticsClient.h"
#include "foundation/Log.h"
#include "foundation/Notification.h"
#include "im/Manager.h"
#include "ui/overlays/Toast.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Seconds. modelFromMessage has its own constant for the same gap, and both compare with the
// shared lastMsgTime, so change them together or sent and loaded rows will be spaced differently.
constexpr double kSendSeparatorGap = 300;
const QString kSendBlank = QStringLiteral("不能发送空白消息");
const QString kSendEvent = QStringLiteral("message-chatDetail");
const QString kSendRetryTitle = QStringLiteral("您的消息尚未发送，点击再试一次重新发送此信息");
const QString kSendCancel = QStringLiteral("取消");
const QString kSendRetry = QStringLiteral("再试一次");

void startSendLogin()
{
    if (const auto manager = KXAppEngine::imManager())
        manager->checkIMLogin();
}

// The voice cache's file, written in one piece so the row never reads half of it.
void storeVoice(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    // QSaveFile puts the data in place only on commit. After a short write there is no commit, and
    // a file already at the path stays as it was.
    if (file.open(QIODevice::WriteOnly) && file.write(data) == data.size())
        file.commit();
}

} // namespace

void MyChatViewController::sendText(const QString &text)
{
    // Turned down before a record exists, so neither a row nor a login check follows.
    if (KXCommons::judgeNil(text)) {
        ui::Toast::showInfo(kSendBlank);
        return;
    }
    startSendLogin();
    auto record = std::make_shared<MyMsgTextModel>();
    record->friendUserName = chatId;
    record->chatType = 1;
    record->inMsg = false;
    record->textMsg = text;
    record->sendTime = QDateTime::currentDateTime();
    sendTextMessage(record);
}

void MyChatViewController::sendTextMessage(const std::shared_ptr<MyMsgTextModel> &record)
{
    analytics::AnalyticsClient::shared().event(kSendEvent, QStringLiteral("message-chatSendText"));
    // messageForModel also writes the content element and the message into the record, so it has
    // to run before sendRecord adds the row.
    sendRecord(record, messageForModel(*record), QStringLiteral("text"));
}

void MyChatViewController::sendImageMessage(const std::shared_ptr<MyMsgPicModel> &record)
{
    analytics::AnalyticsClient::shared().event(kSendEvent, QStringLiteral("message-chatSendImage"));
    // The album and camera paths do not check the login themselves, so it happens here for both.
    startSendLogin();
    sendRecord(record, messageForModel(*record), QStringLiteral("image"));
}

void MyChatViewController::sendAudioMessage(const std::shared_ptr<MyMsgAudioModel> &record)
{
    analytics::AnalyticsClient::shared().event(kSendEvent, QStringLiteral("message-chatSendAudio"));
    im::Message message = messageForModel(*record);
    // messageForModel has already written the file that goes out. This copy goes where
    // MyChatAudioCell expects it and has to be there before sendRecord adds the row.
    if (!record->data.isEmpty())
        storeVoice(MyChatAudioCell::cachePath(*record, chatId), record->data);
    sendRecord(record, message, QStringLiteral("sounds"));
}

void MyChatViewController::sendFileMessage(const std::shared_ptr<MyMsgFileModel> &record)
{
    sendRecord(record, messageForModel(*record), QStringLiteral("file"));
}

// The row goes in before the client answers. A failure marks the row failed
// whatever the client left in the message (a client that is not logged in
// answers before it touched the message). A picture's file stays: a resend
// uploads it again.
void MyChatViewController::sendRecord(const std::shared_ptr<MyMsgBaseModel> &record, im::Message message,
                                      const QString &kind)
{
    // Fetched on first need and kept in the screen, so later sends use the same one.
    if (!conversation.isValid())
        conversation = im::Manager::shared().getConversation(im::ConversationType(chatType), chatId);
    record->conversation = conversation;
    // The callbacks hold the record by shared pointer but the screen only weakly: a late answer
    // can still mark the record, and the table is reloaded only if it still exists.
    const QPointer<MyChatViewController> self(this);
    // Serves the log only: null for other kinds, which are then logged by their kind.
    const auto text = std::dynamic_pointer_cast<MyMsgTextModel>(record);
    conversation.sendMessage(
        message,
        [kind, text] {
            if (text)
                fnd::log::info(QStringLiteral("text msg send sucess:%1").arg(text->textMsg));
            else
                fnd::log::info(QStringLiteral("%1 msg send success").arg(kind));
        },
        [self, record, kind, text](int code, const QString &error) {
            if (text)
                fnd::log::error(QStringLiteral("msg send failed. msg:%1|code:%2|err:%3").arg(text->textMsg).arg(code).arg(error));
            else
                fnd::log::error(QStringLiteral("%1 msg send failed. code:%2|err:%3").arg(kind).arg(code).arg(error));
            // The row and its message each have a status, and both have to say failed. This
            // happens even when the screen has gone.
            record->status = im::Message::Failed;
            record->msg.setStatus(im::Message::Failed);
            if (self && self->m_tableView)
                self->m_tableView->reloadData();
        });
    // resendMessage later takes the message from here instead of building a new one.
    record->msg = message;
    appendSendMsg(record);
}

void MyChatViewController::appendSendMsg(const std::shared_ptr<MyMsgBaseModel> &record)
{
    const double sent = double(record->sendTime.toSecsSinceEpoch());
    qsizetype added = 1;
    // With lastMsgTime at 1000, a message at 1300 gets no separator and one at 1301 does. An
    // earlier time gives a negative gap and so no separator, whereas modelFromMessage compares the
    // distance in both directions. As lastMsgTime starts at 0, the first message of an empty chat
    // gets one.
    if (sent - lastMsgTime > kSendSeparatorGap) {
        auto separator = std::make_shared<MyTimeModel>();
        separator->inMsg = record->inMsg;
        separator->timeStr = kxdate::formatteStringByDays(record->sendTime, true);
        m_dataSource << separator;
        lastMsgTime = sent;
        added = 2;
    }
    m_dataSource << record;
    // The count has to equal the records just appended, 2 with a separator and 1 without, and they
    // must be in m_dataSource before the table is told.
    insertRowsAtEnd(added);
    fnd::NotificationCenter::defaultCenter().post(imnotify::RecentListChange);
}

void MyChatViewController::sendFailedMessage(MyMsgBaseModel &failed)
{
    // The caller passes a plain reference, but the alert's callback needs shared ownership, so the
    // owning pointer is looked up among the rows. A message that is no longer listed brings up no
    // alert.
    std::shared_ptr<MyMsgBaseModel> record;
    for (const std::shared_ptr<MyModel> &row : m_dataSource) {
        if (row.get() == &failed)
            record = std::static_pointer_cast<MyMsgBaseModel>(row);
    }
    if (!record)
        return;
    KXAlertView *alert = KXAlertView::alertTitle(kSendRetryTitle, QString());
    alert->addButton(kSendCancel, {});
    const QPointer<MyChatViewController> self(this);
    // The alert may outlast the row and the screen. The record is kept alive by the capture, and
    // the alert closes even if the screen has gone.
    alert->addButton(kSendRetry, [self, record](KXAlertView *shown, ui::Button *) {
        shown->dismiss();
        if (self)
            self->resendMessage(record);
    });
    alert->show();
}

// The failed copy leaves the client's store, so that the history shows the
// message once, as the resend stores it again.
void MyChatViewController::resendMessage(const std::shared_ptr<MyMsgBaseModel> &record)
{
    // The row stays where it is and only its time and status change; no row or separator is added,
    // as appendSendMsg is not called.
    record->sendTime = QDateTime::currentDateTime();
    record->status = im::Message::Sending;
    if (m_tableView)
        m_tableView->reloadData();
    // Taken before the remove below, as this message is what goes out again. Its content is not
    // rebuilt through messageForModel, so the files it names must still exist.
    im::Message message = record->msg;
    record->msg.remove();
    if (!conversation.isValid())
        conversation = im::Manager::shared().getConversation(im::ConversationType(chatType), chatId);
    // Only the element's type name is logged here, not its content; without an element it is
    // empty.
    const auto *sent = record->elem.get();
    const QString element = sent ? QString::fromLatin1(typeid(*sent).name()) : QString();
    const QPointer<MyChatViewController> self(this);
    conversation.sendMessage(
        message, [element] { fnd::log::info(QStringLiteral("text msg send sucess:%1").arg(element)); },
        [self, record, element](int code, const QString &error) {
            fnd::log::error(QStringLiteral("msg send failed. msg:%1|code:%2|err:%3").arg(element).arg(code).arg(error));
            record->status = im::Message::Failed;
            record->msg.setStatus(im::Message::Failed);
            if (self && self->m_tableView)
                self->m_tableView->reloadData();
        });
    // Keeps the message just handed over, so that another failure can be offered again.
    record->msg = message;
}

void MyChatViewController::OnDeleteCellAt(const ui::IndexPath &indexPath)
{
    const int row = indexPath.row;
    if (row < 0 || row >= m_dataSource.size())
        return;
    QList<int> removed{row};
    const bool separatorAbove = row > 0 && std::dynamic_pointer_cast<MyTimeModel>(m_dataSource.at(row - 1));
    // A separator goes along when its last message does. With a time at 0, a message at 1 and a
    // time at 2, deleting 1 removes 0 and 1; if row 2 were a message, only 1 would go.
    const bool aloneBelow = row + 1 >= m_dataSource.size() || std::dynamic_pointer_cast<MyTimeModel>(m_dataSource.at(row + 1));
    if (separatorAbove && aloneBelow)
        removed.prepend(row - 1);
    std::vector<ui::IndexPath> paths;
    // From the back, so that taking a row does not shift the one still to be taken: first 1, then
    // 0. The paths therefore keep the positions from before the deletion.
    for (auto it = removed.crbegin(); it != removed.crend(); ++it) {
        const std::shared_ptr<MyModel> record = m_dataSource.takeAt(*it);
        // Tips rows are left out because modelFromMessage gives them no message to remove.
        if (auto bubble = std::dynamic_pointer_cast<MyMsgBaseModel>(record); bubble && !std::dynamic_pointer_cast<MyMsgTipsModel>(record))
            bubble->msg.remove();
        paths.push_back(ui::IndexPath{0, *it});
    }
    // The rows have left m_dataSource by now, so the table finds the reduced count when it
    // updates.
    if (m_tableView)
        m_tableView->deleteRows(paths, ui::TableViewRowAnimation::None);
}

void MyChatViewController::deleteCell(const QList<std::shared_ptr<MyMenuItem>> &menuItems)
{
    fnd::log::info("deleteCell");
    if (!menuItems.isEmpty() && menuItems.first() && menuItems.first()->menuAction)
        menuItems.first()->menuAction();
}

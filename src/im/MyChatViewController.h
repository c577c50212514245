#pragma once

#include "im/BaseCellDelegate.h"
#include "im/CustomRecordBtnDelegate.h"
#include "im/MyChatToolBarView.h"
#include "im/MyChatToolBarViewDelegate.h"
#include "im/MyMoreViewDelegate.h"
#include "im/MyMsgBaseModel.h"

#include "core/BaseViewController.h"

#include "im/Conversation.h"
#include "im/KeyboardHiding.h"
#include "photos/ImagePickerController.h"
#include "ui/table/TableView.h"
#include "ui/table/TableViewDataSource.h"
#include "ui/table/TableViewDelegate.h"

#include <QPointer>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class KXUser;
class MyChatRecordOverlay;
class MyFriendModelData;
class MyMenuItem;
class MyMsgAudioModel;
class MyMsgFileModel;
class MyMsgPicModel;
class MyMsgTextModel;
namespace fnd {
struct Notification;
}
namespace im {
class GroupTipsElem;
}

// The chat screen: one conversation's rows, loaded page by page from the
// chat client, above the input bar; it sends text, pictures and voice, offers
// failed messages again and shows the follow bar while the user does not
// follow the peer.
class MyChatViewController : public BaseViewController,
                             public KeyboardHiding,
                             public BaseCellDelegate,
                             public MyChatToolBarViewDelegate,
                             public MyMoreViewDelegate,
                             public CustomRecordBtnDelegate,
                             public photos::ImagePickerControllerDelegate,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate {
public:
    MyChatViewController();
    ~MyChatViewController() override;
    // A one-to-one chat with the peer's user id, or a group chat.
    static MyChatViewController *createWithC2C(const QString &peerId);
    // A group chat is titled by the group the chat store holds, if any.
    static MyChatViewController *createWithGroup(const QString &groupId);
    // Retitles a group chat when the notice's "data" is its group.
    void groupInfoChange(const fnd::Notification &notification);
    // Before the view loads.
    void setModel(std::shared_ptr<MyFriendModelData> peer) { model = std::move(peer); }
    // The chat screen on display, or null.
    static MyChatViewController *current();

    // Puts the input away: a tap on a row ends the screen's editing.
    void hiddenKeyBoard() override;

    // --- History and received messages (MyChatViewController+History.cpp)
    void updateData();
    void appendRecieveMessage(const QList<im::Message> &messages);
    void setAllMsgReaded();
    void rightNavButtonAction();
    void goUserInfo(bool inMsg) override;
    bool respondsToGoUserInfo() const override { return true; }
    void didChangeToolBarHight(double height) override;
    bool respondsToDidChangeToolBarHight() const override { return true; }

    // --- Sending (MyChatViewController+Sending.cpp)
    void sendText(const QString &text) override;
    bool respondsToSendText() const override { return true; }
    void sendTextMessage(const std::shared_ptr<MyMsgTextModel> &record);
    void sendImageMessage(const std::shared_ptr<MyMsgPicModel> &record);
    void sendAudioMessage(const std::shared_ptr<MyMsgAudioModel> &record);
    void sendFileMessage(const std::shared_ptr<MyMsgFileModel> &record);
    void appendSendMsg(const std::shared_ptr<MyMsgBaseModel> &record);
    void sendFailedMessage(MyMsgBaseModel &record) override;
    bool respondsToSendFailedMessage() const override { return true; }
    // Resends a failed message as "再试一次" does.
    void resendMessage(const std::shared_ptr<MyMsgBaseModel> &record);
    void OnDeleteCellAt(const ui::IndexPath &indexPath);
    // A row menu's delete: runs the first item's action.
    void deleteCell(const QList<std::shared_ptr<MyMenuItem>> &menuItems);

    // --- Pictures and voice (MyChatViewController+Input.cpp)
    void moreViewPhotoAction() override;
    void moreViewCameraAction() override;
    bool respondsToPhotoAction() const override { return true; }
    bool respondsToCameraAction() const override { return true; }
    // The movie picker: a chosen movie goes as a file message.
    void moreViewFileAction();
    void moreViewVideoAction() {}
    void sendPhoto(const fnd::Notification &notification);
    void willSendPcikerImage(const QImage &picture);
    // Where a camera picture goes: a name of the second of taking it, with a
    // numbered suffix while that name is taken.
    static QString cameraPicturePath(const QDateTime &now);
    void imagePickerControllerDidFinishPickingMediaWithInfo(photos::ImagePickerController &picker,
                                                            const QVariantMap &info) override;
    void imagePickerControllerDidCancel(photos::ImagePickerController &picker) override;
    void customRecordBtnOnRecordDeviceReady() override;
    void customRecordBtnStartRecord() override;
    void customRecordBtnReordWithRecordTime(qint64 seconds) override;
    void customRecordBtnPeakPowerMeter(double level) override;
    void customRecordBtnFishishedRecord(const AudioRecord &record) override;
    bool respondsToOnRecordDeviceReady() const override { return true; }
    bool respondsToStartRecord() const override { return true; }
    bool respondsToReordWithRecordTime() const override { return true; }
    bool respondsToPeakPowerMeter() const override { return true; }
    bool respondsToFishishedRecord() const override { return true; }
    MyChatRecordOverlay *recordOverlay() const { return m_recordOverlay; }

    // --- Follow bar (MyChatViewController+Follow.cpp)
    void checkAttention(bool follow);
    void attentionView();
    void attentionAction();
    void attentionRequest();
    // The follow bar in the colours of the new theme.
    void viewSwitchTheme() override;

    // --- Table
    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    std::optional<double> heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    std::optional<double> heightForHeaderInSection(ui::TableView &tableView, int section) override;
    std::optional<double> heightForFooterInSection(ui::TableView &tableView, int section) override;
    bool canBecomeFirstResponder() const override { return true; }
    bool prefersStatusBarHidden() const override { return m_hideStatusBar; }

    ui::TableView *tableView() const { return m_tableView; }
    MyChatToolBarView *toolbar() const { return m_toolbar; }
    ui::View *attention() const { return m_attention; }
    const QList<std::shared_ptr<MyModel>> &dataSource() const { return m_dataSource; }
    int page() const { return m_page; }
    bool hasHistoryHeader() const { return m_hasHeader; }
    const std::shared_ptr<KXUser> &user() const { return m_user; }
    bool waitsForPhotos() const { return m_waitsForPhotos; }

    static constexpr int PageSize = 20;
    static constexpr int MaxTextLength = 500;
    static constexpr double ToolBarHeight = 46;
    static constexpr double AttentionHeight = 30;

    QString chatId;                            // the peer's chat id or the group id
    qint64 chatType = 1;                       // 1 one-to-one, 2 group
    std::shared_ptr<MyFriendModelData> model;  // the peer's record, when known
    im::Conversation conversation;
    double lastMsgTime = 0;                    // the last time separator's, seconds since 1970

    // The rows of one received or loaded message, in display order: a time
    // separator first when more than 300 s lie between it and the last one
    // (either way), then one row per shown element. Group tips never get a
    // separator but move the separator time.
    QList<std::shared_ptr<MyModel>> modelFromMessage(const im::Message &message);
    // The tips text of a group event, or none for kinds without one.
    QStringList formatGroupTipsMsg(const im::GroupTipsElem &elem) const;
    // The chat custom info of a new message of this chat.
    QByteArray getCustomInfo() const;
    // The outgoing message of a row the user wrote: its content element,
    // then (text, picture, voice) the custom info. The row gets the first
    // element, the message and the conversation.
    im::Message messageForModel(MyMsgBaseModel &record) const;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void setupSubViews();
    void historyArrived(const QList<im::Message> &messages);
    void scrollToBottom(bool animated);
    void insertRowsAtEnd(qsizetype count);
    void sendRecord(const std::shared_ptr<MyMsgBaseModel> &record, im::Message message, const QString &kind);
    void removeAttention();
    std::shared_ptr<MyModel> rowForElem(const im::Message &message, const im::ElemPtr &elem);
    void fillCommon(MyMsgBaseModel &record, const im::Message &message, const im::ElemPtr &elem) const;

    QString m_friendInfo;
    bool m_bIsOriPic = false;
    bool m_hideStatusBar = false;
    int m_page = 0;
    int m_attentionHadnl = -1;
    int m_checkAttentionHandl = -1;
    bool m_hasHeader = false;
    bool m_waitsForPhotos = false;
    QPointer<ui::TableView> m_tableView;
    QPointer<MyChatToolBarView> m_toolbar;
    QPointer<ui::View> m_attention;
    QPointer<photos::ImagePickerController> m_imagePicker;
    MyChatRecordOverlay *m_recordOverlay = nullptr;
    QList<std::shared_ptr<MyModel>> m_dataSource;
    std::optional<im::Message> m_lastMsg;
    std::shared_ptr<KXUser> m_user;
};

// The chat screen's layout, life cycle, table, history pages, received
// messages and read marks.
#include "im/MyChatViewController.h"

#include "im/GlobalData.h"
#include "im/IMNotifications.h"
#include "im/MyChatAudioCell.h"
#include "im/MyChatFileCell.h"
#include "im/MyChatPicCell.h"
#include "im/MyChatRecordOverlay.h"
#include "im/MyChatTextCell.h"
#include "im/MyChatTimeCell.h"
#include "im/MyChatTipsCell.h"
#include "im/MyChatToolBarView.h"
#include "im/MyFriendModelData.h"
#include "im/MyGroupInfoModel.h"
#include "im/MyMoreView.h"
#include "im/MyMsgAudioModel.h"
#include "im/MyMsgFileModel.h"
#include "im/MyMsgPicModel.h"
#include "im/MyMsgTextModel.h"
#include "im/MyMsgTipsModel.h"
#include "im/MyTimeModel.h"

#include "account/KXUser.h"
#include "core/kxrefresh.h"

#include "analytics/AnalyticsClient.h"
#include "foundation/ClassRegistry.h"
#include "foundation/Dispatch.h"
#include "foundation/Log.h"
#include "foundation/Notification.h"
#include "im/CustomRecordBtn.h"
#include "im/Manager.h"
#include "photos/AssetList.h"
#include "ui/Animation.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/controllers/BarButtonItem.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"

#include <QMetaObject>

namespace {

// Builds the chat screen and keeps one list, m_dataSource, in step with its table, oldest record
// first. viewDidLoad lays out the views and asks for the first history page; pulling the refresh
// header asks for older ones, which historyArrived puts in front, while received messages are
// added at the end. The table callbacks choose height and cell by the record's model type. Unread
// messages are marked read when the screen appears and when a message for this chat arrives, and
// the table is resized whenever the input bar reports a new height.
constexpr double kChatHeaderHeight = 10;
constexpr double kChatProfileButtonDesign = 32;
constexpr double kChatDesignWidth = 375;
constexpr double kChatResizeDuration = 0.25;
const QString kChatProfileImage = QStringLiteral("个人资料图标");
const QString kChatProfilePressedImage = QStringLiteral("个人资料图标-按下");
const QString kChatProfileClass = QStringLiteral("UserDetailInfoVC");
const QString kChatDetailEvent = QStringLiteral("message_chatDetail");
const QString kChatPhotoNotification = QStringLiteral("photo");
const QString kChatImageDisplayChange = QStringLiteral("MyNotificationImageViewDisplayChange");
const QString kChatGroupInfoChange = QStringLiteral("MyNotificationGroupInfoChange");
const QString kChatPlayAudio = QStringLiteral("MyNotificationPlayAudio");
const QString kChatTextCellId = QStringLiteral("TextCellReusedID");
const QString kChatTimeCellId = QStringLiteral("TimeCellReusedID");
const QString kChatImageCellId = QStringLiteral("ImageCellReusedID");
const QString kChatAudioCellId = QStringLiteral("AudioCellReusedID");
const QString kChatFileCellId = QStringLiteral("FileCellReusedID");
const QString kChatTipsCellId = QStringLiteral("TipsCellReusedID");

// The chat now on screen. The QPointer turns null by itself if that controller is destroyed, and
// the reference lets the life cycle methods assign to it.
QPointer<MyChatViewController> &onDisplay()
{
    static QPointer<MyChatViewController> chat;
    return chat;
}

// The kinds of element of a message, for the log: never its texts.
QString describe(const im::Message &message)
{
    QStringList kinds;
    for (int index = 0; index < message.elemCount(); ++index) {
        const im::ElemPtr elem = message.getElem(index);
        const auto *raw = elem.get();
        // typeid gives the element's dynamic type when the class is polymorphic. The null test
        // comes first because typeid on a dereferenced null pointer of such a class throws.
        kinds << (raw ? QString::fromLatin1(typeid(*raw).name()) : QStringLiteral("none"));
    }
    return QStringLiteral("{id %1, %2 elements [%3]}").arg(message.msgId()).arg(message.elemCount()).arg(kinds.join(','));
}

// Gives a recycled cell, or a new one when the table has none to offer or it is of another class.
// A recycled cell still holds its former row, so callers must set the content again.
template <class Cell>
Cell *dequeue(ui::TableView &table, const QString &identifier)
{
    auto *cell = dynamic_cast<Cell *>(table.dequeueReusableCell(identifier));
    return cell ? cell : new Cell(identifier);
}

} // namespace

MyChatViewController::~MyChatViewController()
{
    fnd::log::info("dealloc MychatViewVC");
    // The observers added in viewDidLoad capture a bare `this`, so they must not outlive the
    // controller.
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

// The title is set here only if the group's details are already held; viewDidLoad sets a title for
// chat type 1 alone.
MyChatViewController *MyChatViewController::createWithGroup(const QString &groupId)
{
    auto *chat = new MyChatViewController();
    chat->chatType = 2;
    chat->chatId = groupId;
    if (const GlobalData::GroupPtr group = GlobalData::shareInstance().getGroupInfo(groupId))
        chat->setTitle(group->groupTitle);
    return chat;
}

// A notification without a group under DataKey yields a null pointer and is ignored, as is one
// about another group.
void MyChatViewController::groupInfoChange(const fnd::Notification &notification)
{
    const auto group = notification.userInfo.value(imnotify::DataKey).value<GlobalData::GroupPtr>();
    if (group && group->groupId == chatId)
        setTitle(group->groupTitle);
}

// Null while no chat is on display.
MyChatViewController *MyChatViewController::current() { return onDisplay(); }

void MyChatViewController::hiddenKeyBoard()
{
    // The bar does not exist until setupSubViews has run. Ending the editing also closes an open
    // emoji or more panel.
    if (m_toolbar)
        m_toolbar->endEditing(true);
}

void MyChatViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    // historyArrived counts pages from here and treats number 1 as the first fill of the table.
    m_page = 0;
    // -1 marks both follow requests as idle; with another value their methods would return at
    // once.
    m_attentionHadnl = -1;
    m_checkAttentionHandl = -1;
    if (chatType == 1)
        setTitle(model ? model->nickname : QString());
    // The views must exist before updateData, since the arriving page is shown in m_tableView.
    setupSubViews();
    m_dataSource.clear();
    m_dataSource.reserve(PageSize);
    updateData();

    // The button scales with the screen: 32 points at a width of 375, 64 at 750.
    const double side = kChatProfileButtonDesign / kChatDesignWidth * ui::Screen::bounds().width();
    auto *profile = new ui::Button(ui::Rect(0, 0, side, side));
    profile->setImage(ui::imageNamed(kChatProfileImage), ui::ControlStateNormal);
    profile->setImage(ui::imageNamed(kChatProfilePressedImage), ui::ControlStateHighlighted);
    profile->addTarget(ui::TouchUpInside, this, [this] { goUserInfo(true); });
    navigationItem()->setRightBarButtonItem(ui::BarButtonItem::createWithCustomView(profile));

    fnd::NotificationCenter &center = fnd::NotificationCenter::defaultCenter();
    center.addObserver(this, kChatPhotoNotification, {}, nullptr,
                       [this](const fnd::Notification &n) { sendPhoto(n); });
    center.addObserver(this, kChatImageDisplayChange, {}, fnd::Dispatch::mainQueue(), [this](const fnd::Notification &n) {
        // A missing key reads as false, so the status bar flag is then cleared.
        const bool hide = n.userInfo.value(QStringLiteral("DisplayImage")).toBool();
        m_hideStatusBar = hide;
    });
    analytics::AnalyticsClient::shared().event(kChatDetailEvent);
}

// The bar sits on the view's bottom edge; the view starts below the
// navigation bar, so its own height stands for the screen's less that bar.
void MyChatViewController::setupSubViews()
{
    ui::View *root = view();
    const double w = root->bounds().width();
    const double h = root->bounds().height();
    m_toolbar = new MyChatToolBarView(ui::Rect(0, h - ToolBarHeight, w, ToolBarHeight), chatType);
    // When the view changes size the bar keeps its distance to the bottom edge, while the table
    // below takes up the change in height.
    m_toolbar->setAutoresizingMask(ui::FlexibleTopMargin | ui::FlexibleWidth);
    m_toolbar->setMaxLength(MaxTextLength);
    m_toolbar->setDelegate(this);
    m_toolbar->setMoreViewDelegate(this);
    m_toolbar->recordBtn()->setDelegate(this);

    // The table ends where the bar begins, at h - ToolBarHeight. didChangeToolBarHight keeps the
    // two edges together later.
    m_tableView = new ui::TableView(ui::Rect(root->bounds().x(), 0, w, h - ToolBarHeight));
    m_tableView->setAutoresizingMask(ui::FlexibleHeight | ui::FlexibleWidth);
    m_tableView->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    m_tableView->setBackgroundColor(Qt::transparent);
    m_tableView->setDelegate(this);
    m_tableView->setDataSource(this);
    kxrefresh::addHeaderWithTarget(m_tableView, this, [this] { updateData(); });
    // Remembers that the refresh header is attached, so that historyArrived removes it once.
    m_hasHeader = true;
    root->addSubview(m_tableView);
    // Added after the table, so the bar lies above it.
    root->addSubview(m_toolbar);
}

void MyChatViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    onDisplay() = this;
    // Only shows or hides the follow bar; no follow request is sent from here.
    checkAttention(false);
    hiddenKeyBoard();
    // Relies on the conversation that updateData stored during viewDidLoad.
    setAllMsgReaded();
}

void MyChatViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    // Another chat may have taken the place already, so a leaving screen clears the entry only if
    // it is still its own.
    if (onDisplay() == this)
        onDisplay() = nullptr;
    // Posted only if the controller belongs to no navigation stack at this point, not when it is
    // still in one and merely covered.
    if (!navigationController())
        fnd::NotificationCenter::defaultCenter().post(kChatPlayAudio);
}

// --- History -----------------------------------------------------------------------------------

void MyChatViewController::updateData()
{
    conversation = im::Manager::shared().getConversation(im::ConversationType(chatType), chatId);
    const QPointer<MyChatViewController> self(this);
    // Asks for up to PageSize messages, continuing from m_lastMsg, or from the newest when nothing
    // has been loaded yet. The callback holds a guarded pointer, as the screen may close before
    // the reply.
    conversation.getMessage(
        PageSize, m_lastMsg ? &*m_lastMsg : nullptr,
        [self](const QList<im::Message> &messages) {
            if (self)
                self->historyArrived(messages);
        },
        [](int code, const QString &error) { fnd::log::error("get conversation message failed"); });
}

void MyChatViewController::historyArrived(const QList<im::Message> &messages)
{
    ++m_page;
    QList<std::shared_ptr<MyModel>> records;
    // Pages come newest first and the table runs oldest first, hence the reverse walk. A page of
    // m5, m4 (deleted), m3 gives the records of m3 and then m5.
    for (auto it = messages.crbegin(); it != messages.crend(); ++it) {
        if (it->status() == im::Message::Deleted)
            continue;
        // One message can give several records, so rows and messages need not match in number.
        records += modelFromMessage(*it);
    }
    const bool wasEmpty = m_dataSource.isEmpty();
    if (wasEmpty) {
        m_dataSource += records;
    } else {
        // A later page is older than everything held, so it goes in front.
        m_dataSource = records + m_dataSource;
        kxrefresh::headerEndRefreshing(m_tableView);
    }
    if (!messages.isEmpty())
        m_lastMsg = messages.last();
    // A short page means there is no older history. The raw message count is compared, because
    // skipped messages and extra records would distort the record count.
    if (messages.size() < PageSize && m_hasHeader) {
        kxrefresh::removeHeader(m_tableView);
        m_hasHeader = false;
    }
    if (!m_tableView)
        return;
    // The tap recognizer that closes the keyboard is added on the first page alone; otherwise
    // every page would add one more.
    if (m_page == 1) {
        const QPointer<MyChatViewController> self(this);
        m_tableView->addGestureRecognizer(new ui::TapGestureRecognizer([self](ui::GestureRecognizer &) {
            if (self)
                self->hiddenKeyBoard();
        }));
        // The first fill is put off to a later turn of the main queue, so both the controller and
        // the table are checked again there. It ends at the newest message.
        fnd::Dispatch::main(
            [self] {
                if (!self || !self->m_tableView)
                    return;
                self->m_tableView->reloadData();
                self->scrollToBottom(false);
            },
            this);
        return;
    }
    // Rows added on top push the old ones down, so the offset is set to the growth in height. If
    // the content grows from 900 to 1500, the offset becomes 600 and the row that was first before
    // the load is at the top edge.
    const double before = m_tableView->contentSize().height;
    m_tableView->reloadData();
    m_tableView->setContentOffset(ui::Point(0, m_tableView->contentSize().height - before), false);
}

void MyChatViewController::scrollToBottom(bool animated)
{
    const double content = m_tableView->contentSize().height;
    const double frame = m_tableView->frame().height();
    // Content shorter than the table stays where it is, as the offset would be negative. With
    // content of 900 in a frame of 600 the offset is 300.
    if (content > frame)
        m_tableView->setContentOffset(ui::Point(0, content - frame), animated);
}

// Call it after the records have been appended to m_dataSource, because the row numbers are taken
// from its end: with 12 records and a count of 2, rows 10 and 11 are inserted.
void MyChatViewController::insertRowsAtEnd(qsizetype count)
{
    // A message may give no records; returning here also keeps rows.back() from being called on an
    // empty vector.
    if (!m_tableView || count <= 0)
        return;
    std::vector<ui::IndexPath> rows;
    for (qsizetype row = m_dataSource.size() - count; row < m_dataSource.size(); ++row)
        rows.push_back(ui::IndexPath{0, int(row)});
    m_tableView->insertRows(rows, ui::TableViewRowAnimation::None);
    m_tableView->scrollToRow(rows.back(), ui::TableViewScrollPosition::Bottom, true);
}

// --- Received messages and read marks ----------------------------------------------------------

void MyChatViewController::appendRecieveMessage(const QList<im::Message> &messages)
{
    for (const im::Message &message : messages) {
        // Logged before the filter, so messages for other chats appear in the log too. The outer
        // arg takes both strings in one call, so a percent sign in the first is not taken for a
        // placeholder of the second.
        fnd::log::info(QStringLiteral("NewMessage: %1 : %2")
                           .arg(QStringLiteral("{type %1, receiver %2}")
                                    .arg(int(message.conversationType()))
                                    .arg(message.receiver()),
                                describe(message)));
        if (message.receiver() != chatId)
            continue;
        const QList<std::shared_ptr<MyModel>> records = modelFromMessage(message);
        setAllMsgReaded();
        m_dataSource += records;
        // Appending and inserting go together for each message, so the table's row count matches
        // the list at every insertion.
        insertRowsAtEnd(records.size());
    }
}

void MyChatViewController::setAllMsgReaded()
{
    // With the view hidden or not loaded, the user has not seen the messages and they stay unread.
    // isViewLoaded is tested before view() is used.
    if (conversation.getUnReadMessageNum() <= 0 || !isViewLoaded() || view()->isHidden())
        return;
    // The callback works on its own copy of the conversation, so marking as read finishes even if
    // the screen has closed meanwhile.
    im::Conversation chat = conversation;
    // The read mark is set only after the newest message has been fetched. On failure nothing
    // changes, and the next appearance or message for this chat tries again.
    conversation.getMessage(
        1, nullptr,
        [chat](const QList<im::Message> &) mutable {
            chat.setReadMessage();
            fnd::NotificationCenter::defaultCenter().post(imnotify::ConvMsgAllReaded);
        },
        [](int, const QString &) {});
}

// --- Taps and bar height -----------------------------------------------------------------------

void MyChatViewController::goUserInfo(bool inMsg)
{
    // The profile screen is created by its class name and driven through Qt's meta-object calls,
    // so this code needs no header of it. A renamed class or method shows up only at run time.
    std::unique_ptr<ui::ViewController> profile = fnd::ClassRegistry::create<ui::ViewController>(kChatProfileClass);
    auto user = std::make_shared<KXUser>();
    // True opens the peer's profile, false the signed-in user's own.
    user->user_id = inMsg ? chatId : KXUser::me()->user_id;
    // Without a usable setUser the screen is not opened, and the unique_ptr frees it. The result
    // of setIsFromChatVC below is not checked, so that method is optional.
    if (!profile || !QMetaObject::invokeMethod(profile.get(), "setUser", Q_ARG(std::shared_ptr<KXUser>, user)))
        return;
    QMetaObject::invokeMethod(profile.get(), "setIsFromChatVC", Q_ARG(bool, true));
    if (ui::NavigationController *navigation = navigationController())
        navigation->pushViewController(profile.release(), true);
}

void MyChatViewController::rightNavButtonAction()
{
    if (isViewLoaded())
        view()->resignFirstResponder();
}

void MyChatViewController::didChangeToolBarHight(double height)
{
    if (!m_tableView)
        return;
    const QPointer<MyChatViewController> self(this);
    ui::Animation::animate(kChatResizeDuration, [self, height] {
        if (!self || !self->m_tableView)
            return;
        const ui::Rect frame = self->m_tableView->frame();
        // The table gets what the bar leaves: in a view 600 high, a bar of 46 leaves 554 and one
        // of 263 leaves 337. The scroll comes after the new frame because it computes with the
        // frame's height.
        self->m_tableView->setFrame(ui::Rect(frame.x(), 0, frame.width(), self->view()->bounds().height() - height));
        self->scrollToBottom(false);
    });
}

// --- Table -------------------------------------------------------------------------------------

int MyChatViewController::numberOfRows(ui::TableView &, int) { return int(m_dataSource.size()); }

std::optional<double> MyChatViewController::heightForHeaderInSection(ui::TableView &, int)
{
    return kChatHeaderHeight;
}

std::optional<double> MyChatViewController::heightForFooterInSection(ui::TableView &, int) { return 0; }

// The model types and their cells must match those in cellForRow; a new kind of record needs a
// branch in both. An unknown kind gets height 0 and so takes no room.
std::optional<double> MyChatViewController::heightForRow(ui::TableView &, const ui::IndexPath &indexPath)
{
    const std::shared_ptr<MyModel> &record = m_dataSource.at(indexPath.row);
    if (auto *text = dynamic_cast<MyMsgTextModel *>(record.get()))
        return MyChatTextCell::heightForModel(*text);
    if (auto *time = dynamic_cast<MyTimeModel *>(record.get()))
        return MyChatTimeCell::heightForModel(*time);
    if (auto *picture = dynamic_cast<MyMsgPicModel *>(record.get()))
        return MyChatPicCell::heightForModel(*picture);
    if (auto *audio = dynamic_cast<MyMsgAudioModel *>(record.get()))
        return MyChatAudioCell::heightForModel(*audio);
    if (auto *file = dynamic_cast<MyMsgFileModel *>(record.get()))
        return MyChatFileCell::heightForModel(*file);
    if (auto *tips = dynamic_cast<MyMsgTipsModel *>(record.get()))
        return MyChatTipsCell::heightForModel(*tips);
    return 0;
}

ui::TableViewCell *MyChatViewController::cellForRow(ui::TableView &table, const ui::IndexPath &indexPath)
{
    const std::shared_ptr<MyModel> &record = m_dataSource.at(indexPath.row);
    ui::TableViewCell *made = nullptr;
    // Set for the message kinds that share the delegate and content step below. Time and tips rows
    // fill themselves in their branch and get no delegate.
    MyChatBaseCell *bubble = nullptr;
    if (auto time = std::dynamic_pointer_cast<MyTimeModel>(record)) {
        auto *cell = dequeue<MyChatTimeCell>(table, kChatTimeCellId);
        cell->setContent(*time);
        made = cell;
    } else if (auto tips = std::dynamic_pointer_cast<MyMsgTipsModel>(record)) {
        auto *cell = dequeue<MyChatTipsCell>(table, kChatTipsCellId);
        cell->setContent(*tips);
        made = cell;
    } else if (std::dynamic_pointer_cast<MyMsgTextModel>(record)) {
        bubble = dequeue<MyChatTextCell>(table, kChatTextCellId);
    } else if (std::dynamic_pointer_cast<MyMsgPicModel>(record)) {
        bubble = dequeue<MyChatPicCell>(table, kChatImageCellId);
    } else if (std::dynamic_pointer_cast<MyMsgAudioModel>(record)) {
        auto *cell = dequeue<MyChatAudioCell>(table, kChatAudioCellId);
        // Set before setContent runs below, so the cell already knows its chat when it receives
        // the record.
        cell->chatId = chatId;
        bubble = cell;
    } else if (std::dynamic_pointer_cast<MyMsgFileModel>(record)) {
        bubble = dequeue<MyChatFileCell>(table, kChatFileCellId);
    }
    if (bubble) {
        bubble->delegate = this;
        // The unchecked cast relies on the text, picture, audio and file models deriving from
        // MyMsgBaseModel; a further bubble kind must do so too.
        bubble->setContent(std::static_pointer_cast<MyMsgBaseModel>(record));
        made = bubble;
    }
    // A record of unknown kind still gets an empty cell, so the table never receives null.
    if (!made)
        made = new ui::TableViewCell(ui::TableViewCellStyle::Default, QString());
    made->contentView()->setBackgroundColor(Qt::transparent);
    return made;
}

/*
 * Runs a support conversation: it fetches pages of posts, turns them into row models and feeds the
 * table from m_dataSource. A page reply goes to pageArrived, which sorts the posts, has rowsOfPage
 * build the rows, and either replaces the list (newest page) or puts them in front of it (older
 * page). A sent text or picture is not added locally; its success reloads the newest page, which
 * is to bring the new post. Request callbacks hold guarded pointers, and the destructor cancels
 * what is still running.
 */
#include "usercenter/KXFeedbackChatViewController.h"

#include "usercenter/model/KXHTTPManager+Feedback.h"

#include "network/KXRequestManager.h"

#include "core/KXCommons.h"
#include "core/kxdate.h"
#include "core/kxrefresh.h"
#include "core/kxwebimage.h"
#include "im/MyChatRichTextCell.h"
#include "im/MyChatTextCell.h"
#include "im/MyChatTimeCell.h"
#include "im/MyChatTipsCell.h"
#include "im/MyChatToolBarView.h"
#include "im/MyMsgRichTextModel.h"
#include "im/MyMsgTextModel.h"
#include "im/MyMsgTipsModel.h"
#include "im/MyTimeModel.h"

#include "foundation/Notification.h"
#include "foundation/NotificationCenter.h"
#include "im/Elem.h"
#include "net/HTTPRequestOperation.h"
#include "ui/Animation.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/controls/GrowingTextView.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Label.h"
#include "ui/overlays/Toast.h"
#include "ui/table/TableView.h"

#include <algorithm>

namespace {

constexpr double kFeedbackHeaderHeight = 10;
constexpr double kFeedbackTipsExtra = 20;
const QString kFeedbackHeaderIdleTitle = QStringLiteral("加载更多");
const QString kFeedbackHeaderRefreshingTitle = QStringLiteral("加载中...");
constexpr double kFeedbackResizeDuration = 0.25;
constexpr double kFeedbackNavigationHeight = 64;
constexpr double kFeedbackPictureSide = 99;
constexpr qint64 kFeedbackChatType = 1;
constexpr qint64 kFeedbackDelivered = 2;
constexpr int kFeedbackCancelledCode = -1;
const QString kFeedbackTitle = QStringLiteral("反馈对话");
const QString kFeedbackClosedTip = QStringLiteral("对话已关闭");
const QString kFeedbackBlankText = QStringLiteral("不能发送空白消息");
const QString kFeedbackClosed = QStringLiteral("2");
const QString kFeedbackNewest = QStringLiteral("0");
const QString kFeedbackTextCellId = QStringLiteral("TextCellReusedID");
const QString kFeedbackRichCellId = QStringLiteral("RichTextCellReusedID");
const QString kFeedbackTimeCellId = QStringLiteral("TimeCellReusedID");
const QString kFeedbackTipsCellId = QStringLiteral("TipsCellReusedID");
const QString kFeedbackPhotoNotification = QStringLiteral("getphoto");
const QString kFeedbackPicturePlaceholder = QStringLiteral("图片");

template <class Cell>
Cell *dequeue(ui::TableView &table, const QString &identifier)
{
    // The cast gives null both when the pool has no cell and when it has one of another type;
    // either way a new cell is made under the same identifier.
    auto *cell = dynamic_cast<Cell *>(table.dequeueReusableCell(identifier));
    return cell ? cell : new Cell(identifier);
}

// Reads the id through a string, so a number and a numeric text both work; a missing or unreadable
// id counts as 0 and sorts before the positive ones.
qint64 postId(const QVariant &post) { return post.toMap().value(QStringLiteral("id")).toString().toLongLong(); }

QString text(const QVariantMap &post, const char *key) { return post.value(QLatin1String(key)).toString(); }

bool isTrue(const QString &value)
{
    const QString v = value.trimmed().toLower();
    // "TRUE", "Yes" and "1" are true; "0", "no" and an empty text are false, because toLongLong
    // gives 0 for what it cannot parse.
    return v == QLatin1String("true") || v == QLatin1String("yes") || v.toLongLong() != 0;
}

// Each row carries its text inside a local message of the chat client, never sent.
void fillMessage(MyMsgBaseModel &row, const QString &content, qint64 seconds, bool fromSupport)
{
    row.chatType = kFeedbackChatType;
    row.status = kFeedbackDelivered;
    row.inMsg = fromSupport;
    row.sendTime = QDateTime::fromSecsSinceEpoch(seconds);
    auto elem = std::make_shared<im::TextElem>();
    elem->text = content;
    row.elem = elem;
    row.msg.addElem(elem);
}

// The parts the rich-text row leaves to its screen: the title and the picture.
void showRichParts(MyChatRichTextCell &cell, const MyMsgRichTextModel &row)
{
    if (cell.titleLbl)
        cell.titleLbl->setText(row.titleMsg);
    if (row.picPath.isEmpty())
        return;
    ui::ImageView *picture = cell.chatPic();
    picture->setContentMode(ui::ContentMode::ScaleToFill);
    kxwebimage::kx_setImageWithURL(picture, QUrl(row.picPath), ui::imageNamed(kFeedbackPicturePlaceholder));
}

} // namespace

KXFeedbackChatViewController::KXFeedbackChatViewController(const QString &feedbackID, const QString &questionType,
                                                           const QString &status)
    : m_feedbackID(feedbackID), m_questionType(questionType), m_status(status), m_lastID(QLatin1String("")),
      m_loadString(QLatin1String(""))
{
}

KXFeedbackChatViewController::~KXFeedbackChatViewController()
{
    cancelRequests();
    // The observer's lambda holds a bare this, so it has to be removed before the object is gone.
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

void KXFeedbackChatViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    m_handle = nullptr;
    // The first page is requested before the views exist, so pageArrived and pageFailed must test
    // m_tableView before they use it.
    getDataWithLastID(kFeedbackNewest);
    setTitle(kFeedbackTitle);
    fnd::NotificationCenter::defaultCenter().addObserver(this, kFeedbackPhotoNotification, {}, nullptr,
                                                         [this](const fnd::Notification &n) { addPhotoFunc(n); });
    buildViews();
}

void KXFeedbackChatViewController::buildViews()
{
    ui::View *root = view();
    const double w = root->bounds().width();
    const double h = root->bounds().height();
    // The bar's top lies ToolBarLift above the lower edge, and the list ends there: in a view 603
    // high the list covers 0 to 493 and the bar 493 to 539. The masks let the list stretch with
    // the view while the bar keeps its distance from the bottom.
    m_toolbar = MyChatToolBarView::initFeedbackToolBarWithFrame(ui::Rect(0, h - ToolBarLift, w, ToolBarHeight));
    m_toolbar->setAutoresizingMask(ui::FlexibleTopMargin | ui::FlexibleWidth);
    m_toolbar->setMaxLength(MaxTextLength);
    m_toolbar->setDelegate(this);
    m_toolbar->setMoreViewDelegate(this);

    m_tableView = new ui::TableView(ui::Rect(0, 0, w, h - ToolBarLift));
    m_tableView->setAutoresizingMask(ui::FlexibleHeight | ui::FlexibleWidth);
    m_tableView->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    m_tableView->setBackgroundColor(Qt::transparent);
    m_tableView->setDelegate(this);
    m_tableView->setDataSource(this);
    // m_lastID is read when the user pulls, not when the header is set up, so each pull starts
    // from the cursor of the latest page.
    kxrefresh::addHeaderWithCallback(m_tableView, [this] { getDataWithLastID(m_lastID); });
    using HeaderState = ui::RefreshComponent::State;
    kxrefresh::setHeaderTitle(m_tableView, kFeedbackHeaderIdleTitle, HeaderState::Idle);
    kxrefresh::setHeaderTitle(m_tableView, kFeedbackHeaderIdleTitle, HeaderState::Pulling);
    kxrefresh::setHeaderTitle(m_tableView, kFeedbackHeaderRefreshingTitle, HeaderState::Refreshing);
    root->addSubview(m_tableView);
    root->addSubview(m_toolbar);
}

// --- Pages -------------------------------------------------------------------------------------

void KXFeedbackChatViewController::track(net::HTTPRequestOperation *operation)
{
    m_handle = operation;
    // Operations that have been deleted leave null pointers behind; sweeping them out keeps the
    // list from growing with each request.
    m_inFlight.removeAll(nullptr);
    if (operation)
        m_inFlight.append(operation);
}

void KXFeedbackChatViewController::cancelRequests()
{
    for (const QPointer<net::HTTPRequestOperation> &operation : std::as_const(m_inFlight))
        if (operation)
            operation->cancel();
    m_inFlight.clear();
    m_handle = nullptr;
    // An upload is known by a number and not by an operation object, so it is not in m_inFlight
    // and needs its own cancel.
    if (m_uploadHandle != -1)
        KXRequestManager::cancelRequest(m_uploadHandle);
    m_uploadHandle = -1;
}

void KXFeedbackChatViewController::getDataWithLastID(const QString &lastID)
{
    ui::Toast::show();
    const QPointer<KXFeedbackChatViewController> self(this);
    // The cursor travels with the request: m_lastID may have changed when the reply comes, and
    // pageArrived needs the requested value to tell a reload from an older page.
    const QString cursor = lastID;
    track(KXHTTPManagerFeedback::Feedback_getuserfeedbackWithFeedbackID(
        m_feedbackID, cursor,
        [self, cursor](const QVariant &data) {
            if (self)
                self->pageArrived(cursor, data);
        },
        [self](int code, const QString &message) {
            if (self)
                self->pageFailed(code, message);
        }));
}

void KXFeedbackChatViewController::pageArrived(const QString &cursor, const QVariant &data)
{
    m_handle = nullptr;
    ui::Toast::dismiss();
    // Anything but a list counts as an empty page, which adds no posts and leaves the cursor
    // alone.
    QVariantList posts = data.typeId() == QMetaType::QVariantList ? data.toList() : QVariantList();
    // The lowest id comes first, whatever order the server used. The rows follow this order from
    // top to bottom, and m_lastID is taken from the first post below.
    std::stable_sort(posts.begin(), posts.end(),
                     [](const QVariant &a, const QVariant &b) { return postId(a) < postId(b); });
    m_indexData = rowsOfPage(posts);
    if (cursor == kFeedbackNewest) {
        // Replaces the whole list, so older pages fetched by earlier pulls drop out and have to be
        // pulled again.
        m_dataSource = m_indexData;
        if (!m_tapHides && m_tableView) {
            // The newest page is loaded again after each successful send; the flag keeps a second
            // recognizer from being stacked on the table.
            m_tapHides = true;
            const QPointer<KXFeedbackChatViewController> self(this);
            m_tableView->addGestureRecognizer(new ui::TapGestureRecognizer([self](ui::GestureRecognizer &) {
                if (self)
                    self->hiddenKeyBoard();
            }));
        }
        // Has to follow the replacement above: the tip is an ordinary row that went out with the
        // old list, so it is appended anew without doubling.
        if (m_status == kFeedbackClosed)
            setProcessedMessage();
    } else {
        m_dataSource = m_indexData + m_dataSource;
    }
    // Posts 45, 41 and 43 have been sorted to 41, 43, 45, so the cursor becomes "41" and the next
    // pull asks for what lies below it. An empty page keeps the old cursor.
    if (!posts.isEmpty())
        m_lastID = text(posts.first().toMap(), "id");
    if (!m_tableView)
        return;
    m_tableView->reloadData();
    // A refreshing header means the user pulled for older posts, so the list is not thrown to the
    // bottom. Other loads, such as the first one or the reload after a send, scroll to the last
    // row.
    if (kxrefresh::headerRefreshing(m_tableView))
        kxrefresh::headerEndRefreshing(m_tableView);
    else if (!m_dataSource.isEmpty())
        scrollToLastRow();
}

void KXFeedbackChatViewController::pageFailed(int code, const QString &message)
{
    m_handle = nullptr;
    if (m_tableView)
        kxrefresh::headerEndRefreshing(m_tableView);
    // A cancelled request is no failure to report, so the progress toast just goes away.
    if (code == kFeedbackCancelledCode)
        ui::Toast::dismiss();
    else
        ui::Toast::showError(message);
}

// Builds the rows of a sorted page and puts a time row before a post more than TimeRowGap seconds
// away from the last time shown. m_lastMsgTime moves only with a new time row, so the gap counts
// from that row and not from the previous post: starting at 0, posts at 1000, 1200 and 1400 get
// time rows before the first and the third, as 1200 is just 200 away.
QList<std::shared_ptr<MyModel>> KXFeedbackChatViewController::rowsOfPage(const QVariantList &posts)
{
    QList<std::shared_ptr<MyModel>> rows;
    for (const QVariant &value : posts) {
        const QVariantMap post = value.toMap();
        const qint64 created = text(post, "create_time").toLongLong();
        if (std::abs(double(created) - m_lastMsgTime) > TimeRowGap) {
            auto time = std::make_shared<MyTimeModel>();
            time->timeStr = kxdate::formatteStringByDays(QDateTime::fromSecsSinceEpoch(created), true);
            time->sendTime = QDateTime::fromSecsSinceEpoch(created);
            rows.append(time);
            m_lastMsgTime = double(created);
        }
        rows.append(rowOfPost(post));
    }
    return rows;
}

std::shared_ptr<MyModel> KXFeedbackChatViewController::rowOfPost(const QVariantMap &post) const
{
    const QString content = text(post, "content");
    const QString picture = text(post, "pic_path");
    const qint64 created = text(post, "create_time").toLongLong();
    const bool question = text(post, "is_question") == QLatin1String("1");
    // The opening question counts as the user's own whatever is_user says; any other post is
    // support's unless is_user is true.
    const bool fromSupport = !question && !isTrue(text(post, "is_user"));
    // The question takes the rich row even without a picture, because its title is shown there; a
    // follow-up with a picture takes the same row with no title.
    if (question || !picture.isEmpty()) {
        auto row = std::make_shared<MyMsgRichTextModel>();
        fillMessage(*row, content, created, fromSupport);
        row->titleMsg = question ? m_questionType : QString();
        row->textMsg = content;
        row->picPath = picture;
        row->picWidth = row->picHeight = kFeedbackPictureSide;
        row->picThumbWidth = row->picThumbHeight = kFeedbackPictureSide;
        return row;
    }
    auto row = std::make_shared<MyMsgTextModel>();
    fillMessage(*row, content, created, fromSupport);
    row->textMsg = content;
    return row;
}

void KXFeedbackChatViewController::setProcessedMessage()
{
    auto tips = std::make_shared<MyMsgTipsModel>();
    tips->tipsStr = kFeedbackClosedTip;
    m_dataSource.append(tips);
    if (m_toolbar) {
        m_toolbar->removeFromSuperview();
        m_toolbar->deleteLater();
        // deleteLater leaves the bar alive until the event loop runs, so the pointer is cleared at
        // once. hiddenKeyBoard, didChangeToolBarHight and the failed-send callback test it, and a
        // later call of this method skips the block.
        m_toolbar = nullptr;
    }
    // With the bar gone, the list takes over the full height of the view.
    if (m_tableView)
        m_tableView->setFrame(view()->bounds());
}

void KXFeedbackChatViewController::scrollToLastRow()
{
    // Pending layout is finished first so that the rows just loaded have their places. Callers
    // make sure there is at least one row; an empty list would give row -1.
    m_tableView->layoutIfNeeded();
    m_tableView->scrollToRow(ui::IndexPath::forRow(int(m_dataSource.size()) - 1, 0),
                             ui::TableViewScrollPosition::Bottom, true);
}

// --- Input -------------------------------------------------------------------------------------

void KXFeedbackChatViewController::hiddenKeyBoard()
{
    if (m_toolbar)
        m_toolbar->endEditing(true);
}

void KXFeedbackChatViewController::sendText(const QString &message)
{
    // The trimmed copy only decides whether the message is blank; the text itself is sent with its
    // spaces.
    if (KXCommons::judgeNil(message.trimmed())) {
        ui::Toast::showInfo(kFeedbackBlankText);
        return;
    }
    m_loadString = message;
    sendMessageWithAttachmentID(QString(), message);
}

void KXFeedbackChatViewController::sendMessageWithAttachmentID(const QString &attachmentID, const QString &content)
{
    ui::Toast::show();
    const QPointer<KXFeedbackChatViewController> self(this);
    // Only a text post gives its text back: a failed picture leaves the draft alone.
    const bool textPost = !content.isNull();
    const QString sent = content;
    track(KXHTTPManagerFeedback::Feedback_addUserFeedbackWithAttachmentID(
        attachmentID, content, m_feedbackID,
        [self](const QVariant &) {
            if (!self)
                return;
            // The reload starts a newly tracked request, so m_handle is not cleared here as it is
            // on failure.
            self->getDataWithLastID(kFeedbackNewest);
            self->m_loadString = QLatin1String("");
        },
        [self, textPost, sent](int, const QString &message) {
            if (!self)
                return;
            self->m_handle = nullptr;
            ui::Toast::showError(message);
            if (textPost && self->m_toolbar)
                self->m_toolbar->inputTextView()->setText(sent);
        }));
}

void KXFeedbackChatViewController::didChangeToolBarHight(double height)
{
    if (!m_tableView || !m_toolbar)
        return;
    const QPointer<KXFeedbackChatViewController> self(this);
    const double barHeight = m_toolbar->frame().height();
    ui::Animation::animate(kFeedbackResizeDuration, [self, height, barHeight] {
        if (!self || !self->m_tableView)
            return;
        // The smaller of two heights wins: the screen less the bar and the navigation area, or the
        // view less the reported height. With a screen of 667, a bar of 46, a view of 603 and a
        // height of 110 that is min(557, 493) = 493.
        const double listHeight = std::min(ui::Screen::bounds().height() - barHeight - kFeedbackNavigationHeight,
                                           self->view()->bounds().height() - height);
        const ui::Rect frame = self->m_tableView->frame();
        self->m_tableView->setFrame(ui::Rect(frame.x(), frame.y(), frame.width(), listHeight));
        // Rows that all fit need no scrolling, and scrollToLastRow must not run on an empty list.
        if (self->m_tableView->contentSize().height > listHeight && !self->m_dataSource.isEmpty())
            self->scrollToLastRow();
    });
}

// --- Table -------------------------------------------------------------------------------------

int KXFeedbackChatViewController::numberOfRows(ui::TableView &, int) { return int(m_dataSource.size()); }

std::optional<double> KXFeedbackChatViewController::heightForHeaderInSection(ui::TableView &, int)
{
    return kFeedbackHeaderHeight;
}

std::optional<double> KXFeedbackChatViewController::heightForFooterInSection(ui::TableView &, int) { return 0; }

// Tests the same row types in the same order as cellForRow. A new type has to be added to both, or
// it gets no height here and a blank cell there.
std::optional<double> KXFeedbackChatViewController::heightForRow(ui::TableView &, const ui::IndexPath &indexPath)
{
    MyModel *row = m_dataSource.at(indexPath.row).get();
    if (auto *rich = dynamic_cast<MyMsgRichTextModel *>(row))
        return MyChatRichTextCell::heightForModel(*rich);
    if (auto *plain = dynamic_cast<MyMsgTextModel *>(row))
        return MyChatTextCell::heightForModel(*plain);
    if (auto *time = dynamic_cast<MyTimeModel *>(row))
        return MyChatTimeCell::heightForModel(*time);
    if (auto *tips = dynamic_cast<MyMsgTipsModel *>(row))
        return MyChatTipsCell::heightForModel(*tips) + kFeedbackTipsExtra;
    return 0;
}

ui::TableViewCell *KXFeedbackChatViewController::cellForRow(ui::TableView &table, const ui::IndexPath &indexPath)
{
    const std::shared_ptr<MyModel> &row = m_dataSource.at(indexPath.row);
    ui::TableViewCell *made = nullptr;
    if (auto rich = std::dynamic_pointer_cast<MyMsgRichTextModel>(row)) {
        auto *cell = dequeue<MyChatRichTextCell>(table, kFeedbackRichCellId);
        // The fields are set on each use and not just at creation, since a reused cell still
        // carries those of the row it showed before.
        cell->isFeedback = true;
        cell->url = QUrl(rich->picPath);
        cell->setContent(rich);
        showRichParts(*cell, *rich);
        made = cell;
    } else if (auto plain = std::dynamic_pointer_cast<MyMsgTextModel>(row)) {
        auto *cell = dequeue<MyChatTextCell>(table, kFeedbackTextCellId);
        cell->isFeedback = true;
        cell->setContent(plain);
        made = cell;
    } else if (auto time = std::dynamic_pointer_cast<MyTimeModel>(row)) {
        auto *cell = dequeue<MyChatTimeCell>(table, kFeedbackTimeCellId);
        cell->setContent(*time);
        made = cell;
    } else if (auto tips = std::dynamic_pointer_cast<MyMsgTipsModel>(row)) {
        auto *cell = dequeue<MyChatTipsCell>(table, kFeedbackTipsCellId);
        cell->setContent(*tips);
        made = cell;
    }
    // A row of an unknown type still gets a plain cell, so the background call below has an object
    // to work on and the table is not handed a null.
    if (!made)
        made = new ui::TableViewCell(ui::TableViewCellStyle::Default, QString());
    made->contentView()->setBackgroundColor(Qt::transparent);
    return made;
}

/*
 * Runs a screen with one floor of a post as the table's head and its sub-comments as rows, loaded
 * page by page. Each reply passes through pageArrived, which swaps in the newer floor record,
 * rebuilds the head on a first page and hands the records to the table controller. m_getDataHandl
 * is the shared busy mark: -1 means idle, and page loads and the floor's deletion both wait for
 * it. m_sort and m_before steer a screen opened at one particular comment until its first page
 * arrives. On leaving the stack, the screen writes its rows back into the shared floor record
 * before telling its opener.
 */
#include "comment/VZFeedCommentDetail.h"

#include "comment/CommentKeyBoard.h"
#include "comment/CommentViewModel.h"
#include "comment/DynamicContentCell.h"
#include "comment/KXCommentOperationView.h"
#include "comment/VZFeedCommentCell.h"
#include "community/model/KXRequestManager+Community.h"
#include "post/model/KXRequestManager+temp.h"
#include "post/model/VZFeedDetailData.h"
#include "post/model/VZFeedDetailDataComments.h"
#include "post/model/VZFeedDetailPostsCommentsList.h"

#include "account/KXUser.h"
#include "core/KXNamedScreen.h"
#include "core/KXAppEngine.h"
#include "core/KXModelTableViewController.h"
#include "core/kxconfig.h"
#include "core/kxleftbarbuttonitem.h"
#include "network/KXResponse.h"
#include "network/KXURLCache.h"

#include "foundation/ClassRegistry.h"
#include "foundation/Dispatch.h"
#include "foundation/Error.h"
#include "foundation/Timer.h"
#include "ui/Screen.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/controls/Button.h"
#include "ui/overlays/Toast.h"
#include "ui/table/TableView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QMetaObject>
#include <QVariantMap>

#include <algorithm>
#include <vector>
#include <utility>

namespace {

// The post's own page, made by its class name.
const QString kCommentDetailPostClass = QStringLiteral("VZFeedDetailVC");
// The value sent under this key is the floor's topic_id, not the id of the floor itself.
const QString kCommentDetailPostKey = QStringLiteral("feedID");
const QString kCommentDetailMoreTextKey = QStringLiteral("T2");
const QString kCommentDetailTableKey = QStringLiteral("B2");
const QString kCommentDetailLoadBeforeKey = QStringLiteral("T1");
const QString kCommentDetailProfileClass = QStringLiteral("UserDetailInfoVC");
// Goes out as the before argument of the first request when the screen was opened with a sort id;
// once a reply or an error comes in, m_before falls back to the "0" below.
const QString kCommentDetailBeforeFirst = QStringLiteral("1");
const QString kCommentDetailBeforeNone = QStringLiteral("0");
const QString kCommentDetailMarked = QStringLiteral("1");
const QString kCommentDetailAll = QStringLiteral("1");
const QString kCommentDetailPostsAction = QStringLiteral("dynamic.getcommentslist");
const QString kCommentDetailTopicAction = QStringLiteral("topic.getdynamic");
const QStringList kCommentDetailLoadingTitles = {QStringLiteral("加载中."), QStringLiteral("加载中.."),
                                                  QStringLiteral("加载中...")};
constexpr double kCommentDetailBackWidth = 44;
constexpr double kCommentDetailFeedWidth = 80;
constexpr double kCommentDetailLoadBeforeX = 55;
// On a screen 375 wide the gap is 0.032 x 375 = 12, so the button starts 12 below the floor's
// content and the head grows by 12 + 16 = 28.
constexpr double kCommentDetailLoadBeforeGap = 0.032; // of the screen width
constexpr double kCommentDetailLoadBeforeWidth = 200;
constexpr double kCommentDetailLoadBeforeHeight = 16;
constexpr double kCommentDetailLoadBeforeFont = 15;
constexpr int kCommentDetailSheetType = 1;

// Uses the pointer form of any_cast, which yields null for an empty any or another type instead of
// throwing, so callers can pass a missing last item and just test the result.
VZFeedCommentDetail::Comment commentDetailRecord(const std::any &item)
{
    if (const auto *comment = std::any_cast<VZFeedCommentDetail::Comment>(&item))
        return *comment;
    return nullptr;
}

} // namespace

// With showKeyBoard set, the first viewDidAppear opens the keyboard addressed to `answer`; without
// it the answer is kept but unused there.
VZFeedCommentDetail::VZFeedCommentDetail(Floor post, Comment answer, bool showKeyBoard)
    : m_post(std::move(post)), m_user(std::move(answer)), m_show(showKeyBoard)
{
}

// isMessage adds the right bar button that leads to the whole post. m_sort stays null here, so
// paging follows the last loaded record from the start.
VZFeedCommentDetail::VZFeedCommentDetail(Floor post, bool isMessage) : m_post(std::move(post)), m_isMessage(isMessage)
{
}

// Opens the list at the comment whose sort equals sortId. That comment is marked when the first
// page arrives, and the head may then offer a button for the earlier ones.
VZFeedCommentDetail::VZFeedCommentDetail(Floor post, QString sortId)
    : m_post(std::move(post)), m_isMessage(true), m_sort(std::move(sortId)), m_before(kCommentDetailBeforeFirst)
{
}

VZFeedCommentDetail::~VZFeedCommentDetail()
{
    // The table controller holds this screen as its delegate and may outlive this destructor's
    // body, so the link is cut before the members go.
    if (m_tableController)
        m_tableController->setDelegate(nullptr);
}

// ---- building -----------------------------------------------------------------------------

void VZFeedCommentDetail::viewDidLoad()
{
    // From here on m_post is non-null: pageArrived replaces it only with a non-null record, and
    // the other methods dereference it without a check.
    if (!m_post)
        m_post = std::make_shared<VZFeedDetailData>();
    BaseKeyboardViewController::viewDidLoad();
    setResizeView(view());
    // Keeps the "1" set by the sort id constructor; the other constructors leave the field empty
    // and get "0".
    if (m_before.isEmpty())
        m_before = kCommentDetailBeforeNone;
    m_infomationName = kCommentDetailLoadingTitles;
    m_infomationNameIndex = 0;
    // Must be -1 before the refresh below, because a page request is dropped while the mark holds
    // anything else.
    m_getDataHandl = -1;
    // The keyboard's record needs the floor and topic ids before anything is sent; pageArrived
    // sets them again, since the reply may bring a new floor record.
    commentViewdata()->parentID = m_post->id;
    commentViewdata()->topicID = m_post->topic_id;
    setTitle(Title);

    m_tableController = new KXModelTableViewController(this, KXCellClass());
    // The delegate is set before the refresh starts, as the page request comes back through
    // tableVCGetDataWithLastItemPageDesc on this object.
    m_tableController->setDelegate(this);
    applyTheme();
    m_tableController->headerBeginRefreshing(false);
    if (keyboard())
        keyboard()->setMaxLength(MaxCommentLength);
}

void VZFeedCommentDetail::applyTheme()
{
    // A theme switch can reach the screen before viewDidLoad has made the table; viewDidLoad calls
    // this method itself once it has.
    if (!m_tableController)
        return;
    m_tableController->setMoreCellTextColor(KXAppEngine::colorForColorKey(kCommentDetailMoreTextKey));
    kxconfig::setConfigBackground(m_tableController->tableView(), kCommentDetailTableKey);
}

void VZFeedCommentDetail::viewSwitchTheme()
{
    BaseKeyboardViewController::viewSwitchTheme();
    applyTheme();
}

void VZFeedCommentDetail::viewWillAppear(bool animated)
{
    BaseKeyboardViewController::viewWillAppear(animated);
    if (!m_tableController)
        return;
    ui::View *list = m_tableController->view();
    ui::Rect frame = list->frame();
    // Leaves CommentBarRoom free under the list for the comment bar. The height is taken from the
    // view again at each appearance, while the list's origin and width stay as they are.
    frame.size.height = view()->frame().height() - CommentBarRoom;
    list->setFrame(frame);
}

void VZFeedCommentDetail::viewDidAppear(bool animated)
{
    BaseKeyboardViewController::viewDidAppear(animated);
    // The bar button handlers hold the screen weakly, so a tap delivered after its destruction
    // does nothing.
    const QPointer<VZFeedCommentDetail> screen(this);
    navigationItem()->setLeftBarButtonItems(kxleftbarbuttonitem::leftRightBTNsWithImageName(
        kxleftbarbuttonitem::BackImage, kxleftbarbuttonitem::BackHighlightImage, kCommentDetailBackWidth, this,
        [screen] {
            if (screen && screen->navigationController())
                screen->navigationController()->popViewControllerAnimated(true);
        }));
    if (m_isMessage)
        navigationItem()->setRightBarButtonItems(kxleftbarbuttonitem::leftRightBTNsWithName(
            FeedTitle, kCommentDetailFeedWidth, this, [screen] {
                if (screen)
                    screen->pushFeedDetail();
            }));
    // Runs on each appearance, also when a pushed screen is popped. Clearing m_show makes the
    // automatic answer happen once; later appearances dismiss the keyboard instead.
    if (m_user && m_show) {
        answer(m_user);
        m_show = false;
    } else if (keyboard()) {
        keyboard()->dismiss();
    }
}

void VZFeedCommentDetail::viewDidDisappear(bool animated)
{
    BaseKeyboardViewController::viewDidDisappear(animated);
    // Covered by a pushed screen it is still in the stack; only leaving it closes.
    if (ui::NavigationController *navigation = navigationController()) {
        const std::vector<ui::ViewController *> &stack = navigation->viewControllers();
        if (std::find(stack.begin(), stack.end(), this) != stack.end())
            return;
    }
    if (keyboard())
        keyboard()->setHidden(false);
    // Comes before the callback below, so that the receiver finds the floor's sub-comments already
    // updated.
    replaceComment();
    // toInt gives 0 for text that is not a number, and a count of 0 is not reported. The opener
    // hears of a change only if the latest page request succeeded and the count is within the
    // handed-back limit.
    const int count = m_post->comment_count.toInt();
    if (m_requestSuccess && count >= 1 && count <= HandedBackComments && m_statusChange)
        m_statusChange(true, m_post);
}

// The post page shows up to four sub-comments under a floor: hand it what
// this screen saw last, so deletions and answers show there at once.
void VZFeedCommentDetail::replaceComment()
{
    // Without a first page there is nothing newer to hand back, so the floor record is left
    // untouched.
    if (m_dataArray.isEmpty())
        return;
    if (m_post->comment_count.toInt() <= HandedBackComments && m_tableController) {
        m_post->comments.reset();
        m_post->comments.setEmpty();
        // Reads the table's records rather than m_dataArray: deleteComment erases from the table's
        // list, and later pages are added there, while m_dataArray keeps the first page that had
        // content.
        const std::vector<std::any> &records = m_tableController->dataArray();
        for (size_t i = 0; i < std::min<size_t>(records.size(), HandedBackComments); ++i) {
            if (Comment comment = commentDetailRecord(records[i]))
                m_post->comments.append(std::move(comment));
        }
    }
    m_post->local_detal = QString();
}

// ---- pages ------------------------------------------------------------------------------------

void VZFeedCommentDetail::tableVCGetDataWithLastItemPageDesc(KXModelTableViewController &, const std::any &lastItem,
                                                             unsigned page, bool)
{
    if (m_getDataHandl != -1)
        return;
    if (page == 1) {
        // Page 1 means a refresh, so cached list replies are dropped first; otherwise the old page
        // could be served again.
        KXURLCache::clearCacheWithParam({{QStringLiteral("api"), ListAction}});
        getData(false, std::any());
    } else {
        getData(true, lastItem);
    }
}

void VZFeedCommentDetail::getData(bool isGetMore, const std::any &lastItem)
{
    QString sortValue;
    if (const Comment last = commentDetailRecord(lastItem))
        sortValue = last->sort;
    // The sort id the screen was opened with wins over the last row's. addTableHeader clears it
    // after the first page, and from then on each further page continues from the last record's
    // sort.
    if (!m_sort.isNull())
        sortValue = m_sort;
    if (m_getDataHandl != -1)
        return;
    const QPointer<VZFeedCommentDetail> screen(this);
    // The stored handle marks the request as running. Both callbacks reset it to -1 before
    // anything else, and both do nothing if the screen is gone.
    m_getDataHandl = KXRequestManagerTemp::post_commentsWithPost_id(
        m_post->id, sortValue, m_before, PageSize,
        [screen, isGetMore](const KXResponse &response, int) {
            if (screen)
                screen->pageArrived(response.as<VZFeedDetailPostsCommentsList>(), isGetMore);
        },
        [screen](const fnd::Error &error, int) {
            if (screen)
                screen->pageFailed(error);
        });
}

void VZFeedCommentDetail::pageArrived(const std::shared_ptr<VZFeedDetailPostsCommentsList> &reply, bool isGetMore)
{
    m_getDataHandl = -1;
    m_before = kCommentDetailBeforeNone;
    m_requestSuccess = true;
    // A reply without data is handled as an empty page: the floor record stays, and the table gets
    // no records and, without a reply, a null list size.
    const auto data = reply ? reply->data : nullptr;
    const std::vector<Comment> comments = data ? data->comments.records() : std::vector<Comment>();
    // The mark has to be set before htmlParse runs again, and both before the rows reach the
    // table. The records are shared pointers, so the table shows the same changed objects.
    if (m_hasTime) {
        for (const Comment &comment : comments) {
            comment->hasTime = kCommentDetailAll;
            comment->htmlParse();
        }
    }
    // Must run before addTableHeader, which clears m_sort. If no record carries that sort, nothing
    // is marked.
    if (!m_sort.isEmpty()) {
        const auto marked = std::find_if(comments.begin(), comments.end(),
                                         [this](const Comment &comment) { return comment->sort == m_sort; });
        if (marked != comments.end())
            (*marked)->isArgumentsSort = kCommentDetailMarked;
    }

    const QList<Comment> page(comments.begin(), comments.end());
    if (!isGetMore) {
        // The floor is swapped before the head is built, because addTableHeader draws and measures
        // m_post.
        if (data && data->post)
            m_post = data->post;
        commentViewdata()->parentID = m_post->id;
        commentViewdata()->topicID = m_post->topic_id;
        m_post->local_detal = kCommentDetailAll;
        m_dataArray = page;
        addTableHeader(data ? data->before_size : QString());
        // Changes the shared record, so the flag is in place when the same record goes to the
        // table at the end of this method.
        if (!comments.empty())
            comments.front()->first = true;
    } else if (m_dataArray.isEmpty()) {
        // A further page that arrives while no first-page records are held also supplies the floor
        // and fills m_dataArray, but the head is not rebuilt.
        if (data && data->post)
            m_post = data->post;
        m_dataArray = page;
    }
    if (m_beforeTimer)
        stopTimer();
    std::vector<std::any> records(comments.begin(), comments.end());
    if (m_tableController)
        m_tableController->addDataArray(records, reply ? reply->list_size : QString());
}

void VZFeedCommentDetail::pageFailed(const fnd::Error &error)
{
    m_getDataHandl = -1;
    m_before = kCommentDetailBeforeNone;
    // Leaving the screen after this failure does not call m_statusChange, even if an earlier page
    // had loaded.
    m_requestSuccess = false;
    if (m_beforeTimer)
        stopTimer();
    if (m_tableController)
        m_tableController->reloadData();
    ui::Toast::showError(error.localizedDescription());
}

void VZFeedCommentDetail::loadNewData()
{
    if (!m_tableController || m_getDataHandl != -1)
        return;
    // Asks for what follows the last row, so a comment just sent is added without reloading the
    // list. With no rows it loads the first page, and during a running request it does nothing.
    const std::vector<std::any> &records = m_tableController->dataArray();
    if (records.empty())
        getData(false, std::any());
    else
        getData(true, records.back());
}

// ---- the head ---------------------------------------------------------------------------------

void VZFeedCommentDetail::addTableHeader(const QString &beforeSize)
{
    if (!m_tableController)
        return;
    const double width = ui::Screen::bounds().width();
    auto *cell = new VZFeedCommentCell();
    cell->setIsDetail(true);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->setDelegate(this);
    // Taken from m_sort before it is cleared below, and set before setData, which builds the
    // floor's rich text from the record.
    m_post->issecond = m_sort.isEmpty() ? QString() : kCommentDetailMarked;
    cell->setData(m_post);
    double height = VZFeedCommentCell::cellHeight(*m_post);
    if (!m_sort.isEmpty()) {
        // toLongLong returns 0 for missing or non-numeric text, so the button appears only for a
        // positive count of earlier comments. A floor 100 high on a 375 wide screen puts it at y =
        // 112, and the head becomes 128 high.
        if (beforeSize.toLongLong() > 0) {
            auto *button = new ui::Button(ui::Rect(kCommentDetailLoadBeforeX,
                                                   height + kCommentDetailLoadBeforeGap * width,
                                                   kCommentDetailLoadBeforeWidth, kCommentDetailLoadBeforeHeight));
            button->setBackgroundColor(Qt::transparent);
            button->setTitle(LoadBeforeTitle, ui::ControlStateNormal);
            kxconfig::setConfigNText(button, kCommentDetailLoadBeforeKey);
            button->titleLabel()->setFont(ui::Font::systemFont(kCommentDetailLoadBeforeFont));
            button->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
            const QPointer<VZFeedCommentDetail> screen(this);
            button->addTarget(ui::ControlEvent::TouchUpInside, this, [screen] {
                if (screen)
                    screen->getBefore();
            });
            cell->addSubview(button);
            m_loadBeforeBtn = button;
            height += kCommentDetailLoadBeforeGap * width + kCommentDetailLoadBeforeHeight;
        }
        // Ends the opened-at-a-comment state: the next refresh sends no fixed sort id, and the
        // head it builds has no button.
        m_sort = QString();
    }
    cell->setFrame(ui::Rect(0, 0, width, height));
    ui::TableView *table = m_tableController->tableView();
    ui::View *old = table->tableHeaderView();
    table->setTableHeaderView(cell);
    // Deferred deletion keeps the old head alive until control is back in the event loop, in case
    // one of its own handlers is still running.
    if (old && old != cell)
        old->deleteLater();
    m_headCell = cell;
}

void VZFeedCommentDetail::getBefore()
{
    // The animation starts before the refresh and is ended by pageArrived or pageFailed. With
    // m_sort cleared and m_before at "0", the refresh asks for the first page without an anchor.
    timerStart();
    if (m_tableController)
        m_tableController->headerBeginRefreshing(false);
}

void VZFeedCommentDetail::timerStart()
{
    // A second tap during loading keeps the running timer instead of starting another.
    if (m_beforeTimer)
        return;
    m_beforeTimer = new fnd::Timer(this);
    m_beforeTimer->start(LoadingStepMs, true, [this] { updateInfomationButton(); });
    // Triggers the first step now, so the title changes without waiting for LoadingStepMs.
    m_beforeTimer->fire();
}

void VZFeedCommentDetail::updateInfomationButton()
{
    if (m_infomationName.isEmpty())
        return;
    if (m_infomationNameIndex >= m_infomationName.size())
        m_infomationNameIndex = 0;
    if (m_loadBeforeBtn)
        m_loadBeforeBtn->setTitle(m_infomationName.at(m_infomationNameIndex), ui::ControlStateNormal);
    // With three titles the index runs 0, 1, 2, 0. stopTimer does not reset it, so a later
    // animation goes on from the title after the last one shown.
    m_infomationNameIndex = (m_infomationNameIndex + 1) % m_infomationName.size();
}

void VZFeedCommentDetail::stopTimer()
{
    // The title is restored even when no timer runs; the timer pointer is then cleared, which is
    // what lets timerStart begin again.
    if (m_loadBeforeBtn)
        m_loadBeforeBtn->setTitle(LoadBeforeTitle, ui::ControlStateNormal);
    if (!m_beforeTimer)
        return;
    m_beforeTimer->stop();
    m_beforeTimer->deleteLater();
    m_beforeTimer = nullptr;
}

void VZFeedCommentDetail::replySecondAnswer(const Floor &)
{
    // Answers the floor itself: the parent id is the floor's, and no user or sub-comment is named,
    // unlike in answer().
    showCommentKeyboardWithPlaceHolderTopicIDParentIDToUserIDPreIDPostIDMaxComment(
        KeyboardPlaceholder, m_post->topic_id, m_post->id, QString(QStringLiteral("")), std::nullopt,
        QString(QStringLiteral("")), MaxCommentLength);
}

void VZFeedCommentDetail::userFunc(const QString &userId) { pushProfile(userId); }

void VZFeedCommentDetail::contentDeleFunc(const QString &, const Floor &, const Comment &)
{
    // Shares the busy mark with paging, so the floor cannot be deleted during a page load, and no
    // page is requested while the deletion runs.
    if (m_getDataHandl != -1)
        return;
    ui::Toast::show();
    const QPointer<VZFeedCommentDetail> screen(this);
    m_getDataHandl = KXRequestManagerTemp::postDeleteWithID(
        m_post->id,
        [screen](const KXResponse &, int) {
            ui::Toast::showSuccess(DeletedText);
            if (!screen)
                return;
            screen->m_getDataHandl = -1;
            // The success message stays over this screen for PopDelayMs before popFunc runs; the
            // weak pointer covers a screen closed in the meantime.
            fnd::Dispatch::after(PopDelayMs, [screen] {
                if (screen)
                    screen->popFunc();
            }, screen);
        },
        [screen](const fnd::Error &, int) {
            ui::Toast::dismiss();
            if (screen)
                screen->m_getDataHandl = -1;
        });
}

void VZFeedCommentDetail::popFunc()
{
    // Only the post page knows how to drop the floor; a message list leaves
    // the screen open on the deleted floor.
    if (!m_delPopFunc)
        return;
    // The opener drops the floor first, while this screen is still on the stack.
    m_delPopFunc();
    if (navigationController())
        navigationController()->popViewControllerAnimated(true);
}

// ---- rows ------------------------------------------------------------------------------------------

KXCellClass VZFeedCommentDetail::tableVCCellClassForRowAtIndexPathItemIdentifier(KXModelTableViewController &,
                                                                                 const ui::IndexPath &,
                                                                                 const std::any &, QString &identifier)
{
    identifier = RowIdentifier;
    return KXCellClass::of<DynamicContentCell>();
}

void VZFeedCommentDetail::tableVCSetContentCellIndexPath(KXModelTableViewController &, const std::any &,
                                                         ui::TableViewCell *cell, const ui::IndexPath &)
{
    auto *row = dynamic_cast<DynamicContentCell *>(cell);
    if (!row)
        return;
    row->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // Rows are reused, so the handlers are set again each time a row is filled. They receive the
    // comment as an argument and capture no record, which keeps them valid for whichever row the
    // cell shows next.
    const QPointer<VZFeedCommentDetail> screen(this);
    row->setLongTouch([screen](const Comment &comment, DynamicContentCell *pressed, const ui::Point &point) {
        if (screen)
            screen->longPress(comment, pressed, point);
    });
    row->setCallBack([screen](const Comment &comment) {
        if (screen)
            screen->answer(comment);
    });
    row->setUserFunc([screen](const QString &userId) {
        if (screen)
            screen->pushProfile(userId);
    });
}

void VZFeedCommentDetail::answer(const Comment &comment)
{
    if (!comment)
        return;
    // Same parent floor as replySecondAnswer, but with the comment's author as the addressed user
    // and the comment's id as the post being answered.
    showCommentKeyboardWithPlaceHolderTopicIDParentIDToUserIDPreIDPostIDMaxComment(
        ReplyPlaceholder.arg(comment->user_name), m_post->topic_id, m_post->id, comment->user_id, std::nullopt,
        comment->id, MaxCommentLength);
}

void VZFeedCommentDetail::pushProfile(const QString &userId)
{
    // The profile screen is made by name and given its user through the meta-object system, which
    // avoids a compile-time dependency. If the class is unknown or has no invokable setUser for
    // this type, nothing is pushed and the unique_ptr frees the object.
    std::unique_ptr<ui::ViewController> profile =
        fnd::ClassRegistry::create<ui::ViewController>(kCommentDetailProfileClass);
    auto user = std::make_shared<KXUser>();
    user->user_id = userId;
    if (!profile || !QMetaObject::invokeMethod(profile.get(), "setUser", Q_ARG(std::shared_ptr<KXUser>, user)))
        return;
    if (ui::NavigationController *navigation = navigationController())
        navigation->pushViewController(profile.release(), true);
}

void VZFeedCommentDetail::pushFeedDetail()
{
    KXNamedScreen::push(navigationController(), kCommentDetailPostClass, {{kCommentDetailPostKey, m_post->topic_id}});
}

void VZFeedCommentDetail::refreashDataOnSendFinish()
{
    // Clears the addressed user left by the last answer, so that the next message does not inherit
    // it.
    commentViewdata()->toUserID = QStringLiteral("");
    KXURLCache::clearCacheWithParam({{QStringLiteral("api"), ListAction}});
    // The post's comment list and the topic itself are cached under their own actions, so both
    // entries for this topic are dropped along with the list above.
    KXURLCache::clearCacheWithParam(
        {{QStringLiteral("api"), kCommentDetailPostsAction}, {QStringLiteral("dynamicId"), m_post->topic_id}});
    KXURLCache::clearCacheWithParam(
        {{QStringLiteral("api"), kCommentDetailTopicAction}, {QStringLiteral("topicId"), m_post->topic_id}});
    const QPointer<VZFeedCommentDetail> screen(this);
    fnd::Dispatch::after(AfterSendDelayMs, [screen] {
        if (screen)
            screen->loadNewData();
    }, this);
}

// ---- the action sheet ---------------------------------------------------------------------------

void VZFeedCommentDetail::longPress(const Comment &comment, DynamicContentCell *cell, ui::Point point)
{
    if (!cell || !m_tableController)
        return;
    m_floorComment = comment;
    auto *sheet = new KXCommentOperationView(kCommentDetailSheetType);
    sheet->setShowPointYAdd(true);
    sheet->setFeedCommentData(comment);
    sheet->setInController(this);
    sheet->setFrameY(-SheetRoom);

    ui::TableView *table = m_tableController->tableView();
    // q is the pressed point in the screen's view and places the sheet, whereas c and o below are
    // in the table's content coordinates.
    ui::Point q = cell->convertPointToView(point, view());
    const double o = table->contentOffset().y;
    const double c = cell->frame().minY();
    const double h = cell->frame().height();
    const double visible = table->frame().height();
    bool scrolled = false;
    if (q.y < 0) {
        table->setContentOffset(ui::Point(0, q.y + o - SheetRoom), true);
        // c + h - o is how much of the row shows below the table's top edge: at offset 300, a row
        // from 250 to 340 has 40 left. If that is less than SheetRoom, the list moves down to make
        // room.
        scrolled = true;
    } else if (c + h - o < SheetRoom) {
        table->setContentOffset(ui::Point(0, o - SheetRoom), true);
        q = cell->convertPointToView(ui::Point(point.x, point.y - SheetRoom), view());
        scrolled = true;
    } else if (c > o + visible - SheetRoom) {
        table->setContentOffset(ui::Point(0, o + SheetRoom), true);
        q = cell->convertPointToView(ui::Point(point.x, point.y - SheetRoom), view());
        scrolled = true;
    }
    if (q.y < SheetRoom) {
        table->setContentOffset(ui::Point(0, table->contentOffset().y - (SheetRoom - q.y)), true);
        q = cell->convertPointToView(ui::Point(point.x, point.y + SheetRoom), view());
        scrolled = true;
    }

    // The row may be destroyed while the sheet is open, so the hide handler checks a weak pointer
    // before removing the highlight.
    const QPointer<DynamicContentCell> row(cell);
    cell->setIsHighted(true);
    sheet->setHide([row] {
        if (row)
            row->setIsHighted(false);
    });
    const QPointer<VZFeedCommentDetail> screen(this);
    sheet->setDeleteBlock([screen](const Floor &, const Comment &deleted) {
        if (screen)
            screen->deleteComment(deleted);
    });
    // After a scroll the sheet waits SheetDelayMs, giving the animated move time before it appears
    // at q.
    KXCommentOperationView::showOnHost(sheet, this, q, scrolled ? SheetDelayMs : 0);
}

void VZFeedCommentDetail::deleteComment(const Comment &comment)
{
    if (!comment)
        return;
    ui::Toast::show();
    const QPointer<VZFeedCommentDetail> screen(this);
    KXRequestManagerTemp::postDeleteWithID(
        comment->id,
        [screen, comment](const KXResponse &, int) {
            ui::Toast::showSuccess(DeletedText);
            if (!screen)
                return;
            // By the record, not its row: the list may have moved on since the press.
            if (KXModelTableViewController *list = screen->m_tableController) {
                std::vector<std::any> &records = list->dataArray();
                const auto gone = std::find_if(records.begin(), records.end(), [&comment](const std::any &item) {
                    // Compares shared pointers, not ids: just the pressed record matches, and if a
                    // refresh has replaced the records, nothing is erased.
                    return commentDetailRecord(item) == comment;
                });
                if (gone != records.end())
                    records.erase(gone);
                // Erasing changes the controller's own list in place, so the table has to be
                // reloaded to match it.
                list->tableView()->reloadData();
            }
            screen->m_getDataHandl = -1;
        },
        [screen](const fnd::Error &, int) {
            ui::Toast::dismiss();
            if (screen)
                screen->m_getDataHandl = -1;
        });
}

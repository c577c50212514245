/*
 * Shows the followed rooms in two segments, live and not yet live, and offers suggested rooms
 * under a prompt when the chosen segment has nothing to show. A load starts two requests, one for
 * the followed rooms and one for four suggestions, each guarded by a handle that is -1 while idle.
 * Every answer clears its handle and then calls setIsLoadedLiveRooms, which waits until both are
 * idle and picks rows or a prompt from the stored results. Segment clicks go through the same
 * method, so switching needs no request. The list controller holds the records, and its rows are
 * bound in tableVCSetContentCellIndexPath.
 */
#include "match/MyLiveViewController.h"

#include "match/KXLiveFocesData.h"
#include "match/KXLiveFocesRequestResult.h"
#include "match/KXRequestManager+LiveUserRoot.h"
#include "match/LiveDesignUnits.h"
#include "match/LiveRoomRoute.h"
#include "match/MyLiveRemindViewController.h"
#include "match/TNBKXGameCommon.h"
#include "match/TNBLiveRoomData.h"
#include "match/TNBLiveRoomRequestResult.h"
#include "match/TNBRoomCell.h"
#include "match/TNBViewsModelTableViewController.h"

#include "core/KXAppEngine.h"
#include "core/kxconfig.h"
#include "network/KXRequestObject.h"
#include "network/KXResponse.h"

#include "analytics/AnalyticsClient.h"
#include "foundation/Log.h"
#include "foundation/ClassRegistry.h"
#include "foundation/Reachability.h"
#include "ui/Screen.h"
#include "ui/controllers/BarButtonItem.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/table/TableView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"


namespace {

// Only the initialisation matters: it registers the class by name during static initialisation,
// before any instance exists.
[[maybe_unused]] const bool kMyLiveRegistered = MyLiveViewController::registerByName();

const QString kMyLiveEvent = QStringLiteral("my_studio");
const QString kRemindTitleKey = QStringLiteral("T8");
const QString kSegmentNormalKey = QStringLiteral("T7");
const QString kSegmentSelectedKey = QStringLiteral("T4");
const QString kLiveSegmentTitle = QStringLiteral("正在直播");
const QString kNotLiveSegmentTitle = QStringLiteral("还未开播");
const QString kLeftNormal = QStringLiteral("开播未选中状态-左");
const QString kLeftSelected = QStringLiteral("开播选中状态-左");
const QString kRightNormal = QStringLiteral("开播未选中状态-右");
const QString kRightSelected = QStringLiteral("开播选中状态-右");
const QString kNoLivePicture = QStringLiteral("没有开播");
const QString kNoFollowPicture = QStringLiteral("没有关注的主播");
const QString kNoLiveText = QStringLiteral("你关注的主播还没有开播喔~");
const QString kAllLiveText = QStringLiteral("关注的主播都在直播中喔~");
const QString kNoFollowText = QStringLiteral("你还没有关注的主播喔~");
const QString kMyOfflineText = QStringLiteral("网络已断开，请连接后重试");
const QString kMaybeLikeCaption = QStringLiteral("你可能喜欢的直播");
const QString kMaybeLikeCaptionOther = QStringLiteral("你可能能喜欢的直播");
const QString kMyPromptTextKey = QStringLiteral("T2");
const QString kMyPromptLineKey = QStringLiteral("L2");
const QString kMyPromptCaptionKey = QStringLiteral("T3");
const QString kMyFirstPage = QStringLiteral("1");
const QString kFollowPageSize = QStringLiteral("100");
const QString kSuggestionCount = QStringLiteral("4");
constexpr double kRemindButtonWidth = 80; // wp
constexpr double kRemindButtonHeight = 20;
constexpr double kRemindButtonFont = 14;
constexpr double kSegmentX = 11;      // wp
constexpr double kSegmentY = 13;      // hp
constexpr double kSegmentHeight = 33; // hp
constexpr double kListGap = 13;       // hp
constexpr double kListFooter = 20;
constexpr double kMyPromptHeight = 245;  // hp
constexpr double kMyPromptImageY = 40;   // hp
constexpr double kMyPromptGap = 12;      // hp
constexpr double kMyPromptTextHeight = 20;
constexpr double kMyPromptFont = 15;
constexpr double kMyPromptLineY = 200;   // hp
constexpr double kMyPromptLineHeight = 1;
constexpr double kMyPromptCaptionGap = 17; // hp

bool myLiveReachable()
{
    return fnd::Reachability::shared().isReachable();
}

ui::Label *myPromptLabel(const QString &text, const QString &colorKey)
{
    auto *label = new ui::Label();
    label->setText(text);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setBackgroundColor(Qt::transparent);
    kxconfig::setConfigText(label, colorKey);
    label->setFont(ui::Font::systemFont(kMyPromptFont));
    return label;
}

} // namespace

MyLiveViewController::MyLiveViewController() = default;

MyLiveViewController::~MyLiveViewController()
{
    // A handle other than -1 stands for a request still under way. The callbacks also check a weak
    // pointer, so an answer that comes anyway finds no controller and returns.
    if (m_getFocusRoomsHandl != -1)
        KXRequestObject::cancelRequest(m_getFocusRoomsHandl);
    if (m_get4LiveRoomsHandl != -1)
        KXRequestObject::cancelRequest(m_get4LiveRoomsHandl);
}

bool MyLiveViewController::registerByName()
{
    // The local static makes the registration happen once, however often the method is called.
    static const bool registered = fnd::ClassRegistry::registerClass<MyLiveViewController, ui::ViewController>(
        QStringLiteral("MyLiveViewController"));
    return registered;
}

// Builds a prompt of fixed height from top to bottom: picture, text, dividing line and a caption
// for the suggestions that follow as table rows. It is meant as a table header, so its height
// decides where those rows begin.
ui::View *MyLiveViewController::creatNoDataPromatViewWithPromatImage(const QString &image, const QString &content,
                                                                     const QString &relative)
{
    using livedesign::hp;
    const double width = ui::Screen::bounds().width();
    auto *prompt = new ui::View(ui::Rect(0, 0, width, hp(kMyPromptHeight)));
    prompt->setBackgroundColor(Qt::transparent);
    auto *picture = new ui::ImageView();
    picture->setImage(ui::imageNamed(image));
    // The picture is shown at its natural size and centred. The text below follows its lower edge,
    // whereas the line stays at 200 hp whatever the picture's height.
    const ui::Size size = picture->image().size();
    picture->setFrame(ui::Rect((width - size.width) / 2, hp(kMyPromptImageY), size.width, size.height));
    prompt->addSubview(picture);
    ui::Label *text = myPromptLabel(content, kMyPromptTextKey);
    text->setFrame(ui::Rect(0, picture->frame().maxY() + hp(kMyPromptGap), width, kMyPromptTextHeight));
    prompt->addSubview(text);
    auto *line = new ui::View(ui::Rect(0, hp(kMyPromptLineY), width, kMyPromptLineHeight));
    kxconfig::setConfigBackground(line, kMyPromptLineKey);
    prompt->addSubview(line);
    ui::Label *caption = myPromptLabel(relative, kMyPromptCaptionKey);
    // Measured first so that the frame below can centre the caption by its real width. Its top is
    // at 200 + 17 = 217 hp, which leaves 28 of the prompt's 245 hp for it.
    caption->sizeToFit();
    const ui::Size fits = caption->frame().size;
    caption->setFrame(ui::Rect((width - fits.width) / 2, line->frame().y() + hp(kMyPromptCaptionGap), fits.width,
                               fits.height));
    prompt->addSubview(caption);
    return prompt;
}

// --- Building -----------------------------------------------------------------------------------

void MyLiveViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    analytics::AnalyticsClient::shared().event(kMyLiveEvent);
    configUI();
    // Marks both requests as idle; with another value the loaders would refuse to start.
    m_getFocusRoomsHandl = -1;
    m_get4LiveRoomsHandl = -1;
}

void MyLiveViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // Runs at each appearance, so the list is also refreshed on the way back from the reminder
    // page or from a room.
    m_viewsModeltalbeView->headerBeginRefreshing(true);
}

void MyLiveViewController::configUI()
{
    using livedesign::hp;
    using livedesign::wp;
    setTitle(Title);
    m_noNetPromatView = TNBKXGameCommon::creatNoDataPromatViewWithPromatImage(kNoFollowPicture, kMyOfflineText);
    // The prompts belong to no view until they are needed, so the controller is named as their
    // owner here and in the loop below.
    m_noNetPromatView->setOwner(this);

    m_remindButton = new ui::Button(ui::Rect(0, 0, wp(kRemindButtonWidth), kRemindButtonHeight));
    m_remindButton->setTitle(RemindTitle, ui::ControlStateNormal);
    m_remindButton->titleLabel()->setFont(ui::Font::systemFont(kRemindButtonFont));
    kxconfig::setConfigNText(m_remindButton, kRemindTitleKey);
    m_remindButton->addTarget(ui::TouchUpInside, this, [this] { openReminders(); });
    navigationItem()->setRightBarButtonItem(ui::BarButtonItem::createWithCustomView(m_remindButton));
    TNBKXGameCommon::fixTitleViewCenterWithVC(this);

    // Has to run before the table is placed, because the table's top is taken from the frame of
    // m_segmentedView.
    creatKXSegmentedControl();

    m_noLiveAnchorPromatView = creatNoDataPromatViewWithPromatImage(kNoLivePicture, kNoLiveText, kMaybeLikeCaption);
    m_noOpenLivePromatView = creatNoDataPromatViewWithPromatImage(kNoLivePicture, kAllLiveText, kMaybeLikeCaptionOther);
    m_notFoucsRoomsPromatView =
        creatNoDataPromatViewWithPromatImage(kNoFollowPicture, kNoFollowText, kMaybeLikeCaptionOther);
    for (ui::View *prompt : {m_noLiveAnchorPromatView.data(), m_noOpenLivePromatView.data(),
                             m_notFoucsRoomsPromatView.data()})
        prompt->setOwner(this);

    m_viewsModeltalbeView = new TNBViewsModelTableViewController(this, KXCellClass::of<TNBRoomCell>());
    ui::TableView *table = m_viewsModeltalbeView->tableView();
    auto *footer = new ui::View(ui::Rect(0, 0, ui::Screen::bounds().width(), kListFooter));
    footer->setBackgroundColor(Qt::transparent);
    table->setTableFooterView(footer);
    // In design units the list starts at 13 + 33 + 13 = 59 hp: the segment's top, its height and
    // the gap.
    const double top = m_segmentedView->frame().maxY() + hp(kListGap);
    const ui::Rect screen = ui::Screen::bounds();
    // No automatic resizing, so the frame computed here is not stretched when the surrounding view
    // changes size.
    table->setAutoresizingMask(ui::AutoresizingNone);
    table->setFrame(ui::Rect(0, top, screen.width(), screen.height() - top));
    m_viewsModeltalbeView->setHideMoreCell(true);
    m_viewsModeltalbeView->setDelegate(this);
}

void MyLiveViewController::creatKXSegmentedControl()
{
    using livedesign::hp;
    using livedesign::wp;
    m_segmentedView = new ui::View(
        ui::Rect(wp(kSegmentX), hp(kSegmentY), ui::Screen::bounds().width() - 2 * wp(kSegmentX), hp(kSegmentHeight)));
    m_segmentedView->setBackgroundColor(Qt::transparent);
    view()->addSubview(m_segmentedView);
    ui::Button *left = makeSegment(kLiveSegmentTitle, LiveSegmentTag, kLeftNormal, kLeftSelected);
    ui::Button *right = makeSegment(kNotLiveSegmentTitle, NotLiveSegmentTag, kRightNormal, kRightSelected);
    // makeSegment places both halves at x = 0; the right one is moved here to where the left one
    // ends.
    right->setFrame(ui::Rect(left->frame().maxX(), 0, right->frame().width(), right->frame().height()));
    // Only marks the button. It does not go through segmentedBtnClicked, so m_isLiveingRooms and
    // the rows are not touched here.
    left->setSelected(true);
}

ui::Button *MyLiveViewController::makeSegment(const QString &title, int tag, const QString &normal,
                                              const QString &selected)
{
    const ui::Rect bounds = m_segmentedView->bounds();
    // Half of the segment bar, which is the screen width less 11 wp on either side.
    // m_segmentedView must therefore exist before this is called.
    auto *button = new ui::Button(ui::Rect(0, 0, bounds.width() / 2, bounds.height()));
    button->setTag(tag);
    button->setTitle(title, ui::ControlStateNormal);
    button->setBackgroundImage(ui::imageNamed(normal), ui::ControlStateNormal);
    button->setBackgroundImage(ui::imageNamed(selected), ui::ControlStateSelected);
    kxconfig::setConfigNText(button, kSegmentNormalKey);
    kxconfig::setConfigSText(button, kSegmentSelectedKey);
    button->addTarget(ui::TouchUpInside, this, [this, button] { segmentedBtnClicked(button); });
    m_segmentedView->addSubview(button);
    return button;
}

void MyLiveViewController::segmentedBtnClicked(ui::Button *button)
{
    if (!button || !m_segmentedView)
        return;
    // Selects the clicked segment and clears the other in one pass, so exactly one stays selected.
    // Subviews that are not buttons are left alone.
    for (ui::View *sub : m_segmentedView->subviews()) {
        if (auto *segment = qobject_cast<ui::Button *>(sub))
            segment->setSelected(segment == button);
    }
    // The tag is turned into an index counted from the live segment, which gives 0 for it.
    segmentBtnClickedWithSegmentedIndex(button->tag() - LiveSegmentTag);
}

void MyLiveViewController::segmentBtnClickedWithSegmentedIndex(int index)
{
    // Index 0 means the live rooms, any other index the rooms not yet live. The call below then
    // picks from the arrays already split, without a new request.
    m_isLiveingRooms = index == 0;
    setIsLoadedLiveRooms(true);
}

void MyLiveViewController::openReminders()
{
    MyLiveRemindViewController::Rooms rooms;
    // Before the first answer there is no result, and the page opens with an empty list. Otherwise
    // it gets the same room objects, so a reminder changed there shows in the records held here
    // too.
    if (m_focusLiveRoomRequestResult)
        rooms = m_focusLiveRoomRequestResult->data.records();
    auto *reminders = new MyLiveRemindViewController(rooms);
    reminders->setTitle(m_remindButton->currentTitle());
    // Without a navigation controller nobody takes the new page over, so it is deleted here.
    if (ui::NavigationController *navigation = navigationController())
        navigation->pushViewController(reminders, true);
    else
        delete reminders;
}

// --- Loading ------------------------------------------------------------------------------------

void MyLiveViewController::tableVCGetDataWithLastItemPageDesc(KXModelTableViewController &, const std::any &,
                                                              unsigned page, bool)
{
    fnd::log::debug(QStringLiteral("current page = %1").arg(page));
    // Both loads start together, and the suggestions are asked for whichever page is wanted. Each
    // call returns at once if its own request is still running, so a second refresh does not
    // double it.
    getFocusRoomsWithPageNum(QString::number(page));
    getLiveRooms4Rooms();
}

void MyLiveViewController::getFocusRoomsWithPageNum(const QString &page)
{
    // One request at a time: a page asked for while another is loading is dropped, not queued.
    if (m_getFocusRoomsHandl != -1)
        return;
    const QPointer<MyLiveViewController> self(this);
    m_getFocusRoomsHandl = KXRequestManagerLiveUserRoot::getUserFocusRoomsWithPageNum(
        page, kFollowPageSize,
        [self, page](const KXResponse &response, int) {
            if (!self)
                return;
            // Must be cleared before setIsLoadedLiveRooms, which returns early while either handle
            // is set. Left as it was, it would keep the rows from showing and also block the next
            // load.
            self->m_getFocusRoomsHandl = -1;
            self->m_focusLiveRoomRequestResult = response.as<KXLiveFocesRequestResult>();
            const auto &result = self->m_focusLiveRoomRequestResult;
            // The rooms are split before the display is updated, since showRows reads the split
            // arrays. An empty first page also updates the display, which then leads to the prompt
            // for a user who follows nobody.
            if (result && !result->data.isEmpty()) {
                self->separateRoomsByLiveStatus();
                self->setIsLoadedLiveRooms(true);
            } else if (page == kMyFirstPage) {
                self->setIsLoadedLiveRooms(true);
            }
        },
        [self](const fnd::Error &, int) {
            if (!self)
                return;
            self->m_getFocusRoomsHandl = -1;
            // The last good result is kept on failure, so rooms loaded earlier can still be shown.
            self->setIsLoadedLiveRooms(true);
            // setIsLoadedLiveRooms may return without reloading anything, for example offline or
            // while the suggestions are still loading, so the header's refresh is ended explicitly
            // here.
            self->m_viewsModeltalbeView->reloadDataNeedEndRefreshing(false);
            self->m_viewsModeltalbeView->viewsModelHeaderEndRefreshing();
        });
}

void MyLiveViewController::getLiveRooms4Rooms()
{
    if (m_get4LiveRoomsHandl != -1)
        return;
    const QPointer<MyLiveViewController> self(this);
    m_get4LiveRoomsHandl = KXRequestManagerLiveUserRoot::getLiveRoomsWithPageNum(
        kMyFirstPage, kSuggestionCount,
        [self](const KXResponse &response, int) {
            if (!self)
                return;
            self->m_maybeLikeLiveRoomsRequesResult = response.as<TNBLiveRoomRequestResult>();
            // Cleared before the display is updated, for the same reason as the handle of the
            // followed rooms: this answer may be the last one, and then it has to do the showing.
            self->m_get4LiveRoomsHandl = -1;
            self->setIsLoadedLiveRooms(true);
        },
        [self](const fnd::Error &, int) {
            if (!self)
                return;
            // Suggestions from an earlier load stay in place. With none, a prompt is shown without
            // rows below it.
            self->m_get4LiveRoomsHandl = -1;
            self->setIsLoadedLiveRooms(true);
        });
}

void MyLiveViewController::separateRoomsByLiveStatus()
{
    // Both arrays are rebuilt from the latest answer; a new page replaces the earlier rooms and is
    // not appended to them.
    m_liveRoomsArr.clear();
    m_notOpenLiveRoomsArr.clear();
    if (!m_focusLiveRoomRequestResult)
        return;
    // The constant of the first page doubles as the status value here: a live_status of "1" puts a
    // room among the live ones, any other text among those not yet live.
    for (const auto &room : m_focusLiveRoomRequestResult->data.records())
        (room->live_status == kMyFirstPage ? m_liveRoomsArr : m_notOpenLiveRoomsArr).push_back(room);
}

// --- What shows ---------------------------------------------------------------------------------

void MyLiveViewController::setIsLoadedLiveRooms(bool loaded)
{
    // The flag is only stored. What follows is decided from the two results, the two handles and
    // the chosen segment, so the method can be called again at any time.
    m_isLoadedLiveRooms = loaded;
    const bool followed = m_focusLiveRoomRequestResult && !m_focusLiveRoomRequestResult->data.isEmpty();
    const bool suggested = m_maybeLikeLiveRoomsRequesResult && !m_maybeLikeLiveRoomsRequesResult->data.isEmpty();
    // The offline prompt appears only when there is nothing at all to show. Offline with followed
    // or suggested rooms from an earlier load, the normal display goes on.
    if (!myLiveReachable() && !followed && !suggested) {
        m_viewsModeltalbeView->tableView()->addSubview(m_noNetPromatView);
        return;
    }
    if (m_noNetPromatView)
        m_noNetPromatView->removeFromSuperview();
    // A segment click during loading stops here as well. Its choice is already in m_isLiveingRooms
    // and takes effect when the requests have ended.
    if (m_getFocusRoomsHandl != -1 || m_get4LiveRoomsHandl != -1)
        return; // the request that ends last decides
    // With three followed rooms and none live, the live segment shows its prompt with suggestions,
    // and the other segment shows the three rooms. An empty array therefore means a prompt only
    // for its own segment.
    if (followed && m_isLiveingRooms) {
        if (m_liveRoomsArr.empty())
            showPrompt(m_noLiveAnchorPromatView);
        else
            showRows(m_liveRoomsArr);
    } else if (followed) {
        if (!m_notOpenLiveRoomsArr.empty())
            showRows(m_notOpenLiveRoomsArr);
        else
            showPrompt(m_noOpenLivePromatView);
    } else {
        showPrompt(m_notFoucsRoomsPromatView);
    }
}

template <class Room>
void MyLiveViewController::showRows(const std::vector<std::shared_ptr<Room>> &rooms)
{
    m_needShowMaybeLikeLiveRooms = false;
    // Each element holds a shared_ptr to the room's own type. tableVCSetContentCellIndexPath later
    // asks for exactly that type to tell followed rooms from suggested ones.
    std::vector<std::any> records(rooms.begin(), rooms.end());
    m_viewsModeltalbeView->setDataArray(std::move(records));
    // Takes away a prompt left from an earlier state; otherwise it would stay above the rows.
    m_viewsModeltalbeView->tableView()->setTableHeaderView(nullptr);
    m_viewsModeltalbeView->reloadData();
}

void MyLiveViewController::showPrompt(ui::View *prompt)
{
    // The prompt goes in as the table's header, so the suggested rooms scroll with it as ordinary
    // rows.
    m_viewsModeltalbeView->tableView()->setTableHeaderView(prompt);
    setNeedShowMaybeLikeLiveRooms(true);
}

void MyLiveViewController::setNeedShowMaybeLikeLiveRooms(bool show)
{
    m_needShowMaybeLikeLiveRooms = show;
    // Nothing is filled in while a request is running; the flag then stays set. When called
    // through showPrompt from setIsLoadedLiveRooms, both handles are already idle.
    if (!show || m_getFocusRoomsHandl != -1 || m_get4LiveRoomsHandl != -1)
        return;
    std::vector<std::any> records;
    if (m_maybeLikeLiveRoomsRequesResult) {
        for (const auto &room : m_maybeLikeLiveRoomsRequesResult->data.records())
            records.emplace_back(room);
    }
    // Also done with an empty list, so that rows of the other segment do not remain under the
    // prompt.
    m_viewsModeltalbeView->setDataArray(std::move(records));
    m_viewsModeltalbeView->reloadData();
    m_needShowMaybeLikeLiveRooms = false;
}

// --- Rows ---------------------------------------------------------------------------------------

void MyLiveViewController::tableVCSetContentCellIndexPath(KXModelTableViewController &, const std::any &,
                                                          ui::TableViewCell *cell, const ui::IndexPath &indexPath)
{
    auto *row = qobject_cast<TNBRoomCell *>(cell);
    const std::vector<std::any> &all = m_viewsModeltalbeView->dataArray();
    // Two records go to a row, so row r starts at record 2r. With five records row 2 starts at 4
    // and is filled, while row 3 would start at 6 and is left out. An empty list stops at row 0,
    // which keeps all.front() below valid.
    if (!row || size_t(2 * indexPath.row) >= all.size())
        return;
    const QPointer<MyLiveViewController> self(this);
    // The first record speaks for the whole list, because it is filled either from the suggestions
    // or from the followed rooms, not from both. The pointer form of any_cast answers null on
    // another type instead of throwing.
    if (std::any_cast<std::shared_ptr<TNBLiveRoomData>>(&all.front())) {
        row->setClickRoomBlock([self](const std::shared_ptr<TNBLiveRoomData> &room) {
            if (self && room)
                self->didSelectCell(room->room_id);
        });
    } else if (std::any_cast<std::shared_ptr<KXLiveFocesData>>(&all.front())) {
        row->setClickFocusRoomBlock([self](const std::shared_ptr<KXLiveFocesData> &room) {
            if (self && room)
                self->didSelectCell(room->room_id);
        });
    }
    // Set after the click block, and with the records of this row only, as the list controller
    // groups them.
    row->setData(m_viewsModeltalbeView->recordsOfRow(indexPath.row));
}

// Suggested and followed rooms are different types but both end here, since only the room id is
// needed to open one.
void MyLiveViewController::didSelectCell(const QString &roomId)
{
    LiveRoomRoute::open(this, roomId);
}

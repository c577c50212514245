/*
 * Shows the user's own guesses: a header with totals, badge, balance and profit board over a table
 * with one section per guess record. viewDidLoad builds the views and starts a refresh; reloadData
 * then asks for the totals and the map, and the arrival of the totals leads on to getListData for
 * a page of records. Its reply updates m_dataSource, and reloadView redraws header, footer and
 * table from what is held. m_handle ties the steps together: -1 means idle, and any other value
 * keeps a second load from starting. Taps on rows, buttons and the profit board push other
 * screens.
 */
#include "guess/screens/KXGuessListVC.h"

#include "guess/BetMapModel.h"
#include "guess/BetRecords.h"
#include "guess/GuessInfo.h"
#include "guess/KXRequestManager+Guess.h"
#include "guess/screens/BetRankListVC.h"
#include "guess/screens/CircleProgressView.h"
#include "guess/screens/GuessProfitView.h"
#include "guess/screens/KXGuessDetailVC.h"
#include "guess/screens/KXGuessListCell.h"
#include "guess/screens/KXGuessTitleCell.h"
#include "guess/screens/KXTopicGuessVC.h"
#include "guess/screens/LastRewardVC.h"

#include "network/KXRequestManager.h"

#include "core/KXAppEngine.h"
#include "core/KXCommons.h"
#include "core/KXNamedScreen.h"
#include "core/UCGetMoreCell.h"
#include "core/kxconfig.h"
#include "core/kxrefresh.h"
#include "core/kxscan.h"
#include "wallet/KXMoneyDefaults.h"
#include "widgets/kxview.h"

#include "analytics/AnalyticsClient.h"
#include "foundation/ClassRegistry.h"
#include "foundation/UserDefaults.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/overlays/ProgressOverlay.h"
#include "ui/overlays/Toast.h"
#include "ui/table/TableView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QPointer>
#include <QUrl>

namespace {

const QString kListEvent = QStringLiteral("my_Guess");
const QString kListCoinPictureFormat = QStringLiteral("我的%1");
const QString kListFetchFormat = QStringLiteral("领%1");
const QString kListStreakFormat = QStringLiteral("最高连胜场次：%1");
const QString kListRankCap = QStringLiteral("999+");
const QString kListMapFailureFormat = QStringLiteral("地图数据%1");
const QString kListCurrencyA = QStringLiteral("a");
const QString kListIntegrationKey = QStringLiteral("g_config_integration");
const QString kListIntegrationMark = QStringLiteral("http");
const QString kListFreeCurrencyScreen = QStringLiteral("MoneyGetVC");
const QString kListTaskScreen = QStringLiteral("KXMyTaskList");
const QString kListScheduleScreen = QStringLiteral("GameEventMatchListVC");
const QString kListBrowserScreen = QStringLiteral("WebVC");
const QString kListRankingScreen = QStringLiteral("KXGuessRankVC");
const QString kListHintPicture = QStringLiteral("领取提示");
const QString kListBeansPicture = QStringLiteral("我的竞猜-星豆背景");
const QString kListRankingPicture = QStringLiteral("我的竞猜-查看排行榜按钮");
const QString kListInfoTitles[4] = {QStringLiteral("猜中场次"), QStringLiteral("竞猜场次"), QStringLiteral("累计盈利"),
                                    QStringLiteral("盈利排名")};
const QString kListRecordTitle = QStringLiteral("我的竞猜记录");
const QString kListRankingTitle = QStringLiteral("查看排行榜");
const QString kListFooterText = QStringLiteral("暂无竞猜记录");
const QString kListGuessTitle = QStringLiteral("去竞猜");

constexpr double kListBottomInset = 10;
constexpr double kListSide = 12;
constexpr double kListTopHeight = 140;
constexpr double kListBoardGap = 8;
constexpr double kListBottomHeight = 50;
constexpr double kListCorner = 5;
constexpr double kListHintLift = 64;
constexpr double kListRingWidth = 6;
// The first rank that is no longer written out: 999 shows as "999", 1000 as "999+".
constexpr double kListRankLimit = 1000;
constexpr double kListFooterHeight = 160;

struct Badge {
    qint64 from;
    const char16_t *picture;
};
// Ordered from the highest threshold down, because badgeFor takes the first entry the streak
// reaches. A new entry has to keep that order.
constexpr Badge kListBadges[] = {{30, u"我的竞猜-来自未来"}, {12, u"我的竞猜-预言帝"}, {8, u"我的竞猜-预言之尊"},
                                 {4, u"我的竞猜-预言者"}, {0, u"我的竞猜-预言小弟"}};

ui::Label *listLabel(ui::View *parent, const QString &colorKey, double fontSize, const QString &text = {})
{
    auto *label = new ui::Label();
    label->setBackgroundColor(Qt::transparent);
    label->setFont(ui::Font::systemFont(fontSize));
    kxconfig::setConfigText(label, colorKey);
    label->setText(text);
    parent->addSubview(label);
    return label;
}

// Takes channels from 0 to 255 and scales them to the 0 to 1 range that fromRgbF expects.
QColor channels(int red, int green, int blue)
{
    return QColor::fromRgbF(red / 255.0f, green / 255.0f, blue / 255.0f, 1.0f);
}

} // namespace

KXGuessListVC::KXGuessListVC() = default;

KXGuessListVC::~KXGuessListVC()
{
    // Stops the request held in m_handle. The map request's handle is not kept, so its callbacks
    // rely on their own check that the screen still exists. The board and the table are then told
    // to forget this object, which they would otherwise call through a dangling pointer if they
    // outlived it.
    cancelLoading();
    if (m_guessProfitView)
        m_guessProfitView->setDelegate(nullptr);
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
}

// The local static makes the registration run once; later calls return the first result.
bool KXGuessListVC::registerByName()
{
    static const bool registered =
        fnd::ClassRegistry::registerClass<KXGuessListVC, ui::ViewController>(QStringLiteral("KXGuess"));
    return registered;
}

// Takes the server address kept under RulesServerKey and replaces its path with RulesPath.
QUrl KXGuessListVC::rulesPageAddress()
{
    QUrl address(KXAppEngine::addressForSystemKey(RulesServerKey));
    address.setPath(RulesPath);
    return address;
}

// --- set-up ------------------------------------------------------------------------

void KXGuessListVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    m_tableView = new ui::TableView(view()->bounds(), ui::TableViewStyle::Plain);
    m_tableView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    m_tableView->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    view()->addSubview(m_tableView);
    buildHeader();
    buildFooter();
    // Has to follow both build calls, because it colours views that they create.
    configColor();
    setTitle(Title);
    auto &defaults = fnd::UserDefaults::standard();
    const QString useType = defaults.stringForKey(KXMoneyDefaults::UseTypeKey);
    // The name is found in two steps: the type in use is read first, then the name stored under
    // the prefix joined with that type. The labels, the coin picture and the fetch button's title
    // all derive from this name.
    m_moneytype = defaults.stringForKey(KXMoneyDefaults::NameKeyPrefix + useType);
    m_beansTitleLabel->setText(m_moneytype);
    m_coinNameLabel->setText(m_moneytype);
    m_coinImgV->setImage(ui::imageNamed(kListCoinPictureFormat.arg(m_moneytype)));
    m_fetchCoinBtn->setTitle(kListFetchFormat.arg(m_moneytype), ui::ControlStateNormal);
    analytics::AnalyticsClient::shared().event(kListEvent);
    // Must be set before the refresh starts below, since reloadData returns at once for any value
    // but -1.
    m_handle = -1;
    guessProfitView();
    m_bottomDesView->setCornerRadius(kListCorner);
    layoutHeader();
    // The table starts with neither header nor footer. reloadView puts them in once a page of
    // records has arrived, so no empty totals show before that.
    m_tableView->setTableHeaderView(nullptr);
    m_tableView->setTableFooterView(nullptr);
    // The callback can run after the screen is gone, so it holds a guarded pointer that turns null
    // then, and checks it before use.
    const QPointer<KXGuessListVC> self(this);
    kxrefresh::addHeaderWithCallback(m_tableView, [self] {
        if (self)
            self->reloadData();
    });
    kxrefresh::headerBeginRefreshing(m_tableView);
    // The hint is for currency "a" and depends on the mark under MengbanKey, which hiddenMengban
    // stores when the hint is tapped.
    if (useType == kListCurrencyA && KXCommons::judgeNil(defaults.objectForKey(MengbanKey)))
        showMengban();
}

// Gives colours to the labels that buildHeader and buildFooter made with an empty colour key, and
// sets up the ring and the stretched backgrounds.
void KXGuessListVC::configColor()
{
    m_tableView->setContentInset(ui::EdgeInsets(0, 0, kListBottomInset, 0));
    kxconfig::setConfigText(m_winTitleLabel, QStringLiteral("T1"));
    kxconfig::setConfigText(m_beansTitleLabel, QStringLiteral("T3"));
    kxconfig::setConfigText(m_beansLabel, QStringLiteral("T7"));
    for (int i = 0; i < 4; ++i) {
        kxconfig::setConfigText(m_infoTitleLabels[i], QStringLiteral("T1"));
        kxconfig::setConfigText(m_infoLabels[i], QStringLiteral("T3"));
    }
    kxconfig::setConfigText(m_recordTitleLabel, QStringLiteral("T3"));
    kxconfig::setConfigText(m_tableFooterLabel, QStringLiteral("T2"));
    kxconfig::setConfigNText(m_guessButton, QStringLiteral("T4"));
    m_progressView->setProgressWidth(kListRingWidth);
    m_progressView->setProgressBgColor(channels(57, 70, 81));
    m_progressView->setProgressColor(channels(177, 71, 36));
    // The insets keep 12 points at the left and right ends unstretched, so the middle alone grows
    // with the width. The ranking button's picture below also keeps 5 points at its bottom edge.
    m_beansBgImageView->setImage(ui::imageNamed(kListBeansPicture).stretchable(ui::EdgeInsets(0, 12, 0, 12)));
    m_rankingButton->setBackgroundImage(ui::imageNamed(kListRankingPicture).stretchable(ui::EdgeInsets(0, 12, 5, 12)),
                                        ui::ControlStateNormal);
    kxconfig::setConfigNText(m_rankingButton, QStringLiteral("T3"));
}

// Creates the header's views and their tap handlers. Most of them get no frame here; layoutHeader
// places them, and it has to run again whenever the width or the badge changes.
void KXGuessListVC::buildHeader()
{
    m_tableHeaderView = new ui::View(ui::Rect(0, 0, view()->bounds().width(), headerHeight(ui::Screen::bounds().width())));
    // The header is not in any view until reloadView hands it to the table, so the screen is made
    // its owner here.
    m_tableHeaderView->setOwner(this);
    m_topTitleView = new ui::View();
    m_tableHeaderView->addSubview(m_topTitleView);
    m_winTitleLabel = listLabel(m_topTitleView, QString(), 13);
    m_levelImageView = new ui::ImageView();
    m_topTitleView->addSubview(m_levelImageView);
    m_progressView = new CircleProgressView(ui::Rect(kListSide, 36, 80, 80));
    m_topTitleView->addSubview(m_progressView);
    m_beansBgImageView = new ui::ImageView();
    m_topTitleView->addSubview(m_beansBgImageView);
    m_beansTitleLabel = listLabel(m_topTitleView, QString(), 12);
    m_beansLabel = listLabel(m_topTitleView, QString(), 14);
    for (int i = 0; i < 4; ++i) {
        m_infoTitleLabels[i] = listLabel(m_topTitleView, QString(), 11, kListInfoTitles[i]);
        m_infoTitleLabels[i]->setTextAlignment(ui::TextAlignment::Center);
        m_infoLabels[i] = listLabel(m_topTitleView, QString(), 15);
        m_infoLabels[i]->setTextAlignment(ui::TextAlignment::Center);
    }
    m_rankingButton = new ui::Button();
    m_rankingButton->setTitle(kListRankingTitle, ui::ControlStateNormal);
    m_rankingButton->titleLabel()->setFont(ui::Font::systemFont(12));
    const QPointer<KXGuessListVC> self(this);
    // The button's way in the storyboard: the container of the overall boards.
    m_rankingButton->addTarget(ui::TouchUpInside, this, [self](ui::Control &) {
        if (self)
            KXNamedScreen::push(self->navigationController(), kListRankingScreen);
    });
    m_topTitleView->addSubview(m_rankingButton);
    m_bottomDesView = new ui::View();
    kxconfig::setConfigBackground(m_bottomDesView, QStringLiteral("B2"));
    m_tableHeaderView->addSubview(m_bottomDesView);
    m_coinImgV = new ui::ImageView();
    m_bottomDesView->addSubview(m_coinImgV);
    m_coinNameLabel = listLabel(m_bottomDesView, QStringLiteral("T1"), 13);
    m_myGoldNumLabel = listLabel(m_bottomDesView, QStringLiteral("T7"), 15);
    m_fetchCoinBtn = new ui::Button();
    kxconfig::setConfigStyle(m_fetchCoinBtn, QStringLiteral("BT1"));
    m_fetchCoinBtn->titleLabel()->setFont(ui::Font::systemFont(13));
    m_fetchCoinBtn->addTarget(ui::TouchUpInside, this, [self](ui::Control &) {
        if (self)
            self->fetchCoinBtnTouched();
    });
    m_bottomDesView->addSubview(m_fetchCoinBtn);
    m_recordTitleLabel = listLabel(m_tableHeaderView, QString(), 14, kListRecordTitle);
}

void KXGuessListVC::buildFooter()
{
    m_tableFooterView = new ui::View(ui::Rect(0, 0, view()->bounds().width(), kListFooterHeight));
    // The footer comes and goes with the records, so it too belongs to the screen and not to the
    // table.
    m_tableFooterView->setOwner(this);
    m_tableFooterLabel = listLabel(m_tableFooterView, QString(), 14, kListFooterText);
    m_tableFooterLabel->setTextAlignment(ui::TextAlignment::Center);
    m_tableFooterLabel->setFrame(ui::Rect(0, 30, view()->bounds().width(), 20));
    m_guessButton = new ui::Button(ui::Rect((view()->bounds().width() - 120) / 2, 70, 120, 36));
    kxconfig::setConfigStyle(m_guessButton, QStringLiteral("BT1"));
    m_guessButton->setTitle(kListGuessTitle, ui::ControlStateNormal);
    const QPointer<KXGuessListVC> self(this);
    m_guessButton->addTarget(ui::TouchUpInside, this, [self](ui::Control &) {
        if (self)
            self->goGuessAction();
    });
    m_tableFooterView->addSubview(m_guessButton);
}

// Places the header's views from the header's current width. At 375 points the inner width is 351,
// the part right of the ring starts at 12 + 80 + 12 = 104, and each of the four columns is (375 -
// 104 - 12) / 4 = 64.75 wide. The badge's frame comes from its picture, so the picture must be set
// first.
void KXGuessListVC::layoutHeader()
{
    const double width = m_tableHeaderView->bounds().width();
    const double inner = width - 2 * kListSide;
    m_topTitleView->setFrame(ui::Rect(0, 0, width, kListTopHeight));
    m_winTitleLabel->setFrame(ui::Rect(kListSide, 10, inner / 2, 20));
    const ui::Size badge = m_levelImageView->image().size();
    m_levelImageView->setFrame(ui::Rect(width - kListSide - badge.width, 10, badge.width, badge.height));
    const double right = kListSide + 80 + 12;
    // The 90 points left free are the ranking button's 82 and a gap of 8. At a width of 375 the
    // background ends at 273 and the button starts at 281.
    m_beansBgImageView->setFrame(ui::Rect(right, 36, width - right - kListSide - 90, 28));
    m_beansTitleLabel->setFrame(ui::Rect(right + 10, 40, 60, 20));
    m_beansLabel->setFrame(ui::Rect(right + 70, 40, m_beansBgImageView->frame().width() - 80, 20));
    m_rankingButton->setFrame(ui::Rect(width - kListSide - 82, 36, 82, 28));
    const double column = (width - right - kListSide) / 4;
    for (int i = 0; i < 4; ++i) {
        m_infoLabels[i]->setFrame(ui::Rect(right + i * column, 76, column, 20));
        m_infoTitleLabels[i]->setFrame(ui::Rect(right + i * column, 100, column, 16));
    }
    GuessProfitView *board = guessProfitView();
    const double boardHeight = GuessProfitView::heightForWidth(inner);
    board->setFrame(ui::Rect(kListSide, kListTopHeight, inner, boardHeight));
    // Everything under the board hangs on the board's height, which depends on the inner width.
    // Changes to the stack of heights here need a matching headerHeight.
    const double bottomTop = kListTopHeight + boardHeight + kListBoardGap;
    m_bottomDesView->setFrame(ui::Rect(kListSide, bottomTop, inner, kListBottomHeight));
    m_coinImgV->setFrame(ui::Rect(10, 7, 36, 36));
    m_coinNameLabel->setFrame(ui::Rect(54, 7, 120, 18));
    m_myGoldNumLabel->setFrame(ui::Rect(54, 25, 160, 18));
    m_fetchCoinBtn->setFrame(ui::Rect(inner - 10 - 80, 10, 80, 30));
    m_recordTitleLabel->setFrame(ui::Rect(kListSide, bottomTop + kListBottomHeight + 6, inner, 20));
}

// Makes the board at the first call and returns the same one afterwards. It starts with height 0
// and gets its real frame in layoutHeader. The header view must exist by then, as the board is put
// into it.
GuessProfitView *KXGuessListVC::guessProfitView()
{
    if (!m_guessProfitView) {
        m_guessProfitView = new GuessProfitView(ui::Rect(0, 0, m_tableHeaderView->bounds().width(), 0));
        m_guessProfitView->setDelegate(this);
        m_tableHeaderView->addSubview(m_guessProfitView);
    }
    return m_guessProfitView;
}

void KXGuessListVC::showMengban()
{
    const ui::Rect bounds = view()->bounds();
    const ui::Image picture = ui::imageNamed(kListHintPicture);
    // Keeps the picture's proportions at the full view width: 320 by 568 on a view 375 wide gives
    // about 666 points. A picture without a width falls back to the view's height, which also
    // avoids dividing by zero.
    const double height = picture.size().width > 0 ? bounds.width() * picture.size().height / picture.size().width
                                                   : bounds.height();
    m_imageMengban = new ui::ImageView(ui::Rect(0, -kListHintLift, bounds.width(), height));
    m_imageMengban->setImage(picture);
    // Needed so that the picture receives the tap that dismisses it.
    m_imageMengban->setUserInteractionEnabled(true);
    const QPointer<KXGuessListVC> self(this);
    m_imageMengban->addGestureRecognizer(new ui::TapGestureRecognizer([self](ui::GestureRecognizer &) {
        if (self)
            self->hiddenMengban();
    }));
    view()->addSubview(m_imageMengban);
}

// Takes the hint away and stores the mark. The mark is written here and not when the hint is
// shown, so leaving the screen without a tap does not count as having seen it.
void KXGuessListVC::hiddenMengban()
{
    if (m_imageMengban) {
        m_imageMengban->removeFromSuperview();
        m_imageMengban = nullptr;
    }
    fnd::UserDefaults::standard().setObject(QStringLiteral("1"), MengbanKey);
}

void KXGuessListVC::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // Runs at each appearance, so totals changed on a pushed screen are asked for again on return.
    // While a load is under way the check in reloadData drops the call.
    reloadData();
}

// --- loading -----------------------------------------------------------------------

void KXGuessListVC::reloadData()
{
    // One load at a time: a pull, an appearance or a retry during a running load does nothing, and
    // the map is not asked for twice either.
    if (m_handle != -1)
        return;
    const QPointer<KXGuessListVC> self(this);
    m_handle = KXRequestManagerGuess::mybetinfo(
        [self](const std::shared_ptr<GuessInfo> &info) {
            if (!self)
                return;
            self->m_guessInfo = info;
            // m_handle still holds the finished totals request here and is overwritten by the
            // records request, so the screen counts as busy through both steps.
            self->getListData();
        },
        [self](int code, const QString &message) {
            if (self)
                self->listFailed(code, message, false);
        });
    KXRequestManagerGuess::betmap(
        [self](const std::shared_ptr<BetMapModel> &model) {
            if (!self)
                return;
            self->m_betMapModel = model;
            self->reloadMapView();
        },
        [self](int, const QString &message) {
            if (!self)
                return;
            // A lost map does not stop the list: the message is shown and the board is given
            // whatever model was held before, which may be none.
            ui::Toast::showError(kListMapFailureFormat.arg(message));
            self->reloadMapView();
        });
}

void KXGuessListVC::getListData()
{
    const bool refreshing = kxrefresh::headerRefreshing(m_tableView);
    // The cursor is the sort value of the last record held. During a refresh, or with nothing
    // loaded, it is empty, which asks for the first page.
    const QString cursor = refreshing || m_dataSource.empty() ? QString("") : m_dataSource.back()->sort;
    const QPointer<KXGuessListVC> self(this);
    m_handle = KXRequestManagerGuess::mybetrecordsNewBySort(
        cursor,
        [self](const QVariant &reply) {
            if (!self)
                return;
            // Released before reloadView, because willDisplayCell asks for a further page only
            // when no request is held.
            self->m_handle = -1;
            self->m_tableView->setHidden(false);
            ui::ProgressOverlay::hideAllFor(self->view(), false);
            const auto records = BetRecords::createWithDictionary(reply);
            const std::vector<std::shared_ptr<BetRecordsData>> page = records->data.records();
            // A refresh replaces the records, any other load appends to them. The state has to be
            // read before headerEndRefreshing clears it.
            if (kxrefresh::headerRefreshing(self->m_tableView)) {
                kxrefresh::headerEndRefreshing(self->m_tableView);
                self->m_dataSource = page;
            } else {
                self->m_dataSource.insert(self->m_dataSource.end(), page.begin(), page.end());
            }
            if (self->m_moreCell)
                self->m_moreCell->setNeedNoMore(qsizetype(page.size()) < kxscan::leadingInteger<qint64>(records->list_size));
            // Has to be stored before reloadView, since showsMoreRow reads it when the table
            // counts its rows.
            self->m_listSize = records->list_size;
            self->reloadView();
        },
        [self](int code, const QString &message) {
            if (self)
                self->listFailed(code, message, true);
        });
}

// Handles the failure of either step; records tells whether it was the page of records. The table
// stays hidden until a later page arrives, and the retry starts over with the totals.
void KXGuessListVC::listFailed(int code, const QString &message, bool records)
{
    // Without this the retry would be turned away by the check in reloadData.
    m_handle = -1;
    m_tableView->setHidden(true);
    kxrefresh::headerEndRefreshing(m_tableView);
    ui::ProgressOverlay::hideAllFor(view(), false);
    const QPointer<KXGuessListVC> self(this);
    kxview::showLoadFailed(view(), [self] {
        if (!self)
            return;
        ui::ProgressOverlay::showAddedTo(self->view(), true);
        self->reloadData();
    });
    // Code -1 shows no message; the retry panel appears all the same.
    if (code != -1)
        ui::Toast::showError(message);
    // Keeps the more row from asking again each time it is displayed after a failed page.
    if (records && m_moreCell)
        m_moreCell->setNeedNoMore(true);
}

// Cancels the totals or records request, whichever is held, and marks the screen idle. With
// nothing held it does nothing, so calling it twice does no harm.
void KXGuessListVC::cancelLoading()
{
    if (m_handle == -1)
        return;
    KXRequestManager::cancelRequest(m_handle);
    m_handle = -1;
}

void KXGuessListVC::reloadMapView()
{
    guessProfitView()->setBetMapModel(m_betMapModel);
}

// A streak of 9 passes over the entries for 30 and 12 and takes the one for 8. A negative streak
// reaches no entry and gives an empty name, for which reloadView sets an empty picture.
QString KXGuessListVC::badgeFor(qint64 streak)
{
    for (const Badge &badge : kListBadges)
        if (streak >= badge.from)
            return QString::fromUtf16(badge.picture);
    return {};
}

void KXGuessListVC::reloadView()
{
    // Stands in when there are no totals, so the labels below can be filled without further null
    // checks.
    const GuessInfo empty;
    const GuessInfo &info = m_guessInfo ? *m_guessInfo : empty;
    m_winTitleLabel->setText(kListStreakFormat.arg(info.max_continue_win_count));
    const QString useType = KXMoneyDefaults::currencyInUse();
    // No balance of the currency in use: the labels stay empty.
    const QVariant balance = info.usable_score_array.value(useType);
    const QString shown = balance.isValid() ? KXCommons::getRealString(balance) : QString();
    m_beansLabel->setText(shown);
    m_myGoldNumLabel->setText(shown);
    m_infoLabels[0]->setText(QString::number(info.win_count));
    m_infoLabels[1]->setText(QString::number(info.bet_count));
    m_infoLabels[2]->setText(QString::number(info.win_score_total));
    m_infoLabels[3]->setText(info.win_score_rank < kListRankLimit ? QString::number(info.win_score_rank) : kListRankCap);
    float rate = 0;
    if (info.bet_count != 0)
        rate = float(info.win_count) / float(info.win_count + info.lose_count);
    m_progressView->setProgress(rate);
    const QString badge = badgeFor(info.max_continue_win_count);
    m_levelImageView->setImage(badge.isEmpty() ? ui::Image() : ui::imageNamed(badge));
    // The order matters: layoutHeader reads the width set here and the size of the badge chosen
    // above, and the table is handed the header when its frame is final.
    m_tableHeaderView->setFrame(ui::Rect(0, 0, m_tableView->bounds().width(), headerHeight(ui::Screen::bounds().width())));
    layoutHeader();
    m_tableView->setTableHeaderView(m_tableHeaderView);
    // The footer, with its text and the button to go guessing, shows when there is no record at
    // all.
    m_tableView->setTableFooterView(m_dataSource.empty() ? m_tableFooterView : nullptr);
    m_tableView->reloadData();
}

// --- table -------------------------------------------------------------------------

bool KXGuessListVC::showsMoreRow(int section) const
{
    // The more row closes the last section, and only if at least list_size records are held. With
    // a list_size of 20, 7 records give no such row and 20 do.
    return section == int(m_dataSource.size()) - 1 &&
           qsizetype(m_dataSource.size()) >= kxscan::leadingInteger<qint64>(m_listSize);
}

int KXGuessListVC::numberOfSections(ui::TableView &) { return int(m_dataSource.size()); }

int KXGuessListVC::numberOfRows(ui::TableView &, int section)
{
    const auto &record = m_dataSource[size_t(section)];
    // Row 0 is the title, then one row per option, then perhaps the more row. A last section with
    // 3 options has rows 0 to 4, where row 4 is the more row. cellForRow, heightForRow and
    // didSelectRow all count on this order.
    return 1 + int(record->bet_option.size()) + (showsMoreRow(section) ? 1 : 0);
}

ui::TableViewCell *KXGuessListVC::cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    const BetRecordsData &record = *m_dataSource[size_t(indexPath.section)];
    const int options = int(record.bet_option.size());
    if (indexPath.row == 0) {
        auto *cell = dynamic_cast<KXGuessTitleCell *>(tableView.dequeueReusableCell(KXGuessTitleCell::ReuseIdentifier));
        if (!cell)
            cell = new KXGuessTitleCell();
        cell->configWithGuessRecord(record);
        return cell;
    }
    if (indexPath.row <= options) {
        auto *cell = dynamic_cast<KXGuessListCell *>(tableView.dequeueReusableCell(KXGuessListCell::ReuseIdentifier));
        if (!cell)
            cell = new KXGuessListCell();
        // Options count from 0 and their rows from 1, because the title takes row 0.
        const auto option = record.bet_option.recordAt(indexPath.row - 1);
        cell->configWithGuessRecord(record, option.get());
        // Called for every option row, since a reused cell keeps the hidden state of its last use.
        // With 3 options, rows 1 and 2 show the line and row 3 hides it.
        cell->showBottomLine(indexPath.row < options);
        return cell;
    }
    // One more cell is kept for the screen's whole life instead of being dequeued: it carries the
    // needNoMore state between loads, and willDisplayCell recognises it by its address.
    if (!m_moreCell) {
        m_moreCell = new UCGetMoreCell(ui::TableViewCellStyle::Default, MoreCellIdentifier);
        m_moreCell->setOwner(this);
        m_moreCell->setTextColor(KXAppEngine::colorForColorKey(QStringLiteral("T2")));
        m_moreCell->setNeedNoMore(false);
        m_moreCell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    }
    return m_moreCell;
}

// The branches must match those of cellForRow, or a cell would get the height of another kind.
std::optional<double> KXGuessListVC::heightForRow(ui::TableView &, const ui::IndexPath &indexPath)
{
    const int options = int(m_dataSource[size_t(indexPath.section)]->bet_option.size());
    if (indexPath.row == 0)
        return TitleRowHeight;
    return indexPath.row <= options ? OptionRowHeight : UCGetMoreCell::cellHeight({});
}

void KXGuessListVC::willDisplayCell(ui::TableView &, ui::TableViewCell &cell, const ui::IndexPath &)
{
    // A page on its way is not asked for again: it would come twice.
    if (&cell == m_moreCell && cell.frame().height() != 0 && !m_moreCell->needNoMore() && m_handle == -1)
        getListData();
}

void KXGuessListVC::didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    tableView.deselectRow(indexPath, false);
    const auto &record = m_dataSource[size_t(indexPath.section)];
    const int row = indexPath.row;
    // Title rows and the more row lead nowhere; with 3 options, rows 1 to 3 get past this check.
    if (row < 1 || row > int(record->bet_option.size()))
        return;
    const auto option = record->bet_option.recordAt(row - 1);
    // The record ids run parallel to the options, one index for both. If that list is shorter, the
    // id is empty.
    const QString recordId = row - 1 < record->bet_record_id.size() ? record->bet_record_id.at(row - 1).text() : QString();
    // A relate_type other than 0 opens the topic screen; 0 goes on to the match detail below.
    if (kxscan::leadingInteger<int>(record->relate_type) != 0) {
        auto *topic = new KXTopicGuessVC();
        topic->setRecordId(recordId);
        topic->setModel(option);
        // Without a navigation controller nothing would take over the new screen, so it is deleted
        // here.
        if (navigationController())
            navigationController()->pushViewController(topic, true);
        else
            delete topic;
        return;
    }
    const QString optionId = option ? option->id : QString();
    // The match detail is opened with all three ids, so one empty id shows the error message
    // instead.
    if (record->relate_id.isEmpty() || recordId.isEmpty() || optionId.isEmpty()) {
        ui::Toast::showError(DataError);
        return;
    }
    pushRanking2({record->relate_id, recordId, optionId});
}

// Opens a guess in the detail screen's record mode. The list is read by position: match id, record
// id, option id; a missing entry becomes an empty string. The properties are set before the push,
// as the detail expects them before its view loads.
void KXGuessListVC::pushRanking2(const QStringList &sender)
{
    auto *detail = new KXGuessDetailVC();
    detail->setType(0);
    detail->setMatchId(sender.value(0));
    detail->setRecordId(sender.value(1));
    detail->setBetOptionId(sender.value(2));
    if (navigationController())
        navigationController()->pushViewController(detail, true);
    else
        delete detail;
}

// --- taps --------------------------------------------------------------------------

void KXGuessListVC::fetchCoinBtnTouched()
{
    // Currency "a" has its own screen for getting more. Any other currency goes to the task list,
    // and then only if the setting contains "http"; otherwise the tap does nothing.
    if (KXMoneyDefaults::currencyInUse() == kListCurrencyA) {
        KXNamedScreen::push(navigationController(), kListFreeCurrencyScreen);
        return;
    }
    if (KXAppEngine::stringForUCMKey(kListIntegrationKey).contains(kListIntegrationMark))
        KXNamedScreen::push(navigationController(), kListTaskScreen);
}

void KXGuessListVC::goGuessAction()
{
    KXNamedScreen::push(navigationController(), kListScheduleScreen);
}

void KXGuessListVC::gueesProfitViewDidSelectedForthReward(GuessProfitView &)
{
    // The controller is checked before the screen is made, so there is nothing to delete when it
    // is null.
    if (navigationController())
        navigationController()->pushViewController(new LastRewardVC(), true);
}

void KXGuessListVC::gueesProfitViewDidSelectedPlayIntroduce(GuessProfitView &)
{
    // The browser screen is made by name, so its address and title travel as named properties.
    KXNamedScreen::push(navigationController(), kListBrowserScreen,
                        {{QStringLiteral("url"), rulesPageAddress()}, {QStringLiteral("title"), RulesTitle}});
}

void KXGuessListVC::gueesProfitViewDidSelectedBetBang(GuessProfitView &)
{
    if (navigationController())
        navigationController()->pushViewController(new BetRankListVC(), true);
}

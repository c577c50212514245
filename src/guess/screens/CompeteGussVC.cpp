/*
 * Shows the user's past guesses as a paged table under a statistics header, with a footer in place
 * of the rows when there are none. Each appearance clears the table and starts a chain of two
 * requests: the statistics fill the header, and only their success asks for the first page of
 * records. Later pages go straight to the records request, with the last row's cursor. The header
 * stays hidden until a records page has arrived, and both requests can take down the progress
 * overlay raised in viewDidLoad. The views must exist before the first appearance, which uses them
 * unchecked.
 */
#include "guess/screens/CompeteGussVC.h"

#include "guess/screens/CompeteGuessCell.h"
#include "guess/screens/CompeteGuessView.h"
#include "guess/screens/CompeteGussVCExtation.h"
#include "guess/screens/KXPollDetailVC.h"

#include "guess/BetGuess.h"
#include "guess/BetRecords.h"
#include "guess/KXRequestManager+Poll.h"

#include "core/BaseLabel.h"
#include "core/KXAppEngine.h"
#include "core/KXModelTableViewController.h"
#include "core/KXNamedScreen.h"
#include "core/LineView.h"
#include "core/kxcolor.h"
#include "core/kxconfig.h"
#include "core/kximage.h"
#include "core/kxleftbarbuttonitem.h"

#include "analytics/AnalyticsClient.h"
#include "foundation/ClassRegistry.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/overlays/ProgressOverlay.h"
#include "ui/table/TableView.h"
#include "ui/text/Font.h"

namespace {

namespace P = KXRequestManagerPoll;

const QString kRecordsTitle = QStringLiteral("我的竞猜");
const QString kRecordsEvent = QStringLiteral("quizRecord");
const QString kRecordsTableColor = QStringLiteral("17191D");
// The cursor sent after the table has been cleared; the pages after it send the sort value of the
// last row instead.
const QString kRecordsFirstPage = QStringLiteral("0");
const QString kRecordsMatchList = QStringLiteral("GameEventMatchListVC");
const QString kRecordsMoneyGet = QStringLiteral("MoneyGetVC");
const QString kRecordsBackImage = QStringLiteral("返回");
const QString kEmptyImage = QStringLiteral("我的竞猜-无记录.png");
const QString kEmptyLineKey = QStringLiteral("L2");
const QString kEmptyTextKey = QStringLiteral("T1");
const QString kEmptyButtonKey = QStringLiteral("BT1");
const QString kEmptyFirst = QStringLiteral("还没有竞猜记录哦，快去竞猜挑战预言帝！\n赢星豆！");
const QString kEmptySecond = QStringLiteral("去竞猜吧!");
const QString kEmptyButton = QStringLiteral("去竞猜");

constexpr double kRecordsBackWidth = 44;
constexpr double kEmptyFont = 14;
constexpr double kEmptyButtonFont = 15;
constexpr double kEmptyLabelGap = 10;
constexpr double kEmptyButtonGap = 20;
constexpr double kEmptyButtonWidth = 220;
constexpr double kEmptyButtonHeight = 35;
constexpr double kEmptyButtonRadius = 3;
constexpr double kEmptyLineHeight = 0.5;

} // namespace

CompeteGussVC::CompeteGussVC()
{
    initAndDealloc(true);
}

CompeteGussVC::~CompeteGussVC()
{
    // The table controller holds this screen as its delegate, so the link is cut before the screen
    // is gone. The pointer is null when viewDidLoad never ran or the controller went first.
    if (m_tableController)
        m_tableController->setDelegate(nullptr);
}

bool CompeteGussVC::registerByName()
{
    // The function-local static makes the registration run once; later calls just return the first
    // result.
    static const bool registered = fnd::ClassRegistry::registerClass<CompeteGussVC, ui::ViewController>(ClassName);
    return registered;
}

void CompeteGussVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(kRecordsTitle);
    configNavigationBar();
    // Has to be done by the end of viewDidLoad: viewWillAppear uses the header and the table
    // controller without checking either.
    configSubViews();
    ui::ProgressOverlay::showAddedTo(view(), true);
    analytics::AnalyticsClient::shared().event(kRecordsEvent);
}

void CompeteGussVC::configNavigationBar() {}

void CompeteGussVC::configSubViews()
{
    m_tableController = new KXModelTableViewController(this, KXCellClass::of<CompeteGuessCell>());
    m_tableController->view()->setFrame(view()->bounds());
    m_tableController->view()->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    m_tableController->setDelegate(this);
    m_tableController->setNeedHeaderRefreshing(false);
    m_tableController->tableView()->setBackgroundColor(kxcolor::kx_colorWithHexString(kRecordsTableColor));

    m_comGuessView = CompeteGuessView::viewFromNib();
    m_comGuessView->setFrame(ui::Rect(0, 0, view()->bounds().width(), CompeteGuessView::Height));
    // Stays hidden while the statistics come in; the first records page to arrive shows it, so
    // header and rows appear together.
    m_comGuessView->setHidden(true);
    // The header keeps both blocks below, so they hold the screen weakly and do nothing once it is
    // gone.
    QPointer<CompeteGussVC> weak(this);
    m_comGuessView->setGuessCompete([weak] {
        if (weak)
            weak->goGuess();
    });
    m_comGuessView->setTogetmoney([weak] {
        if (weak)
            KXNamedScreen::push(weak->navigationController(), kRecordsMoneyGet);
    });
    m_tableController->tableView()->setTableHeaderView(m_comGuessView);
}

void CompeteGussVC::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    m_comGuessView->regetMoneyInfo();
    // Clearing comes before the fetch because addDataArray adds to what the table holds: without
    // it, coming back to the screen would show the first page a second time.
    m_tableController->clear();
    fetchDataWithSort(kRecordsFirstPage);
    initAndDealloc(true);
}

void CompeteGussVC::viewDidAppear(bool animated)
{
    BaseViewController::viewDidAppear(animated);
    navigationItem()->setLeftBarButtonItems(kxleftbarbuttonitem::leftRightBTNsWithImageName(
        kRecordsBackImage, kRecordsBackImage, kRecordsBackWidth, this, [this] { onBack(); }));
}

// The records request is started from the success handler, so a failed statistics request ends the
// chain: no records are asked for, and only the overlay is taken down.
void CompeteGussVC::fetchDataWithSort(const QString &sort)
{
    QPointer<CompeteGussVC> self(this);
    P::bet_myBetInfo(
        [self, sort](const KXResponse &response, int) {
            if (!self)
                return;
            const std::shared_ptr<BetGuess> reply = response.as<BetGuess>();
            // A reply of another type gives null and hands the header no data, but the records are
            // still asked for.
            self->m_comGuessView->setData(reply ? reply->data : nullptr);
            self->fetchBetRecordsWithSort(sort);
        },
        [self](const fnd::Error &, int) {
            if (self)
                ui::ProgressOverlay::hideAllFor(self->view(), true);
        });
}

void CompeteGussVC::fetchBetRecordsWithSort(const QString &sort)
{
    QPointer<CompeteGussVC> self(this);
    P::bet_mybetrecordsSort(
        sort,
        [self](const KXResponse &response, int) {
            // The reply can arrive after the screen or its table controller has gone; the
            // statistics handler needs only the first check, as it doesn't touch the table.
            if (!self || !self->m_tableController)
                return;
            ui::ProgressOverlay::hideAllFor(self->view(), true);
            const std::shared_ptr<BetRecords> reply = response.as<BetRecords>();
            std::vector<std::any> rows;
            // One record can give several rows, one for each option staked on: three records with
            // one, two and one options add four rows. Without a usable reply the loop runs over an
            // empty vector.
            for (const auto &record : reply ? reply->data.records() : std::vector<std::shared_ptr<BetRecordsData>>()) {
                for (auto &row : record->rowsPerBet())
                    rows.emplace_back(std::move(row));
            }
            self->m_tableController->addDataArray(rows, reply ? reply->list_size : QString());
            self->m_comGuessView->setHidden(false);
            // Asks the whole table, not this page, so an empty later page under existing rows
            // doesn't bring up the footer.
            self->hidenEmptyRecordView(!self->m_tableController->isEmpty());
        },
        [self](const fnd::Error &, int) {
            if (self)
                ui::ProgressOverlay::hideAllFor(self->view(), true);
        });
}

void CompeteGussVC::hidenEmptyRecordView(bool hide)
{
    ui::TableView *table = m_tableController->tableView();
    if (hide) {
        // The second test matters when no footer was ever built: both pointers are then null and
        // compare equal, and setOwner would be called on null. A footer that isn't this one is
        // left alone.
        if (table->tableFooterView() == m_emptyRecordsView && m_emptyRecordsView) {
            table->setTableFooterView(nullptr);
            // Kept for the next empty page.
            m_emptyRecordsView->setOwner(this);
        }
        m_comGuessView->competeBtn()->setHidden(false);
    } else {
        table->setTableFooterView(emptyRecordsView());
        // The footer has a button of its own that leads to the same goGuess, so the header's is
        // hidden meanwhile.
        m_comGuessView->competeBtn()->setHidden(true);
    }
}

ui::View *CompeteGussVC::emptyRecordsView()
{
    // Built once, at the width the view has then. The weak pointer turns null if the view is
    // destroyed, and the next call builds a new one.
    if (m_emptyRecordsView)
        return m_emptyRecordsView;
    const double w = view()->bounds().width();
    auto *empty = new ui::View(ui::Rect(0, 0, w, EmptyHeight));
    empty->setOwner(this);
    empty->setBackgroundColor(Qt::transparent);
    auto *image = new ui::ImageView();
    image->setImage(ui::imageNamed(kEmptyImage));
    // The picture keeps its own size and is centred: 100 wide in a view of 375, it starts at
    // 137.5.
    const ui::Size side = image->image().size();
    image->setFrame(ui::Rect((w - side.width) / 2, 0, side.width, side.height));
    empty->addSubview(image);
    auto *line = new LineView(ui::Rect(0, 0, w, kEmptyLineHeight));
    line->setConfigBackground(kEmptyLineKey);
    empty->addSubview(line);
    // Text, font and text style are set before measuring, since the height depends on them. The
    // label takes the full width and the height its wrapped text needs, up to 1000, and the caller
    // stacks the next item from its bottom edge.
    const auto label = [empty, w](const QString &text, double y) {
        auto *made = new BaseLabel();
        made->setText(text);
        made->setNumberOfLines(0);
        made->setFont(ui::Font::systemFont(kEmptyFont));
        made->setTextAlignment(ui::TextAlignment::Center);
        kxconfig::setConfigText(made, kEmptyTextKey);
        const double height = made->sizeThatFits(ui::Size(w, 1000)).height;
        made->setFrame(ui::Rect(0, y, w, height));
        empty->addSubview(made);
        return made;
    };
    BaseLabel *first = label(kEmptyFirst, image->frame().maxY());
    BaseLabel *second = label(kEmptySecond, first->frame().maxY() + kEmptyLabelGap);
    auto *button = new ui::Button(ui::Rect((w - kEmptyButtonWidth) / 2, second->frame().maxY() + kEmptyButtonGap,
                                           kEmptyButtonWidth, kEmptyButtonHeight));
    button->setTitle(kEmptyButton, ui::ControlStateNormal);
    button->titleLabel()->setFont(ui::Font::systemFont(kEmptyButtonFont));
    button->setBackgroundColor(Qt::green);
    button->setBackgroundImage(kximage::ky_imageWithColor(KXAppEngine::colorForColorKey(kEmptyButtonKey)),
                               ui::ControlStateNormal);
    button->setCornerRadius(kEmptyButtonRadius);
    button->addTarget(ui::TouchUpInside, this, [this](ui::Control &) { competeGuessBtnClicked(); });
    empty->addSubview(button);
    m_emptyRecordsView = empty;
    return empty;
}

void CompeteGussVC::competeGuessBtnClicked()
{
    goGuess();
}

// The schedule of matches to guess on, by its registered name; nothing
// while no such screen is registered.
void CompeteGussVC::goGuess()
{
    KXNamedScreen::push(navigationController(), kRecordsMatchList);
}

void CompeteGussVC::onBack()
{
    // The hook is told first, so it hears of going back even when there is no navigation
    // controller and the method returns early.
    initAndDealloc(false);
    ui::NavigationController *navigation = navigationController();
    if (!navigation)
        return;
    if (navigation->viewControllers().size() >= 2)
        navigation->popViewControllerAnimated(true);
    navigation->dismissViewControllerAnimated(true);
}

void CompeteGussVC::tableVCGetDataWithLastItemPageDesc(KXModelTableViewController &, const std::any &lastItem,
                                                       unsigned, bool)
{
    // The pointer form of any_cast gives null for an empty or foreign item instead of throwing;
    // the request then goes out with a null cursor.
    const auto *last = std::any_cast<std::shared_ptr<BetRecordsData>>(&lastItem);
    fetchBetRecordsWithSort(last && *last ? (*last)->sort : QString());
}

void CompeteGussVC::tableVCDidSelectRowAtIndexPathCellItem(KXModelTableViewController &, const ui::IndexPath &,
                                                           ui::TableViewCell *, const std::any &item)
{
    const auto *row = std::any_cast<std::shared_ptr<BetRecordsData>>(&item);
    auto *screen = new KXPollDetailVC(row && *row ? QString((*row)->bet_record_id_team) : QString());
    screen->setCanGotoGame(true);
    // A pushed screen is handed to the navigation controller; with none to take it, it is deleted
    // here so it doesn't leak.
    if (navigationController())
        navigationController()->pushViewController(screen, true);
    else
        delete screen;
}

double CompeteGussVC::tableVCHeightForRowAtIndexPathItem(KXModelTableViewController &, const ui::IndexPath &,
                                                         const std::any &item)
{
    return CompeteGuessCell::cellHeight(item);
}

void CompeteGussVC::initAndDealloc(bool on)
{
    if (auto *hook = dynamic_cast<CompeteGussVCExtation *>(this))
        hook->competeGussVCInitAndDealloc(on);
}

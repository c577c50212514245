/*
 * Shows two leaderboards side by side in a paging scroll view, with two tab buttons above it.
 * viewDidLoad builds the tabs, then the scroll view, then the two child controllers, and finally
 * opens the first page. A tap goes through showPage, which moves the scroll view and selects the
 * tab, while a drag comes back through scrollViewDidScroll; both end in selectTab, the one place
 * that changes the tabs' selection.
 */
#include "guess/screens/KXGuessRankVC.h"

#include "guess/screens/KXGuessRank4ProfitVC.h"
#include "guess/screens/KXGuessRank4WinVC.h"

#include "core/kxconfig.h"

#include "analytics/AnalyticsClient.h"
#include "foundation/ClassRegistry.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/scroll/ScrollView.h"

#include <algorithm>

namespace {

const QString kRankTabLeft = QStringLiteral("排行榜-tabble-左");
const QString kRankTabLeftSelected = QStringLiteral("排行榜-tabble-左点击");
const QString kRankTabRight = QStringLiteral("排行榜-tabble-右");
const QString kRankTabRightSelected = QStringLiteral("排行榜-tabble-右点击");
// Keeps 10 points at either side and 1 at top and bottom unstretched when the picture is widened
// to the tab.
const ui::EdgeInsets kRankTabCaps(1, 10, 1, 10);
const QString kRankTabTitleKey = QStringLiteral("ST3");
const QString kRankTabSelectedTitleKey = QStringLiteral("B2");
const QString kRankTabProfit = QStringLiteral("盈利榜");
const QString kRankTabWin = QStringLiteral("连胜榜");
// The tabs' height with the same margin above and below: 10 * 2 + 36 = 56.
constexpr double kRankPagesTop = KXGuessRankVC::TabTop * 2 + KXGuessRankVC::TabHeight;

ui::Image tabPicture(const QString &name)
{
    return ui::imageNamed(name).stretchable(kRankTabCaps);
}

} // namespace

KXGuessRankVC::KXGuessRankVC() = default;

KXGuessRankVC::~KXGuessRankVC()
{
    // The scroll view was given this object as its delegate and must not call it once destroyed.
    // The guarded pointer is null if the view went first.
    if (m_scrollView)
        m_scrollView->setDelegate(nullptr);
}

bool KXGuessRankVC::registerByName()
{
    // The function-local static registers the class on the first call; later calls return that
    // first result.
    static const bool registered =
        fnd::ClassRegistry::registerClass<KXGuessRankVC, ui::ViewController>(QStringLiteral("KXGuessRankVC"));
    return registered;
}

void KXGuessRankVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    analytics::AnalyticsClient::shared().event(AnalyticsEvent, AnalyticsLabel);
    const ui::Rect bounds = view()->bounds();
    const double w = bounds.width();
    // The tabs meet at the middle of the view: at a width of 375 the left one spans 67.5 to 187.5
    // and the right one 187.5 to 307.5.
    m_rankButton1 = new ui::Button(ui::Rect(w / 2 - TabWidth, TabTop, TabWidth, TabHeight));
    m_rankButton2 = new ui::Button(ui::Rect(w / 2, TabTop, TabWidth, TabHeight));
    m_rankButton1->setTitle(kRankTabProfit, ui::ControlStateNormal);
    m_rankButton2->setTitle(kRankTabWin, ui::ControlStateNormal);
    m_rankButton1->addTarget(ui::TouchUpInside, this,
                             [this](ui::Control &sender) { profitAction(dynamic_cast<ui::Button *>(&sender)); });
    m_rankButton2->addTarget(ui::TouchUpInside, this,
                             [this](ui::Control &sender) { winAction(dynamic_cast<ui::Button *>(&sender)); });
    view()->addSubview(m_rankButton1);
    view()->addSubview(m_rankButton2);

    const double pagesHeight = std::max(0.0, bounds.height() - kRankPagesTop);
    m_scrollView = new ui::ScrollView(ui::Rect(0, kRankPagesTop, w, pagesHeight));
    m_scrollView->setPagingEnabled(true);
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    // Two pages wide but no taller than the view itself, so there is only sideways distance to
    // scroll.
    m_scrollView->setContentSize(ui::Size(2 * w, pagesHeight));
    m_scrollView->setDelegate(this);
    view()->addSubview(m_scrollView);

    m_profitPage = new KXGuessRank4ProfitVC();
    m_winPage = new KXGuessRank4WinVC();
    int page = 0;
    for (ui::ViewController *board : {static_cast<ui::ViewController *>(m_profitPage.data()),
                                      static_cast<ui::ViewController *>(m_winPage.data())}) {
        // Containment order: the board becomes a child first, then its view is placed, then it is
        // told that the move is done. Page 0 sits at x = 0 and page 1 at x = w.
        addChildViewController(board);
        board->view()->setFrame(ui::Rect(page * w, 0, w, pagesHeight));
        m_scrollView->addSubview(board->view());
        board->didMoveToParentViewController(this);
        ++page;
    }

    configColor();
    setTitle(Title);
    // Needs the scroll view and both tabs in place. The action ignores its sender, so this call
    // does the same as a tap.
    profitAction(m_rankButton1);
}

void KXGuessRankVC::configColor()
{
    // Does nothing until both tabs exist. Pictures and title keys are set for the normal and the
    // selected state alike, so selectTab has only to flip a flag.
    if (!m_rankButton1 || !m_rankButton2)
        return;
    m_rankButton1->setBackgroundImage(tabPicture(kRankTabLeft), ui::ControlStateNormal);
    m_rankButton1->setBackgroundImage(tabPicture(kRankTabLeftSelected), ui::ControlStateSelected);
    m_rankButton2->setBackgroundImage(tabPicture(kRankTabRight), ui::ControlStateNormal);
    m_rankButton2->setBackgroundImage(tabPicture(kRankTabRightSelected), ui::ControlStateSelected);
    for (ui::Button *tab : {m_rankButton1.data(), m_rankButton2.data()}) {
        kxconfig::setConfigNText(tab, kRankTabTitleKey);
        kxconfig::setConfigSText(tab, kRankTabSelectedTitleKey);
    }
}

void KXGuessRankVC::profitAction(ui::Button *)
{
    showPage(0);
}

void KXGuessRankVC::winAction(ui::Button *)
{
    showPage(1);
}

void KXGuessRankVC::showPage(int page)
{
    if (!m_scrollView)
        return;
    const ui::Rect frame = m_scrollView->frame();
    // Asks for a rectangle exactly one page in size, so the scroll view has to stop on the page's
    // edge: page 1 at a width of 375 starts at x = 375. The jump is not animated.
    m_scrollView->scrollRectToVisible(
        ui::Rect(page * frame.width(), m_scrollView->contentOffset().y, frame.width(), frame.height()), false);
    // Selected here as well, since a page already in view causes no movement that would update the
    // tabs, as on first opening.
    selectTab(page);
}

void KXGuessRankVC::selectTab(int page)
{
    if (m_rankButton1)
        m_rankButton1->setSelected(page == 0);
    if (m_rankButton2)
        m_rankButton2->setSelected(page != 0);
}

void KXGuessRankVC::scrollViewDidScroll(ui::ScrollView &scrollView)
{
    const double x = scrollView.contentOffset().x;
    const double w = scrollView.frame().width();
    // The tab changes at the halfway point: at a width of 375 an offset of 187 still selects the
    // first tab, 187.5 the second.
    selectTab(x + w / 2 < w ? 0 : 1);
}

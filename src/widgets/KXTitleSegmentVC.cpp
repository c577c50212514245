#include "widgets/KXTitleSegmentVC.h"

#include "widgets/TitleSegmentView.h"

#include "core/KXAppEngine.h"

#include "ui/controllers/PageScrollView.h"

#include <algorithm>

namespace {

const QString kTitleSegmentBackgroundKey = QStringLiteral("B15");

} // namespace

KXTitleSegmentVC::KXTitleSegmentVC(const QStringList &titles, const std::vector<ui::ViewController *> &controllers)
{
    // A title without a screen (or a screen without a title) would page to
    // nothing: both lists are cut to the shorter.
    const size_t pairs = std::min(size_t(titles.size()), controllers.size());
    m_titleArr = titles.mid(0, qsizetype(pairs));
    m_controllerArr.assign(controllers.begin(), controllers.begin() + qsizetype(pairs));
    for (ui::ViewController *page : controllers)
        page->setParent(this);
    initView();
}

KXTitleSegmentVC::~KXTitleSegmentVC()
{
    if (m_pageScrollView)
        m_pageScrollView->disconnect(this);
}

void KXTitleSegmentVC::initView()
{
    view()->setBackgroundColor(KXAppEngine::colorForColorKey(kTitleSegmentBackgroundKey));
    m_selectedIndex = 0;
    setupTitleView();
    setupPageViewController();
}

void KXTitleSegmentVC::setupTitleView()
{
    m_titleView = new TitleSegmentView(ui::Rect(0, 0, view()->bounds().width(), TitleHeight));
    m_titleView->setDelegate(this);
    m_titleView->setBackgroundColor(Qt::transparent);
    m_titleView->setTitleArr(m_titleArr);
    view()->addSubview(m_titleView);
}

void KXTitleSegmentVC::setupPageViewController()
{
    m_pageViewController = new ui::PageViewController();
    const ui::Rect bounds = view()->bounds();
    m_pageViewController->view()->setFrame(
        ui::Rect(0, TitleHeight, bounds.width(), std::max(0.0, bounds.height() - TitleHeight)));
    m_pageViewController->setDelegate(this);
    m_pageViewController->setDataSource(this);
    m_pageScrollView = m_pageViewController->scrollView();
    connect(m_pageScrollView.data(), &ui::PageScrollView::contentOffsetChanged, this,
            [this](const ui::Point &offset) { m_titleView->didChangeOffset(offset); });
    addChildViewController(m_pageViewController);
    view()->addSubview(m_pageViewController->view());
    m_pageViewController->didMoveToParentViewController(this);
    // After the data source is set, so the first page's neighbours are placed.
    if (!m_controllerArr.empty())
        m_pageViewController->setViewControllers({m_controllerArr.front()},
                                                 ui::PageViewControllerNavigationDirection::Forward, false);
}

ui::ViewController *KXTitleSegmentVC::pageViewControllerBefore(ui::PageViewController &, ui::ViewController *)
{
    if (m_selectedIndex <= 0)
        return nullptr;
    return m_controllerArr.at(size_t(m_selectedIndex - 1));
}

ui::ViewController *KXTitleSegmentVC::pageViewControllerAfter(ui::PageViewController &, ui::ViewController *)
{
    if (m_selectedIndex >= qint64(m_titleView->titleArr().size()) - 1)
        return nullptr;
    return m_controllerArr.at(size_t(m_selectedIndex + 1));
}

int KXTitleSegmentVC::presentationCountForPageViewController(ui::PageViewController &)
{
    return int(m_controllerArr.size());
}

void KXTitleSegmentVC::pageViewControllerDidFinishAnimating(ui::PageViewController &pager, bool,
                                                            const std::vector<ui::ViewController *> &, bool)
{
    const std::vector<ui::ViewController *> shown = pager.viewControllers();
    if (shown.empty())
        return;
    const auto it = std::find(m_controllerArr.begin(), m_controllerArr.end(), shown.back());
    if (it == m_controllerArr.end())
        return;
    m_selectedIndex = qint64(it - m_controllerArr.begin());
    m_titleView->didSelectedTitleItemAtIndex(int(m_selectedIndex));
}

void KXTitleSegmentVC::titleSegmentView(TitleSegmentView *, const ui::IndexPath &didSelectedIndex)
{
    const int index = didSelectedIndex.row;
    if (index < 0 || size_t(index) >= m_controllerArr.size())
        return;
    m_selectedIndex = index;
    m_pageViewController->setViewControllers({m_controllerArr[size_t(index)]},
                                             ui::PageViewControllerNavigationDirection::Forward, false);
}

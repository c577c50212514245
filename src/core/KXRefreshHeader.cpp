#include "core/KXRefreshHeader.h"

#include "core/KXAppEngine.h"
#include "core/KXThemeManager.h"

#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/scroll/ScrollView.h"
#include "ui/text/Label.h"

#include <cmath>

namespace {

const QString kRefreshHeaderTextColorKey = QStringLiteral("T1");
const QString kPullPicture = QStringLiteral("下拉刷新");
const QString kRefreshHeaderIdleText = QStringLiteral("下拉即可刷新...");
const QString kRefreshHeaderPullingText = QStringLiteral("释放即可刷新...");
const QString kRefreshHeaderRefreshingText = QStringLiteral("正在刷新...");

} // namespace

KXRefreshHeader::KXRefreshHeader(Action action)
    : ui::RefreshHeader(std::move(action)),
      m_titles{{State::Idle, kRefreshHeaderIdleText},
               {State::Pulling, kRefreshHeaderPullingText},
               {State::Refreshing, kRefreshHeaderRefreshingText}}
{
}

KXRefreshHeader::~KXRefreshHeader()
{
    if (const auto theme = KXAppEngine::themeManager())
        theme->removeThemeObserver(this);
}

KXRefreshHeader *KXRefreshHeader::headerWithRefreshingTarget(QObject *context, Action action)
{
    auto *header = new KXRefreshHeader();
    header->setRefreshingTarget(context, std::move(action));
    return header;
}

KXRefreshHeader *KXRefreshHeader::headerWithRefreshingBlock(Action action)
{
    return new KXRefreshHeader(std::move(action));
}

ui::Label *KXRefreshHeader::stateLabel()
{
    ensureParts();
    return m_stateViews.label();
}

ui::ImageView *KXRefreshHeader::pullingView()
{
    ensureParts();
    return m_pullingView;
}

ui::ActivityIndicator *KXRefreshHeader::loadingView()
{
    ensureParts();
    return m_stateViews.spinner();
}

void KXRefreshHeader::prepare()
{
    ui::RefreshHeader::prepare();
    ui::Rect f = frame();
    setFrame(ui::Rect(f.x(), f.y(), f.width(), Height));
    setAutomaticallyChangesAlpha(true);
}

void KXRefreshHeader::ensureParts()
{
    ensurePrepared();
    if (m_pullingView)
        return;
    m_stateViews.build(this, title(state()), ui::ActivityIndicator::Style::White);
    m_pullingView = new ui::ImageView(ui::imageNamed(kPullPicture));
    if (m_turn != 0)
        m_pullingView->setTransform(ui::AffineTransform::rotation(m_turn));
    addSubview(m_pullingView);
    viewSwitchTheme();
    if (const auto theme = KXAppEngine::themeManager())
        theme->addThemeObserver(this);
    placeParts();
}

void KXRefreshHeader::placeSubviews()
{
    ui::RefreshHeader::placeSubviews();
    if (m_pullingView)
        placeParts();
}

void KXRefreshHeader::placeParts()
{
    const ui::Rect b = bounds();
    m_stateViews.label()->setFrame(b);
    const ui::Point spot(b.width() * 0.5 - IndicatorLeftOfCentre, b.height() * 0.5);
    m_stateViews.spinner()->setCenter(spot);
    m_pullingView->setCenter(spot);
}

void KXRefreshHeader::setPullingPercent(double percent)
{
    // Pulled into view: its parts show from here on.
    if (percent > 0)
        ensureParts();
    ui::RefreshHeader::setPullingPercent(percent);
}

void KXRefreshHeader::scrollViewContentOffsetDidChange()
{
    ui::RefreshHeader::scrollViewContentOffsetDidChange();
    const ui::ScrollView *sv = scrollView();
    if (!sv || !sv->isDragging())
        return;
    m_turn = std::abs(sv->contentOffset().y) * TurnPerPoint;
    if (m_pullingView)
        m_pullingView->setTransform(ui::AffineTransform::rotation(m_turn));
}

void KXRefreshHeader::setTitle(const QString &text, State forState)
{
    m_titles[forState] = text;
    if (forState == state() && m_stateViews.label())
        m_stateViews.label()->setText(text);
}

QString KXRefreshHeader::title(State forState) const
{
    const auto it = m_titles.find(forState);
    return it == m_titles.end() ? QString() : it->second;
}

void KXRefreshHeader::setState(State next)
{
    if (next == state())
        return;
    ensureParts();
    ui::RefreshHeader::setState(next);
    switch (next) {
    case State::Idle:
    case State::Pulling:
        m_stateViews.label()->setText(title(next));
        m_pullingView->setHidden(false);
        m_stateViews.spinner()->stopAnimating();
        break;
    case State::Refreshing:
        m_stateViews.label()->setText(title(next));
        m_pullingView->setHidden(true);
        m_stateViews.spinner()->startAnimating();
        break;
    default:
        break;
    }
}

void KXRefreshHeader::viewSwitchTheme()
{
    // Parts made later take the theme of that moment.
    if (!m_pullingView)
        return;
    m_stateViews.switchTheme(kRefreshHeaderTextColorKey);
    m_pullingView->setImage(ui::imageNamed(kPullPicture));
}

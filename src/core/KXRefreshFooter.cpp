#include "core/KXRefreshFooter.h"

#include "core/KXAppEngine.h"
#include "core/KXThemeManager.h"

#include "ui/text/Label.h"

namespace {

const QString kRefreshFooterTextColorKey = QStringLiteral("T2");
const QString kIdleText = QStringLiteral("上拉即可加载更多...");
const QString kPullingText = QStringLiteral("释放即可加载更多...");
const QString kRefreshingText = QStringLiteral("正在加载...");
const QString kNoMoreDataText = QStringLiteral("没有更多了...");

} // namespace

KXRefreshFooter::KXRefreshFooter(Action action)
    : ui::RefreshAutoFooter(std::move(action))
{
}

KXRefreshFooter::~KXRefreshFooter()
{
    if (const auto theme = KXAppEngine::themeManager())
        theme->removeThemeObserver(this);
}

KXRefreshFooter *KXRefreshFooter::footerWithRefreshingBlock(Action action)
{
    return new KXRefreshFooter(std::move(action));
}

KXRefreshFooter *KXRefreshFooter::footerWithRefreshingTarget(QObject *context, Action action)
{
    auto *footer = new KXRefreshFooter();
    footer->setRefreshingTarget(context, std::move(action));
    return footer;
}

ui::Label *KXRefreshFooter::stateLabel()
{
    ensurePrepared();
    return m_stateViews.label();
}

ui::ActivityIndicator *KXRefreshFooter::loadingView()
{
    ensurePrepared();
    return m_stateViews.spinner();
}

void KXRefreshFooter::prepare()
{
    ui::RefreshAutoFooter::prepare();
    ui::Rect f = frame();
    setFrame(ui::Rect(f.x(), f.y(), f.width(), Height));
    setTriggerAutomaticallyRefreshPercent(0);
    m_stateViews.build(this, kIdleText, ui::ActivityIndicator::Style::Gray);
    viewSwitchTheme();
    if (const auto theme = KXAppEngine::themeManager())
        theme->addThemeObserver(this);
}

void KXRefreshFooter::placeSubviews()
{
    ui::RefreshAutoFooter::placeSubviews();
    const ui::Rect b = bounds();
    m_stateViews.label()->setFrame(b);
    m_stateViews.spinner()->setCenter(ui::Point(b.width() / 2, b.height() / 2));
}

void KXRefreshFooter::setState(State next)
{
    if (next == state())
        return;
    ui::RefreshAutoFooter::setState(next);
    const auto show = [this](const QString &text, bool spinning) {
        m_stateViews.label()->setText(text);
        m_stateViews.label()->setHidden(spinning);
        if (spinning)
            m_stateViews.spinner()->startAnimating();
        else
            m_stateViews.spinner()->stopAnimating();
    };
    switch (next) {
    case State::Idle:
        show(kIdleText, false);
        break;
    case State::Pulling:
        show(kPullingText, false);
        break;
    case State::Refreshing:
        show(kRefreshingText, true);
        break;
    case State::NoMoreData:
        show(kNoMoreDataText, false);
        break;
    default:
        break;
    }
}

void KXRefreshFooter::viewSwitchTheme()
{
    ensurePrepared();
    m_stateViews.switchTheme(kRefreshFooterTextColorKey);
}

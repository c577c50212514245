#include "widgets/KXRefreshFooter.h"

#include "core/KXAppEngine.h"
#include "core/KXThemeManager.h"
#include "core/kxconfig.h"

#include "ui/controls/ActivityIndicator.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

namespace {

const QString kTextColorKey = QStringLiteral("T2");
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
    return m_stateLabel;
}

ui::ActivityIndicator *KXRefreshFooter::loadingView()
{
    ensurePrepared();
    return m_loadingView;
}

void KXRefreshFooter::prepare()
{
    ui::RefreshAutoFooter::prepare();
    ui::Rect f = frame();
    setFrame(ui::Rect(f.x(), f.y(), f.width(), Height));
    setTriggerAutomaticallyRefreshPercent(0);
    m_stateLabel = new ui::Label();
    m_stateLabel->setTextAlignment(ui::TextAlignment::Center);
    m_stateLabel->setFont(ui::Font::boldSystemFont(FontSize));
    m_stateLabel->setBackgroundColor(Qt::transparent);
    m_stateLabel->setText(kIdleText);
    addSubview(m_stateLabel);
    m_loadingView = new ui::ActivityIndicator(ui::ActivityIndicator::Style::Gray);
    addSubview(m_loadingView);
    viewSwitchTheme();
    if (const auto theme = KXAppEngine::themeManager())
        theme->addThemeObserver(this);
}

void KXRefreshFooter::placeSubviews()
{
    ui::RefreshAutoFooter::placeSubviews();
    const ui::Rect b = bounds();
    m_stateLabel->setFrame(b);
    m_loadingView->setCenter(ui::Point(b.width() / 2, b.height() / 2));
}

void KXRefreshFooter::setState(State next)
{
    if (next == state())
        return;
    ui::RefreshAutoFooter::setState(next);
    const auto show = [this](const QString &text, bool spinning) {
        m_stateLabel->setText(text);
        m_stateLabel->setHidden(spinning);
        if (spinning)
            m_loadingView->startAnimating();
        else
            m_loadingView->stopAnimating();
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
    kxconfig::setConfigText(m_stateLabel, kTextColorKey);
    const auto theme = KXAppEngine::themeManager();
    const bool night = theme && theme->themeType() == KXThemeTypeNight;
    m_loadingView->setStyle(night ? ui::ActivityIndicator::Style::White : ui::ActivityIndicator::Style::Gray);
}

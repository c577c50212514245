#include "ui/scroll/RefreshStateHeader.h"

#include "ui/text/Font.h"
#include "ui/text/Label.h"

namespace ui {

namespace {

const QColor kTextColor(102, 102, 102);
constexpr double kStateFontSize = 14;
constexpr double kTimeFontSize = 12;
const QString kDefaultKey = QStringLiteral("ui.refresh.lastUpdated");

std::map<QString, QDateTime> &lastUpdatedTimes()
{
    static std::map<QString, QDateTime> times;
    return times;
}

Label *makeLabel(double fontSize)
{
    auto *label = new Label();
    label->setFont(Font::boldSystemFont(fontSize));
    label->setTextColor(kTextColor);
    label->setTextAlignment(TextAlignment::Center);
    return label;
}

} // namespace

RefreshStateHeader::RefreshStateHeader(Action action)
    : RefreshHeader(std::move(action)),
      m_stateLabel(makeLabel(kStateFontSize)),
      m_lastUpdatedLabel(makeLabel(kTimeFontSize)),
      m_lastUpdatedKey(kDefaultKey)
{
    m_titles = {{State::Idle, QStringLiteral("下拉刷新")},
                {State::Pulling, QStringLiteral("松开立即刷新")},
                {State::Refreshing, QStringLiteral("正在刷新...")}};
    addSubview(m_stateLabel);
    addSubview(m_lastUpdatedLabel);
    m_stateLabel->setText(m_titles[State::Idle]);
    showLastUpdatedTime();
}

RefreshStateHeader::~RefreshStateHeader() = default;

void RefreshStateHeader::setTitle(const QString &title, State state)
{
    m_titles[state] = title;
    if (state == this->state())
        m_stateLabel->setText(title);
}

QString RefreshStateHeader::title(State state) const
{
    const auto it = m_titles.find(state);
    return it == m_titles.end() ? QString() : it->second;
}

void RefreshStateHeader::setLastUpdatedTimeKey(const QString &key)
{
    m_lastUpdatedKey = key;
    showLastUpdatedTime();
}

QDateTime RefreshStateHeader::lastUpdatedTime() const
{
    const auto it = lastUpdatedTimes().find(m_lastUpdatedKey);
    return it == lastUpdatedTimes().end() ? QDateTime() : it->second;
}

QString RefreshStateHeader::lastUpdatedText(const QDateTime &time, const QDateTime &now)
{
    const QString prefix = QStringLiteral("最后更新：");
    if (!time.isValid())
        return prefix + QStringLiteral("无记录");
    if (time.date() == now.date())
        return prefix + QStringLiteral("今天 ") + time.toString(QStringLiteral("HH:mm"));
    if (time.date().year() == now.date().year())
        return prefix + time.toString(QStringLiteral("MM-dd HH:mm"));
    return prefix + time.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

void RefreshStateHeader::showLastUpdatedTime()
{
    m_lastUpdatedLabel->setText(lastUpdatedText(lastUpdatedTime(), QDateTime::currentDateTime()));
}

void RefreshStateHeader::setState(State newState)
{
    const State old = state();
    if (newState == old)
        return;
    RefreshHeader::setState(newState);
    if (const auto it = m_titles.find(newState); it != m_titles.end())
        m_stateLabel->setText(it->second);
    if (newState == State::Idle && old == State::Refreshing) {
        lastUpdatedTimes()[m_lastUpdatedKey] = QDateTime::currentDateTime();
        showLastUpdatedTime();
    }
}

void RefreshStateHeader::placeSubviews()
{
    const Rect b = bounds();
    const bool both = !m_stateLabel->isHidden() && !m_lastUpdatedLabel->isHidden();
    if (both) {
        m_stateLabel->setFrame({0, 0, b.width(), b.height() / 2});
        m_lastUpdatedLabel->setFrame({0, b.height() / 2, b.width(), b.height() / 2});
    } else {
        m_stateLabel->setFrame({0, 0, b.width(), b.height()});
        m_lastUpdatedLabel->setFrame({0, 0, b.width(), b.height()});
    }
}

} // namespace ui

#include "ui/overlays/AlertView.h"

#include "foundation/NotificationCenter.h"
#include "foundation/Log.h"
#include "ui/Animation.h"
#include "ui/HostWindow.h"
#include "ui/controls/Button.h"
#include "ui/controls/TextField.h"
#include "ui/keyboard/Keyboard.h"
#include "ui/overlays/FollowKeyboard.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

constexpr double kSidePadding = 16;
constexpr double kTopPadding = 20;
constexpr double kTitleMessageGap = 4;
constexpr double kFieldsGap = 16;
constexpr double kFieldHeight = 28;
constexpr double kFieldSpacing = 6;
constexpr double kBottomPadding = 20;
constexpr double kButtonHeight = 44;
constexpr double kScreenMargin = 20;
constexpr double kAlertViewCornerRadius = 12;
constexpr double kAlertViewTitleSize = 17;
constexpr double kMessageSize = 13;
constexpr double kFieldTextSize = 13;
constexpr double kAlertViewButtonTextSize = 17;
constexpr double kPopInScale = 1.2;
const QColor kCardColor(248, 248, 248, 245);
const QColor kAlertViewDimColor(0, 0, 0, 102);
const QColor kSeparatorColor(0, 0, 0, 51);
const QColor kButtonColor(0, 122, 255);
const QColor kFieldBorderColor(0, 0, 0, 64);

std::vector<QPointer<AlertView>> &shownAlerts()
{
    static std::vector<QPointer<AlertView>> alerts;
    return alerts;
}

void forgetGoneAlerts()
{
    std::erase_if(shownAlerts(), [](const QPointer<AlertView> &a) { return a.isNull() || !a->isVisible(); });
}

} // namespace

struct AlertView::Metrics {
    double titleHeight = 0;
    double messageHeight = 0;
    double fieldsTop = 0;
    double buttonsTop = 0;
    double height = 0;
};

AlertView::AlertView(const QString &title, const QString &message, const QString &cancelButtonTitle,
                     const QStringList &otherButtonTitles)
{
    setBackgroundColor(kCardColor);
    setCornerRadius(kAlertViewCornerRadius);
    setClipsToBounds(true);
    m_titleLabel = new Label;
    m_titleLabel->setFont(Font::boldSystemFont(kAlertViewTitleSize));
    m_titleLabel->setNumberOfLines(0);
    m_titleLabel->setTextAlignment(TextAlignment::Center);
    m_titleLabel->setText(title);
    addSubview(m_titleLabel);
    m_messageLabel = new Label;
    m_messageLabel->setFont(Font::systemFont(kMessageSize));
    m_messageLabel->setNumberOfLines(0);
    m_messageLabel->setTextAlignment(TextAlignment::Center);
    m_messageLabel->setText(message);
    addSubview(m_messageLabel);
    if (!cancelButtonTitle.isEmpty()) {
        m_titles << cancelButtonTitle;
        m_cancelIndex = 0;
    }
    m_titles << otherButtonTitles;
    rebuildButtons();
}

AlertView::~AlertView()
{
    // An alert deleted while up takes its window along and lets the one below show.
    if (m_presentation.isVisible()) {
        m_presentation.setVisible(false);
        leaveStack();
    }
}

QString AlertView::title() const
{
    return m_titleLabel->text();
}

void AlertView::setTitle(const QString &title)
{
    m_titleLabel->setText(title);
    setNeedsLayout();
}

QString AlertView::message() const
{
    return m_messageLabel->text();
}

void AlertView::setMessage(const QString &message)
{
    m_messageLabel->setText(message);
    setNeedsLayout();
}

void AlertView::setAlertViewStyle(Style style)
{
    if (style == m_style)
        return;
    m_style = style;
    rebuildFields();
}

TextField *AlertView::textField(int index) const
{
    return index >= 0 && index < int(m_fields.size()) ? m_fields[size_t(index)] : nullptr;
}

int AlertView::addButton(const QString &title)
{
    m_titles << title;
    rebuildButtons();
    return int(m_titles.size()) - 1;
}

QString AlertView::buttonTitle(int index) const
{
    return index >= 0 && index < m_titles.size() ? m_titles.at(index) : QString();
}

void AlertView::setCancelButtonIndex(int index)
{
    m_cancelIndex = index >= 0 && index < m_titles.size() ? index : -1;
    rebuildButtons();
}

int AlertView::firstOtherButtonIndex() const
{
    for (int i = 0; i < m_titles.size(); ++i) {
        if (i != m_cancelIndex)
            return i;
    }
    return -1;
}

Button *AlertView::button(int index) const
{
    return index >= 0 && index < int(m_buttons.size()) ? m_buttons[size_t(index)] : nullptr;
}

std::vector<AlertView *> AlertView::visibleAlerts()
{
    forgetGoneAlerts();
    std::vector<AlertView *> alerts;
    for (const QPointer<AlertView> &a : shownAlerts())
        alerts.push_back(a.data());
    return alerts;
}

void AlertView::setClicked(QObject *context, ButtonCallback callback)
{
    m_presentation.setClicked(context, std::move(callback));
}

void AlertView::setWillDismiss(QObject *context, ButtonCallback callback)
{
    m_presentation.setWillDismiss(context, std::move(callback));
}

void AlertView::setDidDismiss(QObject *context, ButtonCallback callback)
{
    m_presentation.setDidDismiss(context, std::move(callback));
}

void AlertView::rebuildButtons()
{
    for (Button *b : m_buttons)
        delete b;
    m_buttons.clear();
    for (int i = 0; i < m_titles.size(); ++i) {
        auto *b = new Button(Button::Type::System);
        b->setTitle(m_titles.at(i), ControlStateNormal);
        b->setTitleColor(kButtonColor, ControlStateNormal);
        b->titleLabel()->setFont(i == m_cancelIndex ? Font::boldSystemFont(kAlertViewButtonTextSize)
                                                    : Font::systemFont(kAlertViewButtonTextSize));
        b->addTarget(TouchUpInside, this, [this, i] { m_presentation.buttonTapped(i); });
        addSubview(b);
        m_buttons.push_back(b);
    }
    setNeedsLayout();
    setNeedsDisplay();
}

void AlertView::rebuildFields()
{
    for (TextField *f : m_fields)
        delete f;
    m_fields.clear();
    const int count = m_style == Style::Default ? 0 : m_style == Style::LoginAndPasswordInput ? 2 : 1;
    for (int i = 0; i < count; ++i) {
        auto *field = new TextField;
        field->setFont(Font::systemFont(kFieldTextSize));
        field->setBackgroundColor(Qt::white);
        field->setBorderWidth(0.5);
        field->setBorderColor(kFieldBorderColor);
        field->setSecureTextEntry(m_style == Style::SecureTextInput || (m_style == Style::LoginAndPasswordInput && i == 1));
        addSubview(field);
        m_fields.push_back(field);
    }
    setNeedsLayout();
}

bool AlertView::buttonsSideBySide() const
{
    return m_titles.size() == 2;
}

std::vector<int> AlertView::displayOrder() const
{
    std::vector<int> order;
    if (buttonsSideBySide()) {
        const int left = m_cancelIndex >= 0 ? m_cancelIndex : 0;
        order = {left, 1 - left};
        return order;
    }
    for (int i = 0; i < m_titles.size(); ++i) {
        if (i != m_cancelIndex)
            order.push_back(i);
    }
    if (m_cancelIndex >= 0)
        order.push_back(m_cancelIndex);
    return order;
}

AlertView::Metrics AlertView::metrics(double width) const
{
    Metrics m;
    const Size textBox(width - 2 * kSidePadding, 0);
    if (!title().isEmpty())
        m.titleHeight = m_titleLabel->sizeThatFits(textBox).height;
    if (!message().isEmpty())
        m.messageHeight = m_messageLabel->sizeThatFits(textBox).height;
    double y = kTopPadding + m.titleHeight;
    if (m.titleHeight > 0 && m.messageHeight > 0)
        y += kTitleMessageGap;
    y += m.messageHeight;
    m.fieldsTop = y + kFieldsGap;
    if (!m_fields.empty())
        y = m.fieldsTop + m_fields.size() * kFieldHeight + (m_fields.size() - 1) * kFieldSpacing;
    m.buttonsTop = y + kBottomPadding;
    const int rows = m_titles.isEmpty() ? 0 : buttonsSideBySide() ? 1 : int(m_titles.size());
    m.height = m.buttonsTop + rows * kButtonHeight;
    return m;
}

Size AlertView::sizeThatFits(const Size &) const
{
    return {Width, metrics(Width).height};
}

void AlertView::layoutSubviews()
{
    const Rect b = bounds();
    const Metrics m = metrics(b.width());
    const double textWidth = b.width() - 2 * kSidePadding;
    m_titleLabel->setFrame({kSidePadding, kTopPadding, textWidth, m.titleHeight});
    const double messageTop = kTopPadding + m.titleHeight + (m.titleHeight > 0 ? kTitleMessageGap : 0);
    m_messageLabel->setFrame({kSidePadding, messageTop, textWidth, m.messageHeight});
    for (size_t i = 0; i < m_fields.size(); ++i)
        m_fields[i]->setFrame({kSidePadding, m.fieldsTop + i * (kFieldHeight + kFieldSpacing), textWidth, kFieldHeight});
    const std::vector<int> order = displayOrder();
    for (size_t slot = 0; slot < order.size(); ++slot) {
        Button *button = m_buttons[size_t(order[slot])];
        if (buttonsSideBySide())
            button->setFrame({slot * b.width() / 2, m.buttonsTop, b.width() / 2, kButtonHeight});
        else
            button->setFrame({0, m.buttonsTop + slot * kButtonHeight, b.width(), kButtonHeight});
    }
}

void AlertView::drawRect(QPainter &painter, const Rect &)
{
    if (m_titles.isEmpty())
        return;
    const Rect b = bounds();
    const Metrics m = metrics(b.width());
    painter.setPen(QPen(kSeparatorColor, 0.5));
    const int rows = buttonsSideBySide() ? 1 : int(m_titles.size());
    for (int r = 0; r < rows; ++r) {
        const double y = m.buttonsTop + r * kButtonHeight;
        painter.drawLine(QPointF(0, y), QPointF(b.width(), y));
    }
    if (buttonsSideBySide())
        painter.drawLine(QPointF(b.width() / 2, m.buttonsTop), QPointF(b.width() / 2, b.height()));
}

void AlertView::show()
{
    if (m_presentation.isVisible())
        return;
    HostWindow *host = HostWindow::current();
    if (!host) {
        fnd::log::warn(QStringLiteral("an alert has no screen to show on: %1").arg(title()));
        return;
    }
    forgetGoneAlerts();
    if (!shownAlerts().empty() && shownAlerts().back()->m_presentation.window())
        shownAlerts().back()->m_presentation.window()->setHidden(true);
    shownAlerts().push_back(this);
    m_presentation.setVisible(true);

    OverlayWindow *window = m_presentation.openWindow(host);
    window->setBackgroundColor(kAlertViewDimColor);
    window->addSubview(this);
    // The window may outlive the alert by a turn of the loop (deleteLater).
    window->setLayoutHandler([self = QPointer<AlertView>(this)] {
        if (self)
            self->place();
    });
    followKeyboard(this, [this] { place(); });
    place();
    layoutIfNeeded();
    window->present();

    setAlpha(0);
    setTransform(AffineTransform::scale(kPopInScale, kPopInScale));
    Animation::animate(PresentDuration, [this] {
        setAlpha(1);
        setTransform(AffineTransform::identity());
    });
    if (!m_fields.empty())
        m_fields.front()->becomeFirstResponder();
}

void AlertView::place()
{
    OverlayWindow *window = m_presentation.window();
    if (!window)
        return;
    const Size size = sizeThatFits({});
    const Rect screen = window->bounds();
    const double covered = Keyboard::shared().coveredHeight(window->host());
    const double room = screen.height() - covered;
    const double height = std::min(size.height, std::max(0.0, room - 2 * kScreenMargin));
    const Point center(screen.midX(), std::max(kScreenMargin + height / 2, room / 2));
    // Centre and bounds, so a pop-in scale in progress is kept.
    setBounds({0, 0, size.width, height});
    setCenter({std::round(center.x), std::round(center.y)});
}

void AlertView::dismissWithClickedButtonIndex(int index, bool animated)
{
    if (!m_presentation.isVisible())
        return;
    m_presentation.setVisible(false);
    // The alert below comes back now; one shown from the callbacks goes on top of it.
    leaveStack();
    endEditing(true);
    if (!m_presentation.announceWillDismiss(index))
        return;
    fnd::NotificationCenter::defaultCenter().removeObserver(this, Keyboard::WillChangeFrameNotification);
    QPointer<OverlayWindow> window = m_presentation.window();
    m_presentation.animateDismiss(index, animated, DismissDuration, [window] { window->setAlpha(0); });
}

void AlertView::leaveStack()
{
    std::vector<QPointer<AlertView>> &alerts = shownAlerts();
    const bool wasTop = !alerts.empty() && alerts.back() == this;
    std::erase(alerts, this);
    forgetGoneAlerts();
    if (wasTop && !alerts.empty() && alerts.back()->m_presentation.window())
        alerts.back()->m_presentation.window()->setHidden(false);
}

} // namespace ui

/*
 * Builds a dimmed cover with a centred panel for a title and a detail text, and manages its own
 * lifetime. alerWithTitle makes the view and its closing tap, show puts it on the window,
 * layoutSubviews fits the panel to the text, and disappear takes it down and deletes it. The
 * constructor is private, so outside code gets one through the two static methods.
 */
#include "guide/KXRingLyricAlert.h"

#include "core/KXAppDelegateWindow.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/Window.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QColor>

#include <algorithm>

namespace {

// The panel's arrangement: what the designed layout holds.
constexpr double kLyricSideMargin = 40;
constexpr double kLyricPadding = 15;
constexpr double kLyricTitleHeight = 24;
constexpr double kLyricGap = 10;
constexpr double kLyricTitleFontSize = 16;
constexpr double kLyricDetailFontSize = 14;
constexpr double kLyricMinDetailHeight = 20;

} // namespace

KXRingLyricAlert::KXRingLyricAlert()
{
    m_contentView = new ui::View();
    m_contentView->setBackgroundColor(Qt::white);
    addSubview(m_contentView);
    m_title = new ui::Label();
    m_title->setFont(ui::Font::boldSystemFont(kLyricTitleFontSize));
    m_title->setTextAlignment(ui::TextAlignment::Center);
    m_title->setTextColor(Qt::black);
    m_contentView->addSubview(m_title);
    m_detail = new ui::Label();
    m_detail->setFont(ui::Font::systemFont(kLyricDetailFontSize));
    m_detail->setTextAlignment(ui::TextAlignment::Center);
    m_detail->setTextColor(Qt::darkGray);
    m_detail->setNumberOfLines(0);
    m_contentView->addSubview(m_detail);
    // Called by hand, and only once the panel exists, since it styles m_contentView.
    awakeFromNib();
}

void KXRingLyricAlert::awakeFromNib()
{
    QColor cover(Qt::black);
    // The alpha goes into the background colour and not the whole view, so the panel and its text
    // are not dimmed with it.
    cover.setAlphaF(CoverAlpha);
    setBackgroundColor(cover);
    m_contentView->setCornerRadius(ContentCornerRadius);
    m_contentView->setClipsToBounds(true);
}

KXRingLyricAlert *KXRingLyricAlert::alerWithTitle(const QString &title, const QString &detail)
{
    auto *alert = new KXRingLyricAlert();
    alert->m_title->setText(title);
    alert->m_detail->setText(detail);
    auto *tap = new ui::TapGestureRecognizer();
    QPointer<KXRingLyricAlert> self(alert);
    tap->addTarget(alert, [self](ui::GestureRecognizer &) {
        if (self)
            self->disappear();
    });
    alert->addGestureRecognizer(tap);
    return alert;
}

KXRingLyricAlert *KXRingLyricAlert::alertShowWith(const QString &title, const QString &detail)
{
    KXRingLyricAlert *alert = alerWithTitle(title, detail);
    alert->show();
    return alert;
}

void KXRingLyricAlert::show()
{
    const KXAppDelegateWindow *delegate = KXAppDelegateWindow::current();
    ui::Window *window = delegate ? delegate->window() : nullptr;
    if (!window) {
        // With no window to sit on the view deletes itself, so the pointer that alertShowWith
        // returns can soon be dangling.
        deleteLater();
        return;
    }
    window->addSubview(this);
    setFrame(window->bounds());
    setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    setNeedsLayout();
}

void KXRingLyricAlert::disappear()
{
    removeFromSuperview();
    // Deletion waits for the event loop, because this runs inside the handler of a tap recognizer
    // attached to this very view.
    deleteLater();
}

void KXRingLyricAlert::layoutSubviews()
{
    // In bounds of 375 by 667 the panel is 295 wide and its text 265. A detail no taller than 20
    // gives a height of 15 + 24 + 10 + 20 + 15 = 84, so the panel starts at 291.5. The clamps keep
    // the widths from going negative in narrow bounds.
    const double width = std::max(0.0, bounds().width() - 2 * kLyricSideMargin);
    const double textWidth = std::max(0.0, width - 2 * kLyricPadding);
    const double detailHeight =
        std::max(kLyricMinDetailHeight, m_detail->sizeThatFits(ui::Size(textWidth, 1e6)).height);
    const double height = kLyricPadding + kLyricTitleHeight + kLyricGap + detailHeight + kLyricPadding;
    m_contentView->setFrame(ui::Rect(kLyricSideMargin, (bounds().height() - height) / 2, width, height));
    m_title->setFrame(ui::Rect(kLyricPadding, kLyricPadding, textWidth, kLyricTitleHeight));
    m_detail->setFrame(ui::Rect(kLyricPadding, kLyricPadding + kLyricTitleHeight + kLyricGap, textWidth,
                                detailHeight));
}

#include "ui/overlays/OverlayPanel.h"

#include "ui/controls/ActivityIndicator.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <algorithm>

namespace ui {

namespace {

constexpr double kTextSize = 15;
constexpr double kDetailTextSize = 12;
constexpr double kSpacing = 8;

} // namespace

struct OverlayPanel::Parts {
    Size top;      // the spinner, picture or custom view; empty when none
    Size text;
    Size detail;
    Size whole;    // content and margins, at least the minimum size
};

OverlayPanel::OverlayPanel()
{
    setBackgroundColor(QColor(0, 0, 0, 204));
    setCornerRadius(10);
    setClipsToBounds(true);
    m_spinner = new ActivityIndicator(ActivityIndicator::Style::WhiteLarge);
    m_spinner->setHidesWhenStopped(true);
    addSubview(m_spinner);
    m_imageView = new ImageView;
    addSubview(m_imageView);
    m_label = new Label;
    m_label->setFont(Font::boldSystemFont(kTextSize));
    m_label->setNumberOfLines(0);
    m_label->setTextAlignment(TextAlignment::Center);
    addSubview(m_label);
    m_detailLabel = new Label;
    m_detailLabel->setFont(Font::systemFont(kDetailTextSize));
    m_detailLabel->setNumberOfLines(0);
    m_detailLabel->setTextAlignment(TextAlignment::Center);
    addSubview(m_detailLabel);
    setForegroundColor(Qt::white);
    refresh();
}

OverlayPanel::~OverlayPanel() = default;

void OverlayPanel::setContent(Content content)
{
    m_content = content;
    refresh();
}

void OverlayPanel::setImage(const Image &image)
{
    m_imageView->setImage(image);
    m_imageView->sizeToFit();
    refresh();
}

void OverlayPanel::setCustomView(View *view)
{
    if (view == m_customView)
        return;
    if (m_customView)
        delete m_customView.data();
    m_customView = view;
    if (view)
        addSubview(view);
    refresh();
}

QString OverlayPanel::text() const
{
    return m_label->text();
}

void OverlayPanel::setText(const QString &text)
{
    m_label->setText(text);
    refresh();
}

QString OverlayPanel::detailText() const
{
    return m_detailLabel->text();
}

void OverlayPanel::setDetailText(const QString &text)
{
    m_detailLabel->setText(text);
    refresh();
}

void OverlayPanel::setForegroundColor(const QColor &color)
{
    m_foreground = color;
    m_spinner->setColor(color);
    m_label->setTextColor(color);
    m_detailLabel->setTextColor(color);
}

void OverlayPanel::setMargin(double margin)
{
    m_margin = std::max(0.0, margin);
    refresh();
}

void OverlayPanel::setMinimumSize(const Size &size)
{
    m_minimumSize = size;
    refresh();
}

QString OverlayPanel::accessibleText() const
{
    return text();
}

View *OverlayPanel::top() const
{
    switch (m_content) {
    case Content::Spinner:
        return m_spinner;
    case Content::Image:
        return m_imageView->image().isNull() ? nullptr : m_imageView;
    case Content::CustomView:
        return m_customView;
    case Content::TextOnly:
        return nullptr;
    }
    return nullptr;
}

void OverlayPanel::refresh()
{
    if (m_content == Content::Spinner)
        m_spinner->startAnimating();
    else
        m_spinner->stopAnimating();
    m_imageView->setHidden(top() != m_imageView);
    if (m_customView)
        m_customView->setHidden(m_content != Content::CustomView);
    m_label->setHidden(m_label->text().isEmpty());
    m_detailLabel->setHidden(m_detailLabel->text().isEmpty());
    setNeedsLayout();
}

OverlayPanel::Parts OverlayPanel::measure() const
{
    Parts parts;
    if (View *view = top())
        parts.top = view == m_spinner ? ActivityIndicator::sizeForStyle(m_spinner->style()) : view->frame().size;
    const Size textBox(MaximumTextWidth, 0);
    if (!m_label->text().isEmpty())
        parts.text = m_label->sizeThatFits(textBox);
    if (!m_detailLabel->text().isEmpty())
        parts.detail = m_detailLabel->sizeThatFits(textBox);
    parts.text.width = std::min(parts.text.width, MaximumTextWidth);
    parts.detail.width = std::min(parts.detail.width, MaximumTextWidth);

    double height = 0;
    int pieces = 0;
    for (const Size &s : {parts.top, parts.text, parts.detail}) {
        if (s.isEmpty())
            continue;
        height += s.height;
        ++pieces;
    }
    height += kSpacing * std::max(0, pieces - 1);
    const double width = std::max({parts.top.width, parts.text.width, parts.detail.width});
    parts.whole = {std::max(width + 2 * m_margin, m_minimumSize.width),
                   std::max(height + 2 * m_margin, m_minimumSize.height)};
    return parts;
}

Size OverlayPanel::sizeThatFits(const Size &) const
{
    return measure().whole;
}

void OverlayPanel::layoutSubviews()
{
    const Parts parts = measure();
    const Rect b = bounds();
    double height = 0;
    int pieces = 0;
    for (const Size &s : {parts.top, parts.text, parts.detail}) {
        if (!s.isEmpty()) {
            height += s.height;
            ++pieces;
        }
    }
    height += kSpacing * std::max(0, pieces - 1);
    double y = b.midY() - height / 2;
    auto place = [&](View *view, const Size &size) {
        if (!view || size.isEmpty())
            return;
        view->setFrame({b.midX() - size.width / 2, y, size.width, size.height});
        y += size.height + kSpacing;
    };
    place(top(), parts.top);
    place(m_label, parts.text);
    place(m_detailLabel, parts.detail);
}

} // namespace ui

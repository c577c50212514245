#include "ui/controls/PageControl.h"

#include "ui/Touch.h"
#include "ui/controls/ImageView.h"

#include <algorithm>

namespace ui {

PageControl::PageControl(const Rect &frame) : Control(frame), m_dotTint(255, 255, 255, 51) {}

PageControl::~PageControl() = default;

void PageControl::setNumberOfPages(int pages)
{
    pages = std::max(0, pages);
    if (pages == m_pages)
        return;
    m_pages = pages;
    m_current = std::clamp(m_current, 0, std::max(0, m_pages - 1));
    rebuildDots();
    invalidateIntrinsicContentSize();
}

void PageControl::setCurrentPage(int page)
{
    // Without pages yet the page is kept as asked and pinned once pages are set.
    m_current = m_pages > 0 ? std::clamp(page, 0, m_pages - 1) : std::max(0, page);
    updateDots();
}

void PageControl::setHidesForSinglePage(bool on)
{
    m_hidesForSinglePage = on;
    updateDots();
}

void PageControl::setPageIndicatorTintColor(const QColor &color)
{
    m_dotTint = color;
    updateDots();
}

void PageControl::setCurrentPageIndicatorTintColor(const QColor &color)
{
    m_currentDotTint = color;
    updateDots();
}

void PageControl::setPageIndicatorImage(const Image &image)
{
    m_dotImage = image;
    updateDots();
    setNeedsLayout();
}

void PageControl::setCurrentPageIndicatorImage(const Image &image)
{
    m_currentDotImage = image;
    updateDots();
    setNeedsLayout();
}

bool PageControl::dotsShown() const
{
    return m_pages > 1 || (m_pages == 1 && !m_hidesForSinglePage);
}

void PageControl::rebuildDots()
{
    while (int(m_dots.size()) > m_pages) {
        m_dots.back()->removeFromSuperview();
        m_dots.pop_back();
    }
    while (int(m_dots.size()) < m_pages) {
        auto *dot = new ImageView(Rect(0, 0, DotSide, DotSide));
        addSubview(dot);
        m_dots.push_back(dot);
    }
    updateDots();
    setNeedsLayout();
}

void PageControl::updateDots()
{
    const bool shown = dotsShown();
    for (int i = 0; i < int(m_dots.size()); ++i) {
        ImageView *dot = m_dots[size_t(i)];
        const bool current = i == m_current;
        const Image &image = current ? m_currentDotImage : m_dotImage;
        dot->setHidden(!shown);
        dot->setImage(image);
        dot->setBackgroundColor(image.isNull() ? (current ? m_currentDotTint : m_dotTint) : QColor());
        dot->setCornerRadius(image.isNull() ? DotSide / 2 : 0);
    }
    setNeedsLayout();
}

Size PageControl::dotSize(bool current) const
{
    const Image &image = current ? m_currentDotImage : m_dotImage;
    return image.isNull() ? Size(DotSide, DotSide) : image.size();
}

Size PageControl::sizeForNumberOfPages(int pages) const
{
    if (pages <= 0)
        return {0, DefaultHeight};
    double width = DotSpacing * (pages - 1);
    for (int i = 0; i < pages; ++i)
        width += dotSize(i == m_current).width;
    return {width, DefaultHeight};
}

Size PageControl::sizeThatFits(const Size &) const
{
    return sizeForNumberOfPages(m_pages);
}

Size PageControl::intrinsicContentSize() const
{
    return sizeForNumberOfPages(m_pages);
}

void PageControl::layoutSubviews()
{
    const Rect b = bounds();
    double x = b.midX() - sizeForNumberOfPages(m_pages).width / 2;
    for (int i = 0; i < int(m_dots.size()); ++i) {
        const Size s = dotSize(i == m_current);
        m_dots[size_t(i)]->setFrame({x, b.midY() - s.height / 2, s.width, s.height});
        x += s.width + DotSpacing;
    }
}

void PageControl::endTrackingWithTouch(const Touch *touch, const Event &)
{
    if (!touch || !isTouchInside() || !dotsShown() || m_current >= int(m_dots.size()))
        return;
    layoutIfNeeded();
    const double x = touch->locationInView(this).x;
    const double currentX = m_dots[size_t(m_current)]->frame().midX();
    const int page = std::clamp(m_current + (x < currentX ? -1 : 1), 0, m_pages - 1);
    if (page == m_current)
        return;
    setCurrentPage(page);
    sendActionsForControlEvents(ValueChanged);
}

} // namespace ui

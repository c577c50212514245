#pragma once

#include "ui/controls/Control.h"
#include "ui/controls/Image.h"

namespace ui {

class ImageView;

// A row of dots, one per page, the current page's dot highlighted. A tap
// left or right of the current dot moves one page that way and sends
// ValueChanged. The dots are the control's subviews, in page order (image
// views: a round tinted dot, or the indicator image when one is set); they
// are refreshed only when the pages, the current page or the look change.
class PageControl : public Control {
    Q_OBJECT

public:
    explicit PageControl(const Rect &frame = Rect());
    ~PageControl() override;

    int numberOfPages() const { return m_pages; }
    void setNumberOfPages(int pages);
    int currentPage() const { return m_current; }
    // Pinned to the pages there are (a page set before any page exists is
    // pinned when they are set).
    virtual void setCurrentPage(int page);
    // With one page (or none) no dot shows.
    bool hidesForSinglePage() const { return m_hidesForSinglePage; }
    void setHidesForSinglePage(bool on);

    QColor pageIndicatorTintColor() const { return m_dotTint; }
    void setPageIndicatorTintColor(const QColor &color);
    QColor currentPageIndicatorTintColor() const { return m_currentDotTint; }
    void setCurrentPageIndicatorTintColor(const QColor &color);
    // Images in place of the round dots (the tint is not applied to them).
    Image pageIndicatorImage() const { return m_dotImage; }
    void setPageIndicatorImage(const Image &image);
    Image currentPageIndicatorImage() const { return m_currentDotImage; }
    void setCurrentPageIndicatorImage(const Image &image);

    // The room the dots of `pages` pages need.
    Size sizeForNumberOfPages(int pages) const;
    Size sizeThatFits(const Size &size) const override;
    Size intrinsicContentSize() const override;

    static constexpr double DotSide = 7;
    static constexpr double DotSpacing = 9;
    static constexpr double DefaultHeight = 37;

protected:
    void endTrackingWithTouch(const Touch *touch, const Event &event) override;
    void layoutSubviews() override;

private:
    void rebuildDots();
    void updateDots();
    Size dotSize(bool current) const;
    bool dotsShown() const;

    int m_pages = 0;
    int m_current = 0;
    bool m_hidesForSinglePage = false;
    QColor m_dotTint;
    QColor m_currentDotTint = Qt::white;
    Image m_dotImage;
    Image m_currentDotImage;
    std::vector<ImageView *> m_dots;
};

} // namespace ui

#include "widgets/GrayPageControl.h"

#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"

namespace {

const QString kCurrentDotPicture = QStringLiteral("inactive_page_image");
const QString kOtherDotPicture = QStringLiteral("active_page_image");
constexpr int kFirstPage = 1;

} // namespace

GrayPageControl::GrayPageControl(const ui::Rect &frame)
    : ui::PageControl(frame),
      m_activeImage(ui::imageNamed(kCurrentDotPicture)),
      m_inactiveImage(ui::imageNamed(kOtherDotPicture))
{
    // Dots made later (more pages) take the same pictures.
    setCurrentPageIndicatorImage(m_activeImage);
    setPageIndicatorImage(m_inactiveImage);
    GrayPageControl::setCurrentPage(kFirstPage);
}

void GrayPageControl::setCurrentPage(int page)
{
    ui::PageControl::setCurrentPage(page);
    updateDots();
}

void GrayPageControl::updateDots()
{
    // The layer's dots are image views, one per page in page order.
    const std::vector<ui::View *> dots = subviews();
    for (int i = 0; i < int(dots.size()); ++i) {
        if (auto *dot = dynamic_cast<ui::ImageView *>(dots[size_t(i)]))
            dot->setImage(i == currentPage() ? m_activeImage : m_inactiveImage);
    }
}

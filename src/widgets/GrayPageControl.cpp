#include "widgets/GrayPageControl.h"

#include "ui/controls/ImageNamed.h"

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
    // The page control puts these on every dot, those made later included,
    // and swaps them as the current page moves.
    setCurrentPageIndicatorImage(m_activeImage);
    setPageIndicatorImage(m_inactiveImage);
    setCurrentPage(kFirstPage);
}

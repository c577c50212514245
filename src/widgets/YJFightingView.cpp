#include "widgets/YJFightingView.h"

#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"

#include <algorithm>
#include <cmath>

namespace {

const QString kFightingLeftPicture = QStringLiteral("红队");
const QString kFightingRightPicture = QStringLiteral("蓝队");
constexpr double kFightingLeast = 0.02;
constexpr double kFightingSpan = 0.96;

} // namespace

YJFightingView::YJFightingView(const ui::Rect &frame)
    : ui::View(frame)
{
    awakeFromNib();
}

YJFightingView::~YJFightingView() = default;

void YJFightingView::awakeFromNib()
{
    // Only the column at the meeting edge stretches, so the rounded outer ends keep their shape.
    const ui::Image blue = ui::imageNamed(kFightingRightPicture);
    m_right = new ui::ImageView(blue.stretchable(ui::EdgeInsets(0, blue.size().width - 1, 0, 0)));
    m_right->setContentMode(ui::ContentMode::ScaleToFill);
    addSubview(m_right);
    const ui::Image red = ui::imageNamed(kFightingLeftPicture);
    m_left = new ui::ImageView(red.stretchable(ui::EdgeInsets(0, 0, 0, red.size().width - 1)));
    m_left->setContentMode(ui::ContentMode::ScaleToFill);
    addSubview(m_left);
}

void YJFightingView::setProgress(double value)
{
    const double share = std::isnan(value) ? 0 : std::clamp(value, 0.0, 1.0);
    m_progress = kFightingLeast + kFightingSpan * share;
    m_progressSet = true;
    setNeedsLayout();
    layoutIfNeeded();
}

void YJFightingView::layoutSubviews()
{
    ui::View::layoutSubviews();
    const ui::Rect b = bounds();
    const double leftWidth = b.width() * (m_progressSet ? m_progress : 0.5);
    m_left->setFrame(ui::Rect(0, 0, leftWidth, b.height()));
    m_right->setFrame(ui::Rect(leftWidth, 0, b.width() - leftWidth, b.height()));
}

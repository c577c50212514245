#include "widgets/KXProgressView.h"

#include "foundation/ClassRegistry.h"

#include "ui/controls/ImageView.h"

namespace {

[[maybe_unused]] const bool kProgressViewRegistered =
    fnd::ClassRegistry::registerClass<KXProgressView, ui::View>(QStringLiteral("KXProgressView"));

} // namespace

KXProgressView::KXProgressView(const ui::Rect &frame)
    : ui::View(frame)
{
    initSelf();
}

KXProgressView::~KXProgressView() = default;

void KXProgressView::initSelf()
{
    if (m_bgView)
        return;
    m_progress = 0;
    m_bgView = new ui::ImageView(bounds());
    m_bgView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    m_progressView = new ui::ImageView(ui::Rect(0, 0, 0, bounds().height()));
    addSubview(m_bgView);
    addSubview(m_progressView);
}

void KXProgressView::setBgColor(const QColor &color)
{
    m_bgView->setBackgroundColor(color);
}

void KXProgressView::setBgImage(const ui::Image &image)
{
    m_bgView->setImage(image);
}

void KXProgressView::setProgressColor(const QColor &color)
{
    m_progressView->setBackgroundColor(color);
}

void KXProgressView::setProgressImage(const ui::Image &image)
{
    m_progressView->setImage(image);
}

void KXProgressView::setProgress(double progress)
{
    m_progress = progress;
    setNeedsLayout();
}

void KXProgressView::setNeedCorner(bool on)
{
    m_needCorner = on;
    setNeedsLayout();
}

void KXProgressView::layoutSubviews()
{
    ui::View::layoutSubviews();
    const ui::Rect track = m_bgView->frame();
    m_progressView->setFrame(ui::Rect(0, 0, track.width() * m_progress, track.height()));
    m_bgView->setCornerRadius(m_needCorner ? track.height() / 2 : 0);
    m_progressView->setCornerRadius(m_needCorner ? track.height() / 2 : 0);
}

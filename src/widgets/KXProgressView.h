#pragma once

#include "ui/View.h"
#include "ui/controls/Image.h"

#include <QColor>

namespace ui {
class ImageView;
}

// A bar of two image views, a track and a fill from the left, coloured or
// pictured by the caller; with needCorner both have fully rounded ends (the
// rounding applies to their colours, not their pictures). Progress is not
// clamped.
class KXProgressView : public ui::View {
    Q_OBJECT

public:
    explicit KXProgressView(const ui::Rect &frame = ui::Rect());
    ~KXProgressView() override;

    ui::ImageView *bgView() const { return m_bgView; }
    ui::ImageView *progressView() const { return m_progressView; }

    void setBgColor(const QColor &color);
    void setBgImage(const ui::Image &image);
    void setProgressColor(const QColor &color);
    void setProgressImage(const ui::Image &image);
    double progress() const { return m_progress; }
    void setProgress(double progress);
    bool needCorner() const { return m_needCorner; }
    void setNeedCorner(bool on);

    void layoutSubviews() override;

private:
    void initSelf();

    ui::ImageView *m_bgView = nullptr;
    ui::ImageView *m_progressView = nullptr;
    double m_progress = 0;
    bool m_needCorner = false;
};

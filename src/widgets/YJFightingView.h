#pragma once

#include "ui/View.h"

namespace ui {
class ImageView;
}

// A two-colour bar, red from the left and blue from the right, meeting at the
// left side's share. Both colours always show: the red takes 2 % to 98 %.
// Fresh, before any share is set, it shows half and half.
class YJFightingView : public ui::View {
    Q_OBJECT

public:
    explicit YJFightingView(const ui::Rect &frame = ui::Rect());
    ~YJFightingView() override;

    // The value (not a number counts as 0) is clamped to 0 … 1 and stored as
    // the share drawn, 0.02 + 0.96 × value; laid out at once.
    void setProgress(double value);
    double progress() const { return m_progress; }

    ui::ImageView *leftBgView() const { return m_left; }
    ui::ImageView *rightBgView() const { return m_right; }

    void layoutSubviews() override;

private:
    void awakeFromNib();

    ui::ImageView *m_left = nullptr;
    ui::ImageView *m_right = nullptr;
    double m_progress = 0;
    bool m_progressSet = false;
};

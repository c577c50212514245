#pragma once

#include "ui/View.h"

#include <functional>

namespace ui {
class Button;
class ImageView;
class Label;
}

// The page that covers a view whose first load failed: the load-failed
// picture above the middle, the tap-to-reload text under it, and a clear
// button over all of it that runs the tap action.
class KXLoadFailedView : public ui::View {
    Q_OBJECT

public:
    explicit KXLoadFailedView(const ui::Rect &frame, std::function<void()> tapAction);

    ui::ImageView *imageView() const { return m_imageView; }
    ui::Label *textLabel() const { return m_textLabel; }
    ui::Button *button() const { return m_button; }

    void layoutSubviews() override;

    static inline const QString Text = QStringLiteral("加载失败，请点击屏幕重新加载！");
    static constexpr double ImageSide = 80;
    // The picture's centre sits this far above the middle; the text this far under it.
    static constexpr double ImageAboveCentre = 40;
    static constexpr double TextBelowImage = 20;
    // How far the text may reach past the right and bottom edges.
    static constexpr double TextOverhang = 10;

private:
    ui::ImageView *m_imageView;
    ui::Label *m_textLabel;
    ui::Button *m_button;
};

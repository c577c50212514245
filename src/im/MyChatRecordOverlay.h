#pragma once

#include "ui/View.h"

namespace ui {
class ImageView;
class Label;
}

// The overlay a chat shows while the user holds the talk button: the
// seconds so far and a level bar whose white cover shrinks as the voice
// grows louder. Sizes follow the screen's width on a 375-point design.
class MyChatRecordOverlay : public ui::View {
    Q_OBJECT

public:
    // Covers `bounds`; the picture is centred on `centre` (already moved up).
    MyChatRecordOverlay(const ui::Rect &bounds, const ui::Point &centre);

    ui::ImageView *background() const { return m_background; }
    ui::ImageView *icon() const { return m_icon; }
    ui::Label *secondsLabel() const { return m_seconds; }
    ui::View *level() const { return m_level; }
    ui::View *cover() const { return m_cover; }

    void showIcon(const QString &picture);
    void setSeconds(qint64 seconds);
    void clearSeconds();
    // 0 leaves the bar covered, 1 uncovers it.
    void setLevel(double level);
    double barHeight() const;

private:
    ui::ImageView *m_background = nullptr;
    ui::ImageView *m_icon = nullptr;
    ui::Label *m_seconds = nullptr;
    ui::View *m_level = nullptr;
    ui::View *m_cover = nullptr;
};

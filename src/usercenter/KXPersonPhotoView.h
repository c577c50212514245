#pragma once

#include "ui/View.h"
#include "ui/controls/Image.h"

// The avatar editor's round window: everything outside the circle inscribed
// in frameRect is darkened, the circle itself left clear under a thin white
// ring. As large as the screen, transparent, and it takes no touches, so the
// picture below can be moved through it.
class KXPersonPhotoView : public ui::View {
    Q_OBJECT

public:
    // The picture is kept but not drawn.
    explicit KXPersonPhotoView(const ui::Image &image = ui::Image());
    ~KXPersonPhotoView() override;

    ui::Rect frameRect() const { return m_frameRect; }
    void setFrameRect(const ui::Rect &rect);
    const ui::Image &image() const { return m_image; }

    static inline const QColor OutsideColor = QColor::fromRgbF(0, 0, 0, 0.6f);
    static inline const QColor RingColor = QColor::fromRgbF(1, 1, 1, 0.8f);
    static constexpr double RingWidth = 1;

protected:
    void drawRect(QPainter &painter, const ui::Rect &rect) override;

private:
    ui::Image m_image;
    ui::Rect m_frameRect;
};

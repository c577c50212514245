#pragma once

#include "media/MoviePlayback.h"
#include "ui/View.h"

#include <QImage>

namespace media {

// The movie player's picture: the latest frame, placed by the scaling mode
// on black.
class MovieView : public ui::View {
    Q_OBJECT
public:
    explicit MovieView(const ui::Rect &frame = ui::Rect());

    ScalingMode scalingMode() const { return m_scalingMode; }
    void setScalingMode(ScalingMode mode);

    const QImage &image() const { return m_image; }
    void setImage(const QImage &image);

protected:
    void drawRect(QPainter &painter, const ui::Rect &rect) override;

private:
    QImage m_image;
    ScalingMode m_scalingMode = ScalingMode::AspectFit;
};

} // namespace media

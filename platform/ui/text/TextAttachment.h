#pragma once

#include "ui/Geometry.h"

#include <QImage>

class QPainter;

namespace ui {

// Something set inline in a text in place of its character U+FFFC (an
// object replacement character carrying the attachment attribute): it takes
// `size` on the line, its bottom `baselineOffset` above the baseline
// (negative: below), and draws itself there. The default draws `image`
// scaled into that box; richer attachments (pictures loaded later, embedded
// frames) derive and override draw().
class TextAttachment {
public:
    TextAttachment() = default;
    TextAttachment(const QImage &image, const Size &size, double baselineOffset = 0);
    virtual ~TextAttachment();

    QImage image() const { return m_image; }
    void setImage(const QImage &image) { m_image = image; }
    Size size() const { return m_size; }
    void setSize(const Size &size) { m_size = size; }
    double baselineOffset() const { return m_baselineOffset; }
    void setBaselineOffset(double offset) { m_baselineOffset = offset; }

    // Draws into `rect` (the attachment's box on its line, in the painter's
    // coordinates).
    virtual void draw(QPainter &painter, const Rect &rect) const;

private:
    QImage m_image;
    Size m_size;
    double m_baselineOffset = 0;
};

} // namespace ui

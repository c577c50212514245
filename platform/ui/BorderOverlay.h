#pragma once

// Internal: draws a view's border above its subviews (the view itself paints
// below them). Exists only while the view has a border and subviews.

#include <QWidget>

namespace ui {

class View;

class BorderOverlay : public QWidget {
public:
    explicit BorderOverlay(View *owner);
    // Covers the owner's bounds in its widget's pixels.
    void sync();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    View *m_owner;
};

} // namespace ui

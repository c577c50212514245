#pragma once

#include "ui/controls/Image.h"
#include "ui/controls/PageControl.h"

// A page control whose dots are pictures. The picture names are crossed on
// purpose: the current page shows "inactive_page_image", every other page
// "active_page_image".
class GrayPageControl : public ui::PageControl {
    Q_OBJECT

public:
    // Starts on page 1 (the second dot, once there are pages).
    explicit GrayPageControl(const ui::Rect &frame = ui::Rect());

    ui::Image activeImage() const { return m_activeImage; }
    ui::Image inactiveImage() const { return m_inactiveImage; }

private:
    ui::Image m_activeImage;
    ui::Image m_inactiveImage;
};

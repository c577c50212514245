#include "ui/BorderOverlay.h"

#include "ui/PixelGeometry.h"
#include "ui/View.h"
#include "ui/ViewPresentation.h"

#include <QPainter>

namespace ui {

using pixel::coveringRect;

BorderOverlay::BorderOverlay(View *owner)
    : QWidget(owner), m_owner(owner)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void BorderOverlay::sync()
{
    const QRect r = coveringRect(m_owner->presentationBounds().offsetBy(-m_owner->m_widgetOrigin));
    if (r != geometry())
        setGeometry(r);
    update();
}

void BorderOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(-(m_owner->m_widgetOrigin.x + x()), -(m_owner->m_widgetOrigin.y + y()));
    if (!m_owner->m_layer)
        painter.setOpacity(m_owner->effectivePresentationAlpha());
    m_owner->paintBorder(painter);
}

} // namespace ui

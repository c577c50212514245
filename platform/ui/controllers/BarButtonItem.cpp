#include "ui/controllers/BarButtonItem.h"

#include "ui/View.h"

namespace ui {

BarButtonItem::BarButtonItem(Kind kind)
    : m_kind(kind)
{
}

BarButtonItem::~BarButtonItem() = default;

BarButtonItemPtr BarButtonItem::createWithCustomView(View *view)
{
    BarButtonItemPtr item(new BarButtonItem(Kind::Custom));
    item->setCustomView(view);
    return item;
}

BarButtonItemPtr BarButtonItem::createFixedSpace(double width)
{
    BarButtonItemPtr item(new BarButtonItem(Kind::FixedSpace));
    item->m_width = width;
    return item;
}

void BarButtonItem::setCustomView(View *view)
{
    if (view == m_customView)
        return;
    m_customView = view;
    if (view && !view->owner())
        view->setOwner(this);
    emit changed();
}

void BarButtonItem::setWidth(double width)
{
    if (width == m_width)
        return;
    m_width = width;
    emit changed();
}

double BarButtonItem::effectiveWidth() const
{
    if (m_kind == Kind::FixedSpace)
        return m_width;
    if (m_width > 0)
        return m_width;
    return m_customView ? m_customView->frame().width() : 0;
}

} // namespace ui

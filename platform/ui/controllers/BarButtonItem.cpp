#include "ui/controllers/BarButtonItem.h"

#include "ui/View.h"
#include "ui/controls/Button.h"
#include "ui/controls/ControlColors.h"

namespace ui {

namespace {

BarButtonItem::Appearance &barButtonItemAppearance()
{
    static BarButtonItem::Appearance appearance;
    return appearance;
}

} // namespace

const BarButtonItem::Appearance &BarButtonItem::appearance()
{
    return barButtonItemAppearance();
}

void BarButtonItem::setAppearance(const Appearance &appearance)
{
    barButtonItemAppearance() = appearance;
}

BarButtonItem::BarButtonItem(Kind kind)
    : m_kind(kind)
    , m_tintColor(appearance().tintColor.value_or(QColor()))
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
    m_appliedTint = QColor();
    if (view && !view->owner())
        view->setOwner(this);
    tintCustomView();
    emit changed();
}

void BarButtonItem::setTintColor(const QColor &color)
{
    if (color == m_tintColor)
        return;
    m_tintColor = color;
    tintCustomView();
    emit changed();
}

void BarButtonItem::tintCustomView()
{
    auto *button = qobject_cast<Button *>(m_customView.data());
    if (!button || button->buttonType() != Button::Type::System)
        return;
    const QColor shown = button->titleColor(ControlStateNormal);
    const bool ownColour = shown != controlcolors::tint() && !(m_appliedTint.isValid() && shown == m_appliedTint);
    if (ownColour || (!m_tintColor.isValid() && !m_appliedTint.isValid()))
        return;
    // An invalid tint takes the colour this item gave back.
    button->setTitleColor(m_tintColor, ControlStateNormal);
    m_appliedTint = m_tintColor;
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

#include "ui/collection/CollectionViewCell.h"

namespace ui {

CollectionViewCell::CollectionViewCell(const Rect &frame)
    : CollectionReusableView(frame), m_contentView(new View(bounds()))
{
    addSubview(m_contentView);
}

CollectionViewCell::~CollectionViewCell() = default;

void CollectionViewCell::setBackgroundView(View *view)
{
    m_backgrounds.setBackground(view);
}

void CollectionViewCell::setSelectedBackgroundView(View *view)
{
    if (!m_backgrounds.setSelected(view, m_contentView))
        return;
    updateBackgrounds();
    setNeedsLayout();
}

void CollectionViewCell::setSelected(bool selected)
{
    m_selected = selected;
    updateBackgrounds();
}

void CollectionViewCell::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    updateBackgrounds();
}

void CollectionViewCell::updateBackgrounds()
{
    if (View *selected = m_backgrounds.selected())
        selected->setHidden(!(m_selected || m_highlighted));
}

void CollectionViewCell::prepareForReuse()
{
    if (m_highlighted)
        setHighlighted(false);
}

void CollectionViewCell::layoutSubviews()
{
    const Rect b = bounds();
    m_contentView->setFrame(b);
    m_backgrounds.layout(b);
}

} // namespace ui

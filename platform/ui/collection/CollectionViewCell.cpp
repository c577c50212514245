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
    if (view == m_backgroundView)
        return;
    if (m_backgroundView)
        m_backgroundView->removeFromSuperview();
    m_backgroundView = view;
    if (view)
        insertSubviewAtIndex(view, 0);
    setNeedsLayout();
}

void CollectionViewCell::setSelectedBackgroundView(View *view)
{
    if (view == m_selectedBackgroundView)
        return;
    if (m_selectedBackgroundView)
        m_selectedBackgroundView->removeFromSuperview();
    m_selectedBackgroundView = view;
    if (view)
        insertSubviewBelowSubview(view, m_contentView);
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
    if (m_selectedBackgroundView)
        m_selectedBackgroundView->setHidden(!(m_selected || m_highlighted));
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
    if (m_backgroundView)
        m_backgroundView->setFrame(b);
    if (m_selectedBackgroundView)
        m_selectedBackgroundView->setFrame(b);
}

} // namespace ui

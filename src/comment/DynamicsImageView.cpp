/*
 * Builds a tile from a picture and a badge button and turns a tap on either into a call of the
 * block set for that part, passing the tile itself so that one block can serve several tiles.
 */
#include "comment/DynamicsImageView.h"

#include "ui/ContentMode.h"
#include "ui/GestureRecognizer.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/controls/Button.h"
#include "ui/controls/Control.h"
#include "ui/controls/ImageView.h"

#include <QColor>

DynamicsImageView::DynamicsImageView(const ui::Rect &frame)
    : ui::View(frame)
{
    // Named with its class because a virtual call from a constructor does not reach a subclass's
    // override.
    DynamicsImageView::awakeFromNib();
}

void DynamicsImageView::awakeFromNib()
{
    // The picture goes first so the badge stays above it.
    if (!m_img) {
        m_img = new ui::ImageView();
        m_img->setClipsToBounds(true);
        m_img->setContentMode(ui::ContentMode::ScaleAspectFill);
        m_img->setUserInteractionEnabled(true);
        m_img->addGestureRecognizer(
            new ui::TapGestureRecognizer([this](ui::GestureRecognizer &) { onPictureTapped(); }));
        addSubview(m_img);
    }
    if (!m_delBtn) {
        m_delBtn = new ui::Button();
        m_delBtn->addTarget(ui::TouchUpInside, this, [this] { onBadgeTapped(); });
        addSubview(m_delBtn);
    }
    setBackgroundColor(Qt::transparent);
}

void DynamicsImageView::onPictureTapped()
{
    // A copy: the block may replace itself or end this tile's purpose.
    if (const Block block = m_addImageFunc)
        block(this);
}

void DynamicsImageView::onBadgeTapped()
{
    // Copied for the same reason as in onPictureTapped: the running block may set another in its
    // place.
    if (const Block block = m_delBlock)
        block(this);
}

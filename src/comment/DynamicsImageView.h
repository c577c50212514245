#pragma once

#include "ui/View.h"

#include <functional>

namespace ui {
class Button;
class ImageView;
}

// One picture tile: a picture and a delete badge over it, each reporting a
// tap through its own block. The owner places both parts and chooses what
// they show; the tile itself is clear.
class DynamicsImageView : public ui::View {
    Q_OBJECT

public:
    using Block = std::function<void(DynamicsImageView *tile)>;

    explicit DynamicsImageView(const ui::Rect &frame = ui::Rect());

    // Clips, fills aspect-wise and takes touches; a tap runs addImageFunc.
    ui::ImageView *img() const { return m_img; }
    // A tap runs delBlock.
    ui::Button *delBtn() const { return m_delBtn; }

    // Unset blocks make a tap do nothing.
    Block delBlock() const { return m_delBlock; }
    void setDelBlock(Block block) { m_delBlock = std::move(block); }
    Block addImageFunc() const { return m_addImageFunc; }
    void setAddImageFunc(Block block) { m_addImageFunc = std::move(block); }

protected:
    // Every way of making the tile ends here; it makes only the parts missing.
    virtual void awakeFromNib();

private:
    void onPictureTapped();
    void onBadgeTapped();

    ui::ImageView *m_img = nullptr;
    ui::Button *m_delBtn = nullptr;
    Block m_delBlock;
    Block m_addImageFunc;
};

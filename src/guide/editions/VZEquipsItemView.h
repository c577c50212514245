#pragma once

#include "guide/model/KXTempleteItemData.h"

#include "ui/View.h"

#include <QPointer>

#include <functional>
#include <memory>

namespace ui {
class ImageView;
class Label;
class TapGestureRecognizer;
}

// One item of the equipment grid: its picture, its name under it; a tap
// hands the item to selectedBlock.
class VZEquipsItemView : public ui::View {
    Q_OBJECT

public:
    using Item = std::shared_ptr<KXTempleteItemData>;
    using SelectedBlock = std::function<void(const Item &item)>;

    explicit VZEquipsItemView(const ui::Rect &frame = ui::Rect());
    // A styled item view (the designed view always loads here).
    static VZEquipsItemView *viewFromNib();

    ui::ImageView *headImg() const { return m_headImg; }
    ui::Label *nameLbl() const { return m_nameLbl; }
    const Item &data() const { return m_data; }
    void setData(Item item);
    const SelectedBlock &selectedBlock() const { return m_selectedBlock; }
    void setSelectedBlock(SelectedBlock block) { m_selectedBlock = std::move(block); }

    void onSelected();

    // The small picture placeholder ("图片-小.png").
    static constexpr int PlaceholderType = 8;

protected:
    void layoutSubviews() override;

private:
    QPointer<ui::ImageView> m_headImg;
    QPointer<ui::Label> m_nameLbl;
    Item m_data;
    SelectedBlock m_selectedBlock;
};

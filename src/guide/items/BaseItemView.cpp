#include "guide/items/BaseItemView.h"

#include "ui/controls/Button.h"

BaseItemView::BaseItemView(const ui::Rect &frame)
    : ui::View(frame)
{
    // The button follows the view's size, so a view resized after it was made
    // (as the designed views do) still takes a tap anywhere on it.
    auto *button = new ui::Button(ui::Button::Type::Custom, bounds());
    button->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    button->addTarget(ui::TouchUpInside, this, [this] { onTap(); });
    addSubview(button);
    m_tapButton = button;
}

BaseItemView::~BaseItemView() = default;

ui::Button *BaseItemView::tapButton() const { return m_tapButton; }

void BaseItemView::setData(Record record) { m_data = std::move(record); }

void BaseItemView::onTap()
{
    if (!m_data || !m_getItemData)
        return;
    // A copy: the block may hand the row a new block (or a new record) while it runs.
    const ItemBlock block = m_getItemData;
    const Record record = m_data;
    block(record);
}

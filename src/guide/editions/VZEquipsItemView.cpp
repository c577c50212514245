/*
 * Shows an item as a picture with its name beneath and reports taps on it. The constructor creates
 * the subviews and the tap recognizer, viewFromNib adds colours and border, and layoutSubviews
 * places everything from the current bounds. setData stores the item that onSelected later passes
 * to the block.
 */
#include "guide/editions/VZEquipsItemView.h"

#include "core/KXAppEngine.h"
#include "core/kxconfig.h"
#include "core/kxwebimage.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

namespace {
double unitEquipItem(double n) { return ui::Screen::bounds().width() * n / 375; }
const QString kEquipItemBackgroundKey = QStringLiteral("B3");
const QString kEquipItemBorderKey = QStringLiteral("L4");
const QString kEquipItemNameKey = QStringLiteral("T6");
constexpr double kEquipItemNameFontSize = 12;
constexpr double kEquipItemNameGap = 5;
}

VZEquipsItemView::VZEquipsItemView(const ui::Rect &frame) : ui::View(frame)
{
    m_headImg = new ui::ImageView();
    m_headImg->setClipsToBounds(true);
    addSubview(m_headImg);
    m_nameLbl = new ui::Label();
    m_nameLbl->setFont(ui::Font::systemFont(kEquipItemNameFontSize));
    m_nameLbl->setTextAlignment(ui::TextAlignment::Center);
    addSubview(m_nameLbl);
    auto *tap = new ui::TapGestureRecognizer([this](ui::GestureRecognizer &) { onSelected(); });
    addGestureRecognizer(tap);
}

// Colours and border are applied only here, not in the constructor. The view comes back with an
// empty frame and no parent, so the caller must supply both.
VZEquipsItemView *VZEquipsItemView::viewFromNib()
{
    auto *view = new VZEquipsItemView();
    kxconfig::setConfigBackground(view, kEquipItemBackgroundKey);
    view->setBorderColor(KXAppEngine::colorForColorKey(kEquipItemBorderKey));
    view->setBorderWidth(1);
    kxconfig::setConfigText(view->m_nameLbl, kEquipItemNameKey);
    return view;
}

void VZEquipsItemView::layoutSubviews()
{
    ui::View::layoutSubviews();
    const double w = bounds().width();
    const double h = bounds().height();
    // The picture is a square of the full width and the name takes the rest. On a 375-point
    // screen, an 80 by 105 view gives a picture 80 high and a name from y 85, 20 high. The name is
    // inset by 1 on each side, the border's width.
    m_headImg->setFrame(ui::Rect(0, 0, w, w));
    m_nameLbl->setFrame(ui::Rect(1, w + unitEquipItem(kEquipItemNameGap), w - 2, h - w - unitEquipItem(kEquipItemNameGap)));
}

void VZEquipsItemView::setData(Item item)
{
    m_data = std::move(item);
    m_headImg->setContentMode(ui::ContentMode::ScaleToFill);
    // A null item clears the name and passes an empty URL with the placeholder type, so a reused
    // view does not keep the old item's name.
    kxwebimage::kx_setImageWithURL(m_headImg, m_data ? m_data->pic : QString(), PlaceholderType);
    m_nameLbl->setText(m_data ? m_data->name : QString());
}

void VZEquipsItemView::onSelected()
{
    // The block is optional, and it receives a null item if none has been set.
    if (m_selectedBlock)
        m_selectedBlock(m_data);
}

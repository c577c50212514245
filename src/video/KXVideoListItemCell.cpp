#include "video/KXVideoListItemCell.h"

#include "video/VideoRowItems.h"

#include "ui/Screen.h"

namespace {

constexpr double kGridSideMargins = 60;
constexpr double kGridLeft = 15;
constexpr double kGridGap = 15;
constexpr double kGridDesignWidth = 105;
constexpr double kGridDesignHeight = 144;

} // namespace

KXVideoListItemCell::KXVideoListItemCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : BaseTableViewCell(style, reuseIdentifier)
{
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    setBackgroundColor(Qt::transparent);
    contentView()->setBackgroundColor(Qt::transparent);
    for (int i = 0; i < ItemsPerRow; ++i) {
        KXVideoListItemView *item = KXVideoListItemView::loadFromNib();
        item->setItemFrame(itemFrame(i));
        contentView()->addSubview(item);
        m_itemArray.push_back(item);
    }
}

KXVideoListItemCell::~KXVideoListItemCell() = default;

ui::Rect KXVideoListItemCell::itemFrame(int index)
{
    const double w = (ui::Screen::bounds().size.width - kGridSideMargins) / 3;
    const double h = w * kGridDesignHeight / kGridDesignWidth;
    return ui::Rect(kGridLeft + index * (w + kGridGap), 0, w, h);
}

double KXVideoListItemCell::cellHeight(const std::any &)
{
    return itemFrame(0).height();
}

void KXVideoListItemCell::setData(std::any record)
{
    const Row *row = std::any_cast<Row>(&record);
    if (!row)
        return;
    const Row items = *row;
    BaseTableViewCell::setData(std::move(record));
    fillRowItems(m_itemArray, items);
}

void KXVideoListItemCell::setItemClicked(KXVideoListItemView::ItemClicked itemClicked)
{
    for (KXVideoListItemView *item : m_itemArray)
        item->setItemClicked(itemClicked);
}

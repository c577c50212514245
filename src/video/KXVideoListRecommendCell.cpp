#include "video/KXVideoListRecommendCell.h"

#include "video/VideoRowItems.h"

#include "core/kxconfig.h"

#include "ui/Screen.h"

namespace {

const QString kRecommendRowKey = QStringLiteral("B3");
constexpr double kRecommendSideMargins = 40;
constexpr double kRecommendLeft = 15;
constexpr double kRecommendGap = 10;
constexpr double kRecommendTop = 10;
constexpr double kRecommendDesignWidth = 167;
constexpr double kRecommendDesignHeight = 155;

} // namespace

KXVideoListRecommendCell::KXVideoListRecommendCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : BaseTableViewCell(style, reuseIdentifier)
{
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    kxconfig::setConfigBackground(this, kRecommendRowKey);
    kxconfig::setConfigBackground(contentView(), kRecommendRowKey);
    for (int i = 0; i < ItemsPerRow; ++i) {
        KXVidioListRecommentItemView *item = KXVidioListRecommentItemView::loadFromNib();
        item->setItemFrame(itemFrame(i));
        contentView()->addSubview(item);
        m_itemArray.push_back(item);
    }
}

KXVideoListRecommendCell::~KXVideoListRecommendCell() = default;

ui::Rect KXVideoListRecommendCell::itemFrame(int index)
{
    const double w = (ui::Screen::bounds().size.width - kRecommendSideMargins) / 2;
    const double h = w * kRecommendDesignHeight / kRecommendDesignWidth;
    return ui::Rect(kRecommendLeft + index * (w + kRecommendGap), kRecommendTop, w, h);
}

double KXVideoListRecommendCell::cellHeight(const std::any &)
{
    return itemFrame(0).height() + kRecommendTop;
}

void KXVideoListRecommendCell::setData(std::any record)
{
    if (!std::any_cast<Row>(&record))
        return;
    BaseTableViewCell::setData(std::move(record));
    // The tiles read the row where the cell keeps it.
    fillRowItems(m_itemArray, *std::any_cast<Row>(data()));
}

void KXVideoListRecommendCell::viewSwitchTheme()
{
    BaseTableViewCell::viewSwitchTheme();
    kxconfig::setConfigBackground(this, kRecommendRowKey);
    kxconfig::setConfigBackground(contentView(), kRecommendRowKey);
    for (KXVidioListRecommentItemView *item : m_itemArray)
        item->viewSwitchTheme();
}

void KXVideoListRecommendCell::setItemClicked(KXVidioListRecommentItemView::ItemClicked itemClicked)
{
    for (KXVidioListRecommentItemView *item : m_itemArray)
        item->setItemClicked(itemClicked);
}

/*
 * Builds a row of item views of one class and gives each the record of its column. The views come
 * from setNumOfColumn, which asks ItemViewClasses for them, and setItemClass throws the old ones
 * away and builds them again when a count is already known. setData creates no views, it only
 * fills, shows or hides those present, so class and count have to be set before it. The tap block
 * reaches the views there too.
 */
#include "guide/StrategyModelCell.h"

#include "guide/items/BaseItemView.h"
#include "guide/items/ItemViewClasses.h"

#include "core/LineView.h"
#include "core/kxconfig.h"

#include "foundation/ClassRegistry.h"
#include "ui/Screen.h"

namespace {

constexpr double kModelCellLeftMargin = 15;
constexpr double kModelCellLineHeight = 1;

const QString kModelCellLineKey = QStringLiteral("L3");

double modelCellScreenWidth()
{
    return ui::Screen::bounds().width();
}

BaseItemView *modelCellAsItemView(ui::View *view)
{
    return dynamic_cast<BaseItemView *>(view);
}

// The row's records, whether the host hands the list or a single record.
StrategyModelCell::Records modelCellRowRecords(const std::any &records)
{
    if (const auto *list = std::any_cast<StrategyModelCell::Records>(&records))
        return *list;
    // A single null record counts as no record, so the row hides its views instead of filling one
    // with nothing.
    if (const auto *one = std::any_cast<StrategyModelCell::Record>(&records))
        return *one ? StrategyModelCell::Records{*one} : StrategyModelCell::Records{};
    return {};
}

} // namespace

StrategyModelCell::StrategyModelCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : BaseTableViewCell(style, reuseIdentifier)
{
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

StrategyModelCell::~StrategyModelCell() = default;

bool StrategyModelCell::registerByName()
{
    static const bool registered =
        fnd::ClassRegistry::registerClass<StrategyModelCell, ui::TableViewCell>(QStringLiteral("StrategyModelCell"));
    return registered;
}

void StrategyModelCell::setItemClass(const QString &className)
{
    m_itemClass = className;
    for (ui::View *view : std::as_const(m_itemViewArray)) {
        view->removeFromSuperview();
        delete view;
    }
    m_itemViewArray.clear();
    // The line belonged to the old class's views; the new ones decide again.
    if (m_line) {
        m_line->removeFromSuperview();
        // Deleting the line also clears the QPointer, which is what lets placeItemView make a new
        // one.
        delete m_line.data();
    }
    if (m_numOfColumn > 0)
        setNumOfColumn(m_numOfColumn);
}

void StrategyModelCell::setNumOfColumn(unsigned count)
{
    m_numOfColumn = count;
    // Starts after the views already built, so a repeated call with the same count adds nothing.
    for (unsigned i = unsigned(m_itemViewArray.size()); i < count; ++i) {
        ui::View *view = ItemViewClasses::make(m_itemClass);
        // A class that makes no view makes none for the next column either.
        if (!view)
            break;
        placeItemView(view, i, count);
        contentView()->addSubview(view);
        m_itemViewArray.append(view);
    }
}

void StrategyModelCell::placeItemView(ui::View *view, unsigned column, unsigned count)
{
    const double w = modelCellScreenWidth();
    ui::Rect frame = view->frame();
    const BaseItemView *item = modelCellAsItemView(view);
    // With a 375 point screen and two columns, column 0 starts at 15 and column 1 at 360 / 2 + 15
    // = 195. A view 200 wide would end at 395 there, so the check below moves it back to 175.
    double x = column * (w - kModelCellLeftMargin) / count + kModelCellLeftMargin;
    if (x + frame.width() > w)
        x = w - frame.width();
    frame.origin = ui::Point(x, item ? item->marginTop() : 0);
    if (!m_needAutoSeparate)
        frame.origin = ui::Point();
    view->setFrame(frame);
    // The first view that asks for a line gets it for the whole row, along the bottom edge of that
    // view.
    if (item && item->needLine() && !m_line) {
        m_line = new LineView(ui::Rect(0, frame.maxY() - kModelCellLineHeight, w, kModelCellLineHeight));
        kxconfig::setConfigBackground(m_line, kModelCellLineKey);
        contentView()->addSubview(m_line);
    }
}

void StrategyModelCell::setNeedAutoSeparate(bool separate)
{
    m_needAutoSeparate = separate;
    if (separate)
        return;
    for (ui::View *view : std::as_const(m_itemViewArray)) {
        ui::Rect frame = view->frame();
        frame.origin = ui::Point();
        view->setFrame(frame);
    }
}

void StrategyModelCell::setGetItemData(ItemBlock block)
{
    // Only stored here; the item views receive it with the next setData.
    m_getItemData = std::move(block);
}

void StrategyModelCell::setData(std::any records)
{
    const Records items = modelCellRowRecords(records);
    BaseTableViewCell::setData(std::move(records));
    if (m_numOfColumn == 0)
        m_numOfColumn = 1;
    for (qsizetype i = 0; i < m_itemViewArray.size(); ++i) {
        ui::View *view = m_itemViewArray.at(i);
        const bool shown = size_t(i) < items.size();
        if (shown) {
            if (BaseItemView *item = modelCellAsItemView(view)) {
                item->setData(items.at(size_t(i)));
                item->setGetItemData(m_getItemData);
            }
        }
        // Set in both directions, because a view hidden for a short row must show again when the
        // next row fills it. Three views and two records hide the third.
        view->setHidden(!shown);
    }
}

/*
 * Lays attribute models out as a two-column grid of row views and passes level and star changes on
 * to them. The rows are not kept in a list: each is found again by its tag, which is derived from
 * its model's index. The stored level and star count give rows built later their starting values.
 */
#include "guide/emulator/PropertyValueView.h"

#include "guide/emulator/singelPropertyView.h"

#include "ui/Screen.h"

PropertyValueView::PropertyValueView(const ui::Rect &frame, Models modelArray, qint64 level, qint64 starLevel)
    : ui::View(frame), m_level(level), m_starLevel(starLevel)
{
    // Needs m_level and m_starLevel already set, since each new row is built with them.
    setModelArray(std::move(modelArray));
}

PropertyValueView *PropertyValueView::PropertyValueWithData(Models modelArray, qint64 level, qint64 starLevel)
{
    // The height of 0 is a placeholder that setModelArray replaces during construction.
    return new PropertyValueView(ui::Rect(0, 0, ui::Screen::bounds().width(), 0), std::move(modelArray), level,
                                 starLevel);
}

double PropertyValueView::heightForCount(qsizetype count)
{
    // The integer division rounds an odd count up: 5 gives 6 / 2 = 3 rows, 90 high, and 0 gives 0.
    return RowHeight * double((count + 1) / 2);
}

void PropertyValueView::setModelArray(Models modelArray)
{
    // Runs before m_modelArray is replaced, because the old size tells which tags are in use. Old
    // rows leave the view at once, so a tag lookup cannot find them in place of the new ones,
    // while their deletion waits for the event loop.
    for (qsizetype i = 0; i < qsizetype(m_modelArray.size()); ++i) {
        if (auto *old = row(int(i))) {
            old->removeFromSuperview();
            old->deleteLater();
        }
    }
    m_modelArray = std::move(modelArray);
    ui::Rect grid = frame();
    grid.size.height = heightForCount(qsizetype(m_modelArray.size()));
    setFrame(grid);
    const double w = grid.width();
    for (size_t i = 0; i < m_modelArray.size(); ++i) {
        // Even indexes go left and odd ones right: index 3 lands at x = w / 2, y = 30.
        const double x = i % 2 == 0 ? 0 : w / 2;
        const double y = RowHeight * double(i / 2);
        auto *rowView = new singelPropertyView(ui::Rect(x, y, w / 2, RowHeight), m_modelArray[i], m_level, m_starLevel);
        rowView->setTag(RowTagBase + int(i));
        addSubview(rowView);
    }
}

singelPropertyView *PropertyValueView::row(int index)
{
    // Null when no row carries the tag, so callers check the result.
    return qobject_cast<singelPropertyView *>(viewWithTag(RowTagBase + index));
}

void PropertyValueView::setLevel(qint64 level)
{
    m_level = level;
    for (int i = 0; i < int(m_modelArray.size()); ++i) {
        if (auto *r = row(i))
            r->setLevel(level);
    }
}

void PropertyValueView::setStarLevel(qint64 starLevel)
{
    m_starLevel = starLevel;
    for (int i = 0; i < int(m_modelArray.size()); ++i) {
        if (auto *r = row(i))
            r->setStarLevel(starLevel);
    }
}

#include "ui/table/TableViewSectionIndex.h"

#include "ui/Touch.h"
#include "ui/table/TableView.h"
#include "ui/table/TableViewSectionIndexDataSource.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <algorithm>
#include <cmath>

namespace {

const QColor kIndexTextColor(0x00, 0x7a, 0xff);
const QColor kIndexTrackingColor(0, 0, 0, 0x26);

} // namespace

namespace ui {

TableViewSectionIndex::TableViewSectionIndex(TableView *table)
    : m_table(table), m_trackingColor(kIndexTrackingColor), m_textColor(kIndexTextColor)
{
    setBackgroundColor(Qt::transparent);
    reloadIndex();
}

TableViewSectionIndex::~TableViewSectionIndex() = default;

TableViewSectionIndex *TableViewSectionIndex::attach(TableView *table)
{
    if (!table)
        return nullptr;
    auto *index = new TableViewSectionIndex(table);
    if (View *parent = table->superview())
        parent->insertSubviewAboveSubview(index, table);
    index->fitToTable();
    return index;
}

void TableViewSectionIndex::fitToTable()
{
    if (!m_table)
        return;
    const Rect t = m_table->frame();
    setFrame(Rect(t.maxX() - Width, t.y(), Width, t.height()));
    setHidden(m_titles.isEmpty());
}

void TableViewSectionIndex::reloadIndex()
{
    auto *source = m_table ? dynamic_cast<TableViewSectionIndexDataSource *>(m_table->dataSource()) : nullptr;
    m_titles = source ? source->sectionIndexTitles(*m_table) : QStringList();
    for (Label *label : m_labels)
        delete label;
    m_labels.clear();
    for (const QString &title : m_titles) {
        auto *label = new Label();
        label->setText(title);
        label->setFont(Font::boldSystemFont(FontSize));
        label->setTextColor(m_textColor);
        label->setTextAlignment(TextAlignment::Center);
        label->setBackgroundColor(Qt::transparent);
        label->setUserInteractionEnabled(false);
        addSubview(label);
        m_labels.push_back(label);
    }
    fitToTable();
    setNeedsLayout();
}

double TableViewSectionIndex::firstTitleY() const
{
    return std::max(0.0, (bounds().height() - TitleHeight * m_titles.size()) / 2);
}

Rect TableViewSectionIndex::titleRect(int index) const
{
    return Rect(0, firstTitleY() + index * TitleHeight, bounds().width(), TitleHeight);
}

int TableViewSectionIndex::indexAt(double y) const
{
    if (m_titles.isEmpty())
        return -1;
    const int i = int(std::floor((y - firstTitleY()) / TitleHeight));
    // A finger above or below the letters stands on the first or the last.
    return std::clamp(i, 0, int(m_titles.size()) - 1);
}

Label *TableViewSectionIndex::titleLabel(int index) const
{
    return index >= 0 && size_t(index) < m_labels.size() ? m_labels[size_t(index)] : nullptr;
}

void TableViewSectionIndex::layoutSubviews()
{
    View::layoutSubviews();
    for (size_t i = 0; i < m_labels.size(); ++i)
        m_labels[i]->setFrame(titleRect(int(i)));
}

void TableViewSectionIndex::selectIndex(int index)
{
    auto *source = m_table ? dynamic_cast<TableViewSectionIndexDataSource *>(m_table->dataSource()) : nullptr;
    if (!source || index < 0 || index >= m_titles.size())
        return;
    const int section = source->sectionForSectionIndexTitle(*m_table, m_titles[index], index);
    if (section < 0 || section >= m_table->numberOfSections())
        return;
    const EdgeInsets inset = m_table->contentInset();
    const double top = m_table->rectForSection(section).y() - inset.top;
    const double bottom = m_table->contentSize().height + inset.bottom - m_table->bounds().height();
    const double y = std::max(-inset.top, std::min(top, bottom));
    m_table->setContentOffset(Point(m_table->contentOffset().x, y));
}

void TableViewSectionIndex::track(const TouchSet &touches)
{
    if (touches.empty())
        return;
    const int index = indexAt(touches.front()->locationInView(this).y);
    if (index == m_lastIndex)
        return;
    m_lastIndex = index;
    selectIndex(index);
}

void TableViewSectionIndex::setTracking(bool tracking)
{
    m_tracking = tracking;
    setBackgroundColor(tracking ? m_trackingColor : m_backgroundColor.isValid() ? m_backgroundColor : QColor(Qt::transparent));
}

void TableViewSectionIndex::touchesBegan(const TouchSet &touches, const Event &)
{
    m_lastIndex = -1;
    setTracking(true);
    track(touches);
}

void TableViewSectionIndex::touchesMoved(const TouchSet &touches, const Event &)
{
    track(touches);
}

void TableViewSectionIndex::touchesEnded(const TouchSet &, const Event &)
{
    setTracking(false);
}

void TableViewSectionIndex::touchesCancelled(const TouchSet &, const Event &)
{
    setTracking(false);
}

void TableViewSectionIndex::setSectionIndexBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    if (!m_tracking)
        setTracking(false);
}

void TableViewSectionIndex::setSectionIndexTrackingBackgroundColor(const QColor &color)
{
    m_trackingColor = color;
    if (m_tracking)
        setTracking(true);
}

void TableViewSectionIndex::setSectionIndexColor(const QColor &color)
{
    m_textColor = color;
    for (Label *label : m_labels)
        label->setTextColor(color);
}

} // namespace ui

#include "widgets/SingleTableView.h"

#include "widgets/SingleTableCell.h"

#include <QVariantList>
#include <QVariantMap>

SingleTableView::SingleTableView(const ui::Rect &frame)
    : ui::View(frame)
{
    m_tableView = new ui::TableView(ui::Rect(0, 0, frame.width(), frame.height()));
    m_tableView->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    m_tableView->setBackgroundColor(Qt::transparent);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    addSubview(m_tableView);
}

SingleTableView::~SingleTableView()
{
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
}

void SingleTableView::setDataSource(const std::any &options)
{
    if (const auto *list = std::any_cast<Options>(&options)) {
        m_dataSource = *list;
    } else if (const auto *variants = std::any_cast<QVariantList>(&options)) {
        m_dataSource.clear();
        for (const QVariant &value : *variants)
            m_dataSource.push_back(value.metaType() == QMetaType::fromType<QVariantMap>() ? Option(value.toMap())
                                                                                           : Option(value));
    }
    m_tableView->reloadData();
}

double SingleTableView::dataHeight() const
{
    return double(m_dataSource.size()) * SingleTableCell::Height;
}

void SingleTableView::layoutSubviews()
{
    ui::View::layoutSubviews();
    const ui::Rect table = m_tableView->frame();
    m_tableView->setFrame(ui::Rect(table.x(), table.y(), table.width(), frame().height()));
}

int SingleTableView::numberOfRows(ui::TableView &, int)
{
    return int(m_dataSource.size());
}

ui::TableViewCell *SingleTableView::cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    ui::TableViewCell *cell = tableView.dequeueReusableCell(CellIdentifier);
    if (!cell)
        cell = new SingleTableCell(ui::TableViewCellStyle::Default, CellIdentifier);
    auto *option = dynamic_cast<SingleTableCell *>(cell);
    if (option && holds(indexPath.row))
        option->setData(m_dataSource[size_t(indexPath.row)]);
    if (m_index < m_dataSource.size())
        tableView.selectRow(ui::IndexPath::forRow(int(m_index), 0), false, ui::TableViewScrollPosition::None);
    return cell;
}

std::optional<double> SingleTableView::heightForRow(ui::TableView &, const ui::IndexPath &indexPath)
{
    return SingleTableCell::cellHeight(holds(indexPath.row) ? m_dataSource[size_t(indexPath.row)] : Option());
}

void SingleTableView::didSelectRow(ui::TableView &, const ui::IndexPath &indexPath)
{
    if (holds(indexPath.row) && m_dataSelected)
        m_dataSelected(this, m_dataSource[size_t(indexPath.row)]);
}

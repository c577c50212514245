#include "core/BSTableViewController.h"

#include "ui/Screen.h"

BSTableViewController::BSTableViewController(ui::TableViewStyle style)
    : m_style(style)
{
}

BSTableViewController::~BSTableViewController()
{
    if (auto *table = dynamic_cast<ui::TableView *>(viewIfLoaded())) {
        table->setDataSource(nullptr);
        table->setDelegate(nullptr);
    }
}

ui::TableView *BSTableViewController::tableView()
{
    return dynamic_cast<ui::TableView *>(view());
}

void BSTableViewController::loadView()
{
    auto *table = new ui::TableView(ui::Screen::bounds(), m_style);
    table->setDataSource(this);
    table->setDelegate(this);
    setView(table);
}

ui::TableViewCell *BSTableViewController::cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    return tableView.dequeueReusableCell(QStringLiteral("Cell"), indexPath);
}

#include "widgets/FlowDetailVC.h"

#include "core/kxcolor.h"
#include "layout/Constraints.h"

namespace {

const QString kListColor = QStringLiteral("f1f1f2");

} // namespace

FlowDetailVC::~FlowDetailVC()
{
    // The list lives in the view hierarchy alone, which may outlive the screen.
    if (ui::View *root = viewIfLoaded())
        for (ui::View *child : root->subviews())
            if (auto *table = dynamic_cast<ui::TableView *>(child)) {
                table->setDataSource(nullptr);
                table->setDelegate(nullptr);
            }
}

void FlowDetailVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    ui::View *root = view();
    auto *table = new ui::TableView();
    table->setBackgroundColor(kxcolor::kx_colorWithHexString(kListColor));
    table->setDelegate(this);
    table->setDataSource(this);
    table->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    root->addSubview(table);
    ui::constraints::make(table, [root](ui::ConstraintMaker &make) {
        make.right().top().equalTo(root);
        make.size().equalTo(ui::Size(ListSide, ListSide));
    });
}

int FlowDetailVC::numberOfRows(ui::TableView &, int)
{
    return 0;
}

ui::TableViewCell *FlowDetailVC::cellForRow(ui::TableView &tableView, const ui::IndexPath &)
{
    if (ui::TableViewCell *cell = tableView.dequeueReusableCell(CellIdentifier))
        return cell;
    return new ui::TableViewCell(ui::TableViewCellStyle::Default, CellIdentifier);
}

std::optional<double> FlowDetailVC::heightForRow(ui::TableView &, const ui::IndexPath &)
{
    return RowHeight;
}

void FlowDetailVC::didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    tableView.deselectRow(indexPath, false);
}

#include "core/KXMutableSectionTableVC.h"

std::shared_ptr<KXMutableSectionModel> KXMutableSectionTableVC::sectionAt(int section) const
{
    if (section < 0 || size_t(section) >= dataArray().size())
        return nullptr;
    const auto *model = std::any_cast<std::shared_ptr<KXMutableSectionModel>>(&dataArray()[size_t(section)]);
    return model ? *model : nullptr;
}

const std::any *KXMutableSectionTableVC::cellDataItemAt(const ui::IndexPath &indexPath) const
{
    // The section model stays in the list, so its rows outlive the answer.
    const std::shared_ptr<KXMutableSectionModel> section = sectionAt(indexPath.section);
    if (!section || indexPath.row < 0 || size_t(indexPath.row) >= section->data.size())
        return nullptr;
    return &section->data[size_t(indexPath.row)];
}

int KXMutableSectionTableVC::numberOfSections(ui::TableView &)
{
    return int(dataArray().size());
}

int KXMutableSectionTableVC::numberOfRows(ui::TableView &, int section)
{
    const std::shared_ptr<KXMutableSectionModel> model = sectionAt(section);
    const int rows = model ? int(model->data.size()) : 0;
    const bool last = section == int(dataArray().size()) - 1;
    return rows + (last && needMore() ? 1 : 0);
}

ui::View *KXMutableSectionTableVC::viewForHeaderInSection(ui::TableView &, int section)
{
    const std::shared_ptr<KXMutableSectionModel> model = sectionAt(section);
    return m_headerViewBlock ? m_headerViewBlock(section, model ? model->header : QVariantMap()) : nullptr;
}

std::optional<double> KXMutableSectionTableVC::heightForHeaderInSection(ui::TableView &, int section)
{
    const std::shared_ptr<KXMutableSectionModel> model = sectionAt(section);
    return m_headerHeightBlock ? m_headerHeightBlock(section, model ? model->header : QVariantMap()) : 0;
}

void KXMutableSectionTableVC::removeItemAtIndexPath(const ui::IndexPath &indexPath)
{
    const std::shared_ptr<KXMutableSectionModel> section = sectionAt(indexPath.section);
    if (!section || indexPath.row < 0 || size_t(indexPath.row) >= section->data.size())
        return;
    section->data.erase(section->data.begin() + indexPath.row);
    tableView()->reloadData();
}

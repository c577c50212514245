#pragma once

#include "core/KXModelTableViewController.h"
#include "core/KXMutableSectionModel.h"

#include <functional>
#include <memory>

// The paged list with sections: its records are section models, one section
// each, whose records are the rows; pages handed in are lists of sections.
// The load-more row ends the last section while more pages may follow.
class KXMutableSectionTableVC : public KXModelTableViewController {
    Q_OBJECT

public:
    using HeaderViewBlock = std::function<ui::View *(int section, const QVariantMap &header)>;
    using HeaderHeightBlock = std::function<double(int section, const QVariantMap &header)>;

    using KXModelTableViewController::KXModelTableViewController;

    const HeaderViewBlock &headerViewBlock() const { return m_headerViewBlock; }
    void setHeaderViewBlock(HeaderViewBlock block) { m_headerViewBlock = std::move(block); }
    const HeaderHeightBlock &headerHeightBlock() const { return m_headerHeightBlock; }
    void setHeaderHeightBlock(HeaderHeightBlock block) { m_headerHeightBlock = std::move(block); }

    // The section model at the index, or null.
    std::shared_ptr<KXMutableSectionModel> sectionAt(int section) const;

    const std::any *cellDataItemAt(const ui::IndexPath &indexPath) const override;
    int numberOfSections(ui::TableView &tableView) override;
    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::View *viewForHeaderInSection(ui::TableView &tableView, int section) override;
    std::optional<double> heightForHeaderInSection(ui::TableView &tableView, int section) override;

protected:
    void removeItemAtIndexPath(const ui::IndexPath &indexPath) override;

private:
    HeaderViewBlock m_headerViewBlock;
    HeaderHeightBlock m_headerHeightBlock;
};

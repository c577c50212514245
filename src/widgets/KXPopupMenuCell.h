#pragma once

#include "ui/table/TableViewCell.h"

#include <memory>

class KXPopupMenuItem;

namespace ui {
class Button;
}

// A row of the popup menu: one button over the whole row showing the item's
// icon and title, pressed while the row is touched (the row takes the touches).
class KXPopupMenuCell : public ui::TableViewCell {
    Q_OBJECT

public:
    explicit KXPopupMenuCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                             const QString &reuseIdentifier = QString());

    ui::Button *button() const { return m_button; }
    const std::shared_ptr<KXPopupMenuItem> &item() const { return m_item; }
    void configWithItem(const std::shared_ptr<KXPopupMenuItem> &item);

    void setHighlighted(bool highlighted, bool animated = false) override;

protected:
    virtual void awakeFromNib();

private:
    ui::Button *m_button = nullptr;
    std::shared_ptr<KXPopupMenuItem> m_item;
};

#pragma once

// Internal: the mark a cell's accessory type draws at its trailing edge.

#include "ui/View.h"
#include "ui/table/TableViewCell.h"

namespace ui {

class TableViewCellAccessory : public View {
    Q_OBJECT

public:
    explicit TableViewCellAccessory(TableViewCellAccessoryType type);

    TableViewCellAccessoryType type() const { return m_type; }
    void setType(TableViewCellAccessoryType type);
    static Size sizeForType(TableViewCellAccessoryType type);

protected:
    void drawRect(QPainter &painter, const Rect &rect) override;

private:
    TableViewCellAccessoryType m_type;
};

} // namespace ui

#pragma once

#include "core/BaseTableViewCell.h"
#include "network/KBaseContent.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

// A guide list row: a fixed number of item views of one class side by side
// (column i of n at x = 15 + i × (W − 15) / n, kept inside the screen, top at
// the view's marginTop), each showing one record of the row; views without a
// record hide. Every item view's tap goes to getItemData.
class StrategyModelCell : public BaseTableViewCell {
    Q_OBJECT

public:
    using Record = std::shared_ptr<KBaseContent>;
    using Records = std::vector<Record>;
    using ItemBlock = std::function<void(const Record &record)>;

    explicit StrategyModelCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                               const QString &reuseIdentifier = QString());
    ~StrategyModelCell() override;

    // The item view class by its registered name (ItemViewClasses).
    const QString &itemClass() const { return m_itemClass; }
    void setItemClass(const QString &className);
    unsigned numOfColumn() const { return m_numOfColumn; }
    void setNumOfColumn(unsigned count);
    // Off: every item view sits at the cell's top-left corner.
    bool needAutoSeparate() const { return m_needAutoSeparate; }
    void setNeedAutoSeparate(bool separate);

    const ItemBlock &getItemData() const { return m_getItemData; }
    void setGetItemData(ItemBlock block);

    // Takes Records: the row's items in column order.
    void setData(std::any records) override;
    const QList<ui::View *> &itemViewArray() const { return m_itemViewArray; }

    // Rows are built in code.
    static ui::TableView::CellBuilder viewWithNib() { return {}; }

    // Under its own name, as a table cell; harmless to call again.
    static bool registerByName();

private:
    void placeItemView(ui::View *view, unsigned column, unsigned count);

    QString m_itemClass;
    unsigned m_numOfColumn = 0;
    bool m_needAutoSeparate = true;
    ItemBlock m_getItemData;
    QList<ui::View *> m_itemViewArray;
    // The one separator under the row, when an item view asks for it.
    QPointer<ui::View> m_line;
};

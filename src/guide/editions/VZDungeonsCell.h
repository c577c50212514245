#pragma once

#include "core/BaseTableViewCell.h"

#include <QPointer>

class BaseLabel;

// One stage's energy cost, daily limit and difficulty in three columns, the
// values in the labels tagged 120 to 122. No list shows it yet.
class VZDungeonsCell : public BaseTableViewCell {
    Q_OBJECT

public:
    explicit VZDungeonsCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                            const QString &reuseIdentifier = QString());

    // A VZChapterListData (as std::shared_ptr<KBaseContent>).
    void setData(std::any record) override;

    BaseLabel *valueLabel(int column) const;

    static constexpr int ValueTagBase = 120;
    static constexpr int Columns = 3;

private:
    void buildColumn(int column);
};

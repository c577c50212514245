#pragma once

#include "widgets/KXCascadeFilterItem.h"

#include "ui/table/TableViewCell.h"

class KXLineView;

namespace ui {
class Label;
}

// A row of a cascading filter's column that has a column to its right: a
// centred title over a hairline, in the accent colour while chosen.
class KXCascadeFilterItemCell : public ui::TableViewCell {
    Q_OBJECT

public:
    explicit KXCascadeFilterItemCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                                     const QString &reuseIdentifier = QString());
    explicit KXCascadeFilterItemCell(const ui::Rect &frame);
    ~KXCascadeFilterItemCell() override;

    ui::Label *titleLabel() const { return m_titleLabel; }
    KXLineView *lineView() const { return m_lineView; }

    void configWithItem(const KXCascadeFilterItem::Pointer &item);
    void setSelected(bool selected, bool animated = false) override;

    static constexpr double TitleFontSize = 15;

protected:
    virtual void awakeFromNib();

private:
    ui::Label *m_titleLabel = nullptr;
    KXLineView *m_lineView = nullptr;
};

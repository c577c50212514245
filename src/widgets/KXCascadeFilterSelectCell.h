#pragma once

#include "widgets/KXCascadeFilterItemCell.h"

namespace ui {
class ImageView;
}

// A row of a cascading filter's last column: the title on the left and a
// tick on the right while the row is chosen; no hairline.
class KXCascadeFilterSelectCell : public KXCascadeFilterItemCell {
    Q_OBJECT

public:
    explicit KXCascadeFilterSelectCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                                       const QString &reuseIdentifier = QString());
    explicit KXCascadeFilterSelectCell(const ui::Rect &frame);
    ~KXCascadeFilterSelectCell() override;

    ui::ImageView *statusImageView() const { return m_statusImageView; }

    void setSelected(bool selected, bool animated = false) override;

    static constexpr double SideInset = 20;
    static constexpr double TickWidth = 19;
    static constexpr double TickHeight = 11;

protected:
    void awakeFromNib() override;

private:
    ui::ImageView *m_statusImageView = nullptr;
};

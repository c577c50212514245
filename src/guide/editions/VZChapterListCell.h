/*
 * Declares a fixed-height list row that keeps guarded pointers to its three subviews and takes its
 * content through setData().
 */
#pragma once

#include "core/BaseTableViewCell.h"
#include "core/LineView.h"

#include <QPointer>

namespace ui {
class ImageView;
class Label;
}

// One entry of the chapter list: its name, an arrow, a bottom line.
class VZChapterListCell : public BaseTableViewCell {
    Q_OBJECT

public:
    explicit VZChapterListCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                               const QString &reuseIdentifier = QString());

    ui::Label *nameLBl() const { return m_nameLBl; }
    LineView *lineView() const { return m_lineView; }
    ui::ImageView *rightArrow() const { return m_rightArrow; }

    // A KXTempleteItemData (as std::shared_ptr<KBaseContent>).
    void setData(std::any record) override;

    // The record is ignored: rows are equally high, so the height can be asked for before a cell
    // exists.
    static double cellHeight(const std::any &record);
    static constexpr double Height = 45;

protected:
    void awakeFromNib() override;
    void layoutSubviews() override;

private:
    // These pointers do not own the views and turn null if a view is destroyed.
    QPointer<ui::Label> m_nameLBl;
    QPointer<LineView> m_lineView;
    QPointer<ui::ImageView> m_rightArrow;
};

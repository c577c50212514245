#pragma once

#include "core/KXThemeProtocol.h"
#include "ui/table/TableView.h"
#include "ui/table/TableViewCell.h"

#include <QPointer>

#include <any>

// The cell almost every list cell derives from: clear backgrounds, no
// selection colour, full-width separators, an optional view that lights up
// while the finger is on the cell, and the record it shows. Follows the theme.
class BaseTableViewCell : public ui::TableViewCell, public KXThemeProtocol {
    Q_OBJECT

public:
    explicit BaseTableViewCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                               const QString &reuseIdentifier = QString());
    explicit BaseTableViewCell(const ui::Rect &frame);
    ~BaseTableViewCell() override;

    // Coloured B8 while the cell is highlighted and B2 otherwise.
    ui::View *autoHighlightedView() const { return m_autoHighlightedView; }
    void setAutoHighlightedView(ui::View *view) { m_autoHighlightedView = view; }

    // The record the cell shows; list controllers set it through this class,
    // so a cell that shows its record overrides setData() and calls it here.
    const std::any *data() const;
    virtual void setData(std::any record);

    void setHighlighted(bool highlighted, bool animated = false) override;
    void viewSwitchTheme() override;

    // Cells here are laid out in code: there is no designed layout to load,
    // so this is empty and tables build the class itself.
    static ui::TableView::CellBuilder nib() { return {}; }
    // 44 for every record.
    static double cellHeight(const std::any &record);

protected:
    // Every way of making the cell ends here.
    virtual void awakeFromNib();

private:
    QPointer<ui::View> m_autoHighlightedView;
};

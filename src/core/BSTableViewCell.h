#pragma once

#include "core/KXThemeProtocol.h"
#include "ui/controls/ImageView.h"
#include "ui/table/TableViewCell.h"
#include "core/KXLineView.h"

#include <QPointer>

// The themed cell of settings-style lists: a B2 background that turns B8
// while selected, and the arrow and hairline its subclasses place (the
// arrow shows its pressed picture while the cell is highlighted).
class BSTableViewCell : public ui::TableViewCell, public KXThemeProtocol {
    Q_OBJECT

public:
    explicit BSTableViewCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                             const QString &reuseIdentifier = QString());
    explicit BSTableViewCell(const ui::Rect &frame);
    ~BSTableViewCell() override;

    ui::ImageView *arrowImageView() const { return m_arrowImageView; }
    void setArrowImageView(ui::ImageView *view) { m_arrowImageView = view; }
    KXLineView *lineView() const { return m_lineView; }
    void setLineView(KXLineView *view) { m_lineView = view; }

    void setHighlighted(bool highlighted, bool animated = false) override;
    void viewSwitchTheme() override;

protected:
    // Every way of making the cell ends here.
    virtual void awakeFromNib();

private:
    QPointer<ui::ImageView> m_arrowImageView;
    QPointer<KXLineView> m_lineView;
};

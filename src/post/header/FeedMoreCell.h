#pragma once

#include "core/KXThemeProtocol.h"

#include "ui/table/TableViewCell.h"

namespace ui {
class Button;
}

// A table cell holding one "查看更多评论" button across its content; the
// cell's owner gives the button its action.
class FeedMoreCell : public ui::TableViewCell, public KXThemeProtocol {
    Q_OBJECT

public:
    static inline const QString Title = QStringLiteral("查看更多评论");

    explicit FeedMoreCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                          const QString &reuseIdentifier = QString());
    explicit FeedMoreCell(const ui::Rect &frame);
    ~FeedMoreCell() override;

    ui::Button *button() const { return m_button; }
    void viewSwitchTheme() override;

protected:
    void awakeFromNib();

private:
    ui::Button *m_button = nullptr;
};

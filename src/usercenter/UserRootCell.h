#pragma once

#include "core/BaseTableViewCell.h"

#include <any>

class BaseLabel;

namespace ui {
class ImageView;
}

// One menu row of the Me tab: icon, title and, at the end, a counter that an
// empty text clears. Row data: a std::shared_ptr<UserCenterData>; anything
// else leaves the row as it is.
class UserRootCell : public BaseTableViewCell {
    Q_OBJECT

public:
    explicit UserRootCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                          const QString &reuseIdentifier = ReuseIdentifier);
    ~UserRootCell() override;

    void setData(std::any record) override;

    ui::ImageView *iconView() const { return m_iconView; }
    BaseLabel *titleLabel() const { return m_titleLabel; }
    BaseLabel *numberLabel() const { return m_numberLabel; }

    static inline const QString ReuseIdentifier = QStringLiteral("rootCellId");
    static constexpr double Height = 50;

protected:
    void layoutSubviews() override;

private:
    ui::ImageView *m_iconView = nullptr;
    BaseLabel *m_titleLabel = nullptr;
    BaseLabel *m_numberLabel = nullptr;
    ui::View *m_line = nullptr;
};

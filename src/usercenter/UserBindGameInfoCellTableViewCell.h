#pragma once

#include "core/BaseTableViewCell.h"

#include <memory>

class BaseLabel;
class LineView;
class UserBindGameModelData;

namespace ui {
class ImageView;
} // namespace ui

// A row of the game-role binding form: the field's name, its shown value,
// the required mark and an arrow. upconst opens the gap above the first
// row of the optional group.
class UserBindGameInfoCellTableViewCell : public BaseTableViewCell {
    Q_OBJECT

public:
    explicit UserBindGameInfoCellTableViewCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                                               const QString &reuseIdentifier = QString());
    ~UserBindGameInfoCellTableViewCell() override;

    // A field record (std::shared_ptr<UserBindGameModelData>); anything else is ignored.
    void setData(std::any record) override;
    void setContent(const QString &content);
    double upconst() const { return m_upconst; }
    void setUpconst(double gap);
    void viewSwitchTheme() override;

    // What a row shows of its field: nothing while the field holds no value
    // or its display text is still the key it is read under.
    static QString shownValue(const UserBindGameModelData &field);

    BaseLabel *nameLbl() const { return m_nameLbl; }
    BaseLabel *contentLbl() const { return m_contentLbl; }
    LineView *line() const { return m_line; }
    ui::ImageView *rightArrow() const { return m_rightArrow; }
    ui::ImageView *redHint() const { return m_redHint; }
    ui::View *body() const { return m_body; }
    ui::View *upView() const { return m_upView; }

protected:
    void layoutSubviews() override;

private:
    void awakeFromNib() override;

    BaseLabel *m_nameLbl = nullptr;
    BaseLabel *m_contentLbl = nullptr;
    LineView *m_line = nullptr;
    ui::ImageView *m_rightArrow = nullptr;
    ui::ImageView *m_redHint = nullptr;
    ui::View *m_body = nullptr;
    ui::View *m_upView = nullptr;
    double m_upconst = 0;
};

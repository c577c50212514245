#pragma once

#include "core/KXThemeProtocol.h"
#include "ui/table/TableViewCell.h"

#include <memory>

class KXLineView;

namespace ui {
class ConstraintRule;
class ImageView;
class Label;
}

// The themed title-and-detail row: a title on the left, a detail text on the
// right, a disclosure arrow that shows its pressed picture while the row is
// touched, and a hairline along the bottom. Owners fill the two labels.
class KXNormalCell : public ui::TableViewCell, public KXThemeProtocol {
    Q_OBJECT

public:
    explicit KXNormalCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                          const QString &reuseIdentifier = QString());
    explicit KXNormalCell(const ui::Rect &frame);
    ~KXNormalCell() override;

    ui::Label *titleLabel() const { return m_titleLabel; }
    ui::Label *detailLabel() const { return m_detailLabel; }
    ui::ImageView *arrowImageView() const { return m_arrowImageView; }
    KXLineView *lineView() const { return m_lineView; }

    // The detail text ends by the arrow, or 15 points from the edge while the
    // arrow is hidden: decided at each constraint update.
    void updateConstraints() override;
    void setHighlighted(bool highlighted, bool animated = false) override;
    void viewSwitchTheme() override;

    static constexpr double Margin = 15;
    static constexpr double DetailGap = 8;

protected:
    virtual void awakeFromNib();

private:
    void makeLine();
    void makeArrow();
    void makeDetail();
    void makeTitle();

    ui::Label *m_titleLabel = nullptr;
    ui::Label *m_detailLabel = nullptr;
    ui::ImageView *m_arrowImageView = nullptr;
    KXLineView *m_lineView = nullptr;
    std::shared_ptr<ui::ConstraintRule> m_detailRight;
    bool m_detailRightFollowsArrow = true;
};

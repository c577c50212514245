#pragma once

#include "core/BaseTableViewCell.h"

class BaseLabel;
namespace ui {
class Switch;
}

// A settings row: the title with a detail text on the right, or (the
// switch form) the title with a switch; a separator along the bottom.
class KXSettingCell : public BaseTableViewCell {
    Q_OBJECT

public:
    explicit KXSettingCell(const QString &reuseIdentifier = DetailIdentifier);
    void viewSwitchTheme() override;
    void layoutSubviews() override;

    BaseLabel *titleLabel = nullptr;
    BaseLabel *detailLabel = nullptr;
    ui::Switch *switchView = nullptr; // the switch form only
    ui::View *lineView = nullptr;

    static inline const QString DetailIdentifier = QStringLiteral("KXSettingCell0");
    static inline const QString SwitchIdentifier = QStringLiteral("KXSettingCell1");
    static constexpr double RowHeight = 44;
};

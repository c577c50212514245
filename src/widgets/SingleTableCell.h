#pragma once

#include "core/BaseTableViewCell.h"

#include <any>

class BaseLabel;

namespace ui {
class ImageView;
}

// One option of a single-choice list: its text, and a tick with the
// highlight colour while it is the choice. An option is a dictionary (its
// "title") or a second-level game server (ServerListDataChildren, its
// name, in a stronger colour).
class SingleTableCell : public BaseTableViewCell {
    Q_OBJECT

public:
    explicit SingleTableCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                             const QString &reuseIdentifier = QString());

    static double cellHeight(const std::any &option);

    // Keeps the option as the cell's data and shows it; another kind of
    // value is kept but leaves the title as it was.
    void setData(std::any option) override;
    void setSelected(bool selected, bool animated = false) override;
    void viewSwitchTheme() override;
    void layoutSubviews() override;

    BaseLabel *titleLabel() const { return m_titleLabel; }
    ui::ImageView *checkMark() const { return m_checkMark; }

    static constexpr double Height = 49;
    static constexpr double TitleFontSize = 12;
    static inline const QString CheckMarkPicture = QStringLiteral("动态-选中.png");

private:
    bool showsServer() const;

    BaseLabel *m_titleLabel = nullptr;
    ui::ImageView *m_checkMark = nullptr;
};

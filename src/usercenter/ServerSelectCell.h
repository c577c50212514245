#pragma once

#include "core/BaseTableViewCell.h"

#include <any>

class BaseLabel;
class LineView;

// A region row of the two-level server list: its name centred, coloured as
// the choice while selected, over a hairline along the bottom.
class ServerSelectCell : public BaseTableViewCell {
    Q_OBJECT

public:
    explicit ServerSelectCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                              const QString &reuseIdentifier = QString());

    static double cellHeight(const std::any &record);

    // Shows the name of a ServerListData; another kind of value leaves the
    // label as it was.
    void setData(std::any record) override;
    void setSelected(bool selected, bool animated = false) override;
    void layoutSubviews() override;

    BaseLabel *titleLabel() const { return m_titleLabel; }
    LineView *line() const { return m_line; }

    static constexpr double Height = 49;
    static constexpr double LineHeight = 0.5;

private:
    BaseLabel *m_titleLabel = nullptr;
    LineView *m_line = nullptr;
};

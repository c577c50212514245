#pragma once

#include "core/BaseTableViewCell.h"

#include <QString>

#include <memory>

class LastRewardData;
class LineView;

namespace ui {
class ImageView;
class Label;
}

// One past period on the past-rewards screen: its dates, the user's place,
// profit and reward under the column titles, with a corner badge once the
// reward has been issued. Reuse identifier "cell".
class LastRewardListCell : public BaseTableViewCell {
    Q_OBJECT

public:
    explicit LastRewardListCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                                const QString &reuseIdentifier = ReuseIdentifier);
    ~LastRewardListCell() override;

    // Shows a LastRewardData record (held as std::shared_ptr<LastRewardData>).
    void setData(std::any record) override;
    void setData(std::shared_ptr<LastRewardData> record);
    const std::shared_ptr<LastRewardData> &record() const { return m_record; }

    // A date as the period column shows it: "2016-05-02" becomes
    // "16/05/02", "2025-01-05" "25/01/05"; other texts only trade "-" for "/".
    static QString curFormatDataWithString(const QString &date);

    ui::Label *time() const { return m_time; }
    ui::Label *rank() const { return m_rank; }
    ui::Label *moneyGet() const { return m_moneyGet; }
    ui::Label *reward() const { return m_reward; }
    ui::ImageView *state() const { return m_state; }

    void layoutSubviews() override;

    static inline const QString ReuseIdentifier = QStringLiteral("cell");
    // The horizontal offsets of the four columns' centres from the row's
    // centre on a 375-point-wide screen; other widths scale them.
    static constexpr double ColumnOffsets[4] = {-130, -44, 32, 110};
    static constexpr double DesignWidth = 375;
    static constexpr double BadgeSize = 32;
    static double columnOffset(int column, double screenWidth)
    {
        return screenWidth * ColumnOffsets[column] / DesignWidth;
    }

private:
    ui::Label *m_time = nullptr;
    ui::Label *m_rank = nullptr;
    ui::Label *m_moneyGet = nullptr;
    ui::Label *m_reward = nullptr;
    ui::ImageView *m_state = nullptr;
    LineView *m_bottomLine = nullptr;
    std::shared_ptr<LastRewardData> m_record;
};

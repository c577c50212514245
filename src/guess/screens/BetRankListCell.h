#pragma once

#include "ui/table/TableViewCell.h"

#include <QColor>
#include <QString>

#include <memory>

class BetRankListDataList;

namespace ui {
class ImageView;
class Label;
class View;
}

// One ranked player of the profit board: the place as digit pictures over
// the rank icon of the first three rows, a star on the user's own row, the
// round avatar, the nickname over the profit line, and the reward. The board
// sets the reward colour and the icon by the row's position, then the record.
class BetRankListCell : public ui::TableViewCell {
    Q_OBJECT

public:
    explicit BetRankListCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                             const QString &reuseIdentifier = ReuseIdentifier);
    ~BetRankListCell() override;

    void setRewardColor(const QColor &color);
    const QColor &rewardColor() const { return m_rewardColor; }
    // An empty name shows no icon.
    void setPaipaiName(const QString &name);
    const QString &paipaiName() const { return m_paipaiName; }
    // Sets every part of the row, so a reused row keeps nothing of its last record.
    void setData(std::shared_ptr<BetRankListDataList> record);
    const std::shared_ptr<BetRankListDataList> &data() const { return m_data; }

    ui::ImageView *rank() const { return m_rank; }
    ui::ImageView *playerImage() const { return m_playerImage; }
    ui::ImageView *selfStar() const { return m_selfStar; }
    ui::Label *player() const { return m_player; }
    ui::Label *point() const { return m_point; }
    ui::Label *reward() const { return m_reward; }
    ui::ImageView *rankBg() const { return m_rankBg; }

    void layoutSubviews() override;

    static inline const QString ReuseIdentifier = QStringLiteral("cell");
    // Horizontal offsets from the row's centre, as fractions of the screen
    // width; the board's column heads stand on the same centres.
    static constexpr double RankCentre = -0.37333;
    static constexpr double PlayerHeadCentre = -0.072;
    static constexpr double RewardCentre = 0.34933;
    static constexpr double AvatarCentre = -0.17333;
    static constexpr double StarGap = 0.034667;
    static constexpr double AvatarSize = 48;

private:
    ui::ImageView *m_rank = nullptr;
    ui::ImageView *m_playerImage = nullptr;
    ui::ImageView *m_selfStar = nullptr;
    ui::Label *m_player = nullptr;
    ui::Label *m_point = nullptr;
    ui::Label *m_reward = nullptr;
    ui::ImageView *m_rankBg = nullptr;
    ui::View *m_hairline = nullptr;
    QString m_paipaiName;
    QColor m_rewardColor;
    std::shared_ptr<BetRankListDataList> m_data;
};

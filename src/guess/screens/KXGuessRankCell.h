#pragma once

#include "core/KXThemeProtocol.h"
#include "ui/table/TableViewCell.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

class AvatarButton;
class GuessCurrentRank;
class GuessDetailOption;
class GuessRank;

namespace ui {
class Button;
class Image;
class Label;
class View;
}

// One row of the TOP100 boards in one of three variants, named by its reuse
// identifier: "KXGuessRankCell0" the tall first row of the overall boards,
// "KXGuessRankCell1" the plain row, "KXGuessRankCell2" the stake row with
// its option column. Follows the theme while it lives.
class KXGuessRankCell : public ui::TableViewCell, public KXThemeProtocol {
    Q_OBJECT

public:
    explicit KXGuessRankCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                             const QString &reuseIdentifier = QString());
    ~KXGuessRankCell() override;

    ui::Button *iconButton() const { return m_iconButton; }
    AvatarButton *avatarButton() const { return m_avatarButton; }
    ui::Label *nameLabel() const { return m_nameLabel; }
    ui::Label *teamLabel() const { return m_teamLabel; }
    ui::Label *scoreLabel() const { return m_scoreLabel; }
    ui::View *line() const { return m_line; }

    // The rank as digit pictures; 1 to 3 on their medals, lifted 7 points;
    // the largest 64-bit value (no rank) shows nothing.
    void configWithRank(qint64 rank);
    // Overall profit board: the total winnings.
    void configYinLiWithGuessRank(const GuessRank &rank);
    // Overall win-streak board: the longest streak.
    void configLianShengWithGuessRank(const GuessRank &rank);
    // Stake board: the stake, and the name of the option bet on (first
    // option with that id; empty when none has it).
    void configTouzhuWithGuessCurrentRank(const GuessCurrentRank &rank,
                                          const std::vector<std::shared_ptr<GuessDetailOption>> &options);
    // Earnings board: the earnings.
    void configShouYiWithGuessCurrentRank(const GuessCurrentRank &rank);

    void layoutSubviews() override;
    // The labels take their keys' colours in the theme now shown, the rank
    // its digits and medal.
    void viewSwitchTheme() override;

    static inline const QString FirstRowIdentifier = QStringLiteral("KXGuessRankCell0");
    static inline const QString RowIdentifier = QStringLiteral("KXGuessRankCell1");
    static inline const QString StakeRowIdentifier = QStringLiteral("KXGuessRankCell2");
    static constexpr double MedalNumberLift = 7;

protected:
    bool drawsContent() const override;

private:
    void showRank(const ui::Image &number, const ui::Image &medal, double lift);
    void fillCommon(const QString &avatar, const QString &nickname, qint64 rank, qint64 value);
    bool isFirstRow() const;

    ui::Button *m_iconButton = nullptr;
    AvatarButton *m_avatarButton = nullptr;
    ui::Label *m_nameLabel = nullptr;
    ui::Label *m_teamLabel = nullptr;
    ui::Label *m_scoreLabel = nullptr;
    ui::View *m_line = nullptr;
    // The rank shown, drawn again in the other theme's digits after a switch.
    std::optional<qint64> m_rank;
};

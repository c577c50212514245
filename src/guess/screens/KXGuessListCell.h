#pragma once

#include "core/BaseTableViewCell.h"

#include <QColor>
#include <QString>

class BetRecordsData;
class BetRecordsDataBet_option;
class LineView;

namespace ui {
class ImageView;
class Label;
class View;
}

// One option the user staked on, under its guess's title row in the
// my-guesses list: the option, its odds, the stake, the time of the bet and
// the score once the guess is settled. The last option of a guess hides its
// lower dotted line. Tables make it for the reuse identifier "GuessListCell".
class KXGuessListCell : public BaseTableViewCell {
    Q_OBJECT

public:
    explicit KXGuessListCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                             const QString &reuseIdentifier = ReuseIdentifier);
    ~KXGuessListCell() override;

    void configWithGuessRecord(const BetRecordsData &record, const BetRecordsDataBet_option *option);
    void showBottomLine(bool show);

    ui::View *bgView1() const { return m_bgView1; }
    ui::View *bgView2() const { return m_bgView2; }
    ui::Label *infoTitleLabel(int i) const { return m_infoTitleLabels[i]; }
    ui::Label *infoLabel(int i) const { return m_infoLabels[i]; }
    ui::Label *scoreLabel() const { return m_scoreLabel; }
    ui::ImageView *dateIcon() const { return m_dateIcon; }
    ui::Label *dateLabel() const { return m_dateLabel; }
    LineView *line1() const { return m_line1; }
    ui::ImageView *line2() const { return m_line2; }

    void layoutSubviews() override;

    static inline const QString ReuseIdentifier = QStringLiteral("GuessListCell");
    static constexpr double Height = 111;
    static inline const QString NoProfitText = QStringLiteral("无收益");
    static inline const QColor WinColor = QColor(0xa9, 0x42, 0x43);
    static inline const QColor LoseColor = QColor(0x5d, 0x8c, 0x30);

private:
    void showScore(int resultStatus, const BetRecordsDataBet_option *option);

    ui::View *m_bgView1 = nullptr;
    ui::View *m_bgView2 = nullptr;
    ui::Label *m_infoTitleLabels[3] = {};
    ui::Label *m_infoLabels[3] = {};
    ui::Label *m_scoreLabel = nullptr;
    ui::ImageView *m_dateIcon = nullptr;
    ui::Label *m_dateLabel = nullptr;
    LineView *m_line1 = nullptr;
    // Drawn as the dotted picture repeated along its width.
    ui::ImageView *m_line2 = nullptr;
};

#pragma once

#include "core/BaseTableViewCell.h"

#include <any>
#include <memory>

class BetRecordsData;
class LineView;

namespace ui {
class ImageView;
class Label;
class View;
}

// One bet of one guess in the user's list of guesses: the guess title, the
// state of the bet with its profit or loss, the option with odds and stake,
// and when it was placed. Row data: a std::shared_ptr<BetRecordsData> whose
// `option` holds the bet.
class CompeteGuessCell : public BaseTableViewCell {
    Q_OBJECT

public:
    explicit CompeteGuessCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                              const QString &reuseIdentifier = QString());
    ~CompeteGuessCell() override;

    static double cellHeight(const std::any &record);
    void setData(std::any record) override;

    ui::View *contentBgView() const { return m_contentBgView; }
    ui::View *titleBgView() const { return m_titleBgView; }
    ui::Label *gameNameLabel() const { return m_gameNameLabel; }
    ui::Label *divideGameLabel() const { return m_divideGameLabel; }
    LineView *line1() const { return m_line1; }
    ui::Label *contentLabel() const { return m_contentLabel; }
    ui::ImageView *timeImgView() const { return m_timeImgView; }
    ui::Label *timeLabel() const { return m_timeLabel; }
    LineView *line2() const { return m_line2; }
    ui::ImageView *winLoseBgImageView() const { return m_winLoseBgImageView; }
    ui::Label *statusLabel() const { return m_statusLabel; }
    ui::Label *countNumLabel() const { return m_countNumLabel; }
    ui::Label *noScroeLabel() const { return m_noScroeLabel; }

    static constexpr double Height = 118;
    // The stake's currency when a record names none.
    static inline const QString DefaultCurrency = QStringLiteral("b");

protected:
    void awakeFromNib() override;
    void layoutSubviews() override;

private:
    void showState(const BetRecordsData &record);
    void showContent(const BetRecordsData &record);

    ui::View *m_contentBgView = nullptr;
    ui::View *m_titleBgView = nullptr;
    ui::Label *m_gameNameLabel = nullptr;
    ui::Label *m_divideGameLabel = nullptr;
    LineView *m_line1 = nullptr;
    ui::Label *m_contentLabel = nullptr;
    ui::ImageView *m_timeImgView = nullptr;
    ui::Label *m_timeLabel = nullptr;
    LineView *m_line2 = nullptr;
    ui::ImageView *m_winLoseBgImageView = nullptr;
    ui::Label *m_statusLabel = nullptr;
    ui::Label *m_countNumLabel = nullptr;
    ui::Label *m_noScroeLabel = nullptr;
};

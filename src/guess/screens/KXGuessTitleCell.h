#pragma once

#include "core/BaseTableViewCell.h"

#include <QString>

class BaseLabel;
class BetRecordsData;
class LineView;

namespace ui {
class Button;
class ImageView;
class Label;
class View;
}

// The title row of one guess in the my-guesses list: a match or a topic,
// the guess's title, and its state as a badge with the result or a word.
// Tables make it for the reuse identifier "GuessTitleCell".
class KXGuessTitleCell : public BaseTableViewCell {
    Q_OBJECT

public:
    explicit KXGuessTitleCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                              const QString &reuseIdentifier = ReuseIdentifier);
    ~KXGuessTitleCell() override;

    void configWithGuessRecord(const BetRecordsData &record);

    ui::View *bgView() const { return m_bgView; }
    ui::Label *titleLabel() const { return m_titleLabel; }
    ui::ImageView *gussTypeLine() const { return m_gussTypeLine; }
    ui::Label *statusLabel() const { return m_statusLabel; }
    ui::Button *statusButton() const { return m_statusButton; }
    LineView *line() const { return m_line; }
    BaseLabel *guessTypeLabel() const { return m_guessTypeLabel; }

    void layoutSubviews() override;

    static inline const QString ReuseIdentifier = QStringLiteral("GuessTitleCell");
    static constexpr double Height = 44;

private:
    void showKind(int relateType);
    void showState(int resultStatus, const QString &resultScore);

    ui::View *m_bgView = nullptr;
    ui::Label *m_titleLabel = nullptr;
    ui::ImageView *m_gussTypeLine = nullptr;
    ui::Label *m_statusLabel = nullptr;
    ui::Button *m_statusButton = nullptr;
    LineView *m_line = nullptr;
    BaseLabel *m_guessTypeLabel = nullptr;
};

#pragma once

#include "guess/screens/KXGuessDetailResult.h"

#include <QList>

#include <memory>

class CompetitionTeam;

namespace ui {
class ImageView;
class TextField;
}

// The bet panel: the chosen side, the own stake so far, the amount field
// with up to six preset buttons (the presets, then "全押"), the balance and
// the bet button, which hands the field's text on as it stands.
class KXGuessDetailResult0 : public KXGuessDetailResult {
    Q_OBJECT

public:
    static KXGuessDetailResult0 *viewWithDelegate(KXGuessDetailResultDelegate *delegate);
    ~KXGuessDetailResult0() override;

    // The side bet on: its logo and name in the team row.
    void configWithCompetitionTeam(std::shared_ptr<CompetitionTeam> team);
    const std::shared_ptr<CompetitionTeam> &competitionTeam() const { return m_competitionTeam; }

    void coinAction(ui::Button *sender);
    void betAction(ui::Button *sender);
    void helpAction(ui::Button *sender);
    // Chooses the preset (none: null), bordering the one let go.
    void selectButton(ui::Button *button);

    ui::Label *titleLabel1() const { return m_titleLabel1; }
    ui::Label *titleLabel2() const { return m_titleLabel2; }
    ui::Label *titleLabel3() const { return m_titleLabel3; }
    ui::Label *beansLabel() const { return m_beansLabel; }
    ui::Label *teamNameLabel() const { return m_teamNameLabel; }
    ui::Label *scoreLabel() const { return m_scoreLabel; }
    ui::ImageView *teamIconImageView() const { return m_teamIconImageView; }
    ui::Button *helpButton() const { return m_helpButton; }
    ui::TextField *inputTextField() const { return m_inputTextField; }
    const QList<ui::Button *> &coinButtons() const { return m_coinButtons; }
    ui::Button *selectedCoinButton() const { return m_selectedCoinButton; }
    QList<ui::View *> lines() const { return m_lines; }

    static inline const QString AllIn = QStringLiteral("全押");
    static constexpr int CoinButtonCount = 6;
    static constexpr double UnselectedBorder = 0.6;

protected:
    void fill(const GuessDetail &guess) override;

private:
    KXGuessDetailResult0();
    void confirmAllIn(ui::Button *button);

    ui::Label *m_titleLabel1 = nullptr;
    ui::Label *m_titleLabel2 = nullptr;
    ui::Label *m_titleLabel3 = nullptr;
    ui::Label *m_beansLabel = nullptr;
    ui::Label *m_teamNameLabel = nullptr;
    ui::Label *m_scoreLabel = nullptr;
    ui::ImageView *m_teamIconImageView = nullptr;
    ui::Button *m_helpButton = nullptr;
    ui::TextField *m_inputTextField = nullptr;
    QList<ui::Button *> m_coinButtons;
    ui::Button *m_selectedCoinButton = nullptr;
    QList<ui::View *> m_lines;
    std::shared_ptr<CompetitionTeam> m_competitionTeam;
};

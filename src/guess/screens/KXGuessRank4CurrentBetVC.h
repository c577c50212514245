#pragma once

#include "guess/screens/KXGuessRankBoard.h"

#include "core/BaseViewController.h"

#include <QString>

// One guess's stake board: each player's stake and the option bet on
// (bet.rank4betscore).
// Made by its name, "KXGuessRank4CurrentBetVC"; the opener sets guessId and
// currency_type (properties of those names) before pushing it.
class KXGuessRank4CurrentBetVC : public BaseViewController {
    Q_OBJECT
    Q_PROPERTY(QString guessId READ guessId WRITE setGuessId)
    Q_PROPERTY(QString currency_type READ currency_type WRITE setCurrency_type)

public:
    KXGuessRank4CurrentBetVC();
    ~KXGuessRank4CurrentBetVC() override;

    KXGuessRankBoard *board() const { return m_board; }
    QString guessId() const { return m_board->guessId(); }
    void setGuessId(const QString &guessId) { m_board->setGuessId(guessId); }
    QString currency_type() const { return m_board->currency_type(); }
    void setCurrency_type(const QString &currency) { m_board->setCurrency_type(currency); }
    // The guess's options, whose names the option column shows.
    void setOptions(std::vector<std::shared_ptr<GuessDetailOption>> options)
    {
        m_board->setOptions(std::move(options));
    }

    // Registers the class under its name; harmless to repeat.
    static bool registerByName();

    static inline const QString Title = QStringLiteral("本场投注排行(TOP100)");

protected:
    void viewDidLoad() override;

private:
    KXGuessRankBoard *m_board;
};

#pragma once

#include "guess/screens/KXGuessRankBoard.h"

#include "core/BaseViewController.h"

#include <QString>

// One guess's earnings board: each player's earnings (bet.rank4winscore).
// Made by its name, "KXGuessRank4CurrentProfitVC"; the opener sets guessId and
// currency_type (properties of those names) before pushing it.
class KXGuessRank4CurrentProfitVC : public BaseViewController {
    Q_OBJECT
    Q_PROPERTY(QString guessId READ guessId WRITE setGuessId)
    Q_PROPERTY(QString currency_type READ currency_type WRITE setCurrency_type)

public:
    KXGuessRank4CurrentProfitVC();
    ~KXGuessRank4CurrentProfitVC() override;

    KXGuessRankBoard *board() const { return m_board; }
    QString guessId() const { return m_board->guessId(); }
    void setGuessId(const QString &guessId) { m_board->setGuessId(guessId); }
    QString currency_type() const { return m_board->currency_type(); }
    void setCurrency_type(const QString &currency) { m_board->setCurrency_type(currency); }

    // Registers the class under its name; harmless to repeat.
    static bool registerByName();

    static inline const QString Title = QStringLiteral("本场收益排行(TOP100)");

protected:
    void viewDidLoad() override;

private:
    KXGuessRankBoard *m_board;
};

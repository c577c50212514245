/*
 * Declares the won-bet panel, created through viewWithDelegate because the constructor is private.
 */
#pragma once

#include "guess/screens/KXGuessDetailResult.h"

// The outcome of a won bet: the winnings, their rank, sharing.
class KXGuessDetailResult3 : public KXGuessDetailResult {
    Q_OBJECT

public:
    static KXGuessDetailResult3 *viewWithDelegate(KXGuessDetailResultDelegate *delegate);
    ~KXGuessDetailResult3() override;

    // The accessors hand out the panel's own controls, which exist from construction on.
    ui::Button *statusButton() const { return m_statusButton; }
    ui::Label *statusLabel() const { return m_statusLabel; }
    ui::Button *rankingButton() const { return m_rankingButton; }

    void goRank4ProfitAction(ui::Button *sender);
    void shareAction(ui::Button *sender);

protected:
    // Rewrites the texts from the guess; the layout made by the constructor stays as it is.
    void fill(const GuessDetail &guess) override;

private:
    KXGuessDetailResult3();
    ui::Button *m_statusButton = nullptr;
    ui::Label *m_statusLabel = nullptr;
    ui::Button *m_rankingButton = nullptr;
};

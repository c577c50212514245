/*
 * Declares the lost-bet panel, created through viewWithDelegate because the constructor is
 * private.
 */
#pragma once

#include "guess/screens/KXGuessDetailResult.h"

// The outcome of a lost bet: what it cost.
class KXGuessDetailResult5 : public KXGuessDetailResult {
    Q_OBJECT

public:
    static KXGuessDetailResult5 *viewWithDelegate(KXGuessDetailResultDelegate *delegate);
    ~KXGuessDetailResult5() override;

    // Both controls are made in the constructor; the button's title changes with the guess, while
    // the label's caption is set once.
    ui::Button *statusButton() const { return m_statusButton; }
    ui::Label *statusLabel() const { return m_statusLabel; }

    void goGuessActioin(ui::Button *sender);
    void goEarnActioin(ui::Button *sender);

protected:
    void fill(const GuessDetail &guess) override;

private:
    KXGuessDetailResult5();
    ui::Button *m_statusButton = nullptr;
    ui::Label *m_statusLabel = nullptr;
};

/*
 * Declares the refunded-bet panel, created through viewWithDelegate because the constructor is
 * private.
 */
#pragma once

#include "guess/screens/KXGuessDetailResult.h"

// A won bet whose winnings were below one to settle: the stake came back.
class KXGuessDetailResult4 : public KXGuessDetailResult {
    Q_OBJECT

public:
    static KXGuessDetailResult4 *viewWithDelegate(KXGuessDetailResultDelegate *delegate);
    ~KXGuessDetailResult4() override;

    // This button exists but is hidden by the constructor, so showing a figure takes both a title
    // and unhiding it.
    ui::Button *statusButton() const { return m_statusButton; }
    ui::Label *statusLabel() const { return m_statusLabel; }
    ui::Button *rankingButton() const { return m_rankingButton; }

    void goRank4ProfitAction(ui::Button *sender);

    void goGuessActioin(ui::Button *sender);
    void goEarnActioin(ui::Button *sender);

protected:
    void fill(const GuessDetail &guess) override;

private:
    KXGuessDetailResult4();
    // The three pointers are null just until the constructor body has filled them.
    ui::Button *m_statusButton = nullptr;
    ui::Label *m_statusLabel = nullptr;
    ui::Button *m_rankingButton = nullptr;
};

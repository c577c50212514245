#pragma once

#include "guess/screens/KXGuessDetailResult.h"

// A placed bet while betting runs (type 0: add or share) or while the
// result is drawn (type 1: share alone, centred at its width).
class KXGuessDetailResult2 : public KXGuessDetailResult {
    Q_OBJECT

public:
    static KXGuessDetailResult2 *viewWithDelegate(KXGuessDetailResultDelegate *delegate);
    ~KXGuessDetailResult2() override;

    int type() const { return m_type; }
    void setType(int type);
    ui::Button *rankingButton() const { return m_rankingButton; }

    void addAction(ui::Button *sender);
    void goRank4BetAction(ui::Button *sender);
    void shareAction(ui::Button *sender);

protected:
    void fill(const GuessDetail &guess) override;

private:
    KXGuessDetailResult2();
    void layoutActions();

    int m_type = 0;
    ui::Button *m_rankingButton = nullptr;
    ui::Rect m_actionFrame2;
};

#pragma once

#include "guess/screens/KXGuessDetailResult.h"

// The retry panel after a bet that got no reply: bet again, or go watch.
class KXGuessDetailResult1 : public KXGuessDetailResult {
    Q_OBJECT

public:
    static KXGuessDetailResult1 *viewWithDelegate(KXGuessDetailResultDelegate *delegate);
    ~KXGuessDetailResult1() override;

    void redoAction(ui::Button *sender);

protected:
    void fill(const GuessDetail &guess) override;

private:
    KXGuessDetailResult1();
};

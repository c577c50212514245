#pragma once

#include <QString>

class KXGuessDetailMatch;

// The owner of a match-and-bet header. The header sends its one message only
// to an owner that also answers it (KXGuessDetailMatchBetting).
class KXGuessDetailMatchDelegate {
public:
    virtual ~KXGuessDetailMatchDelegate() = default;
};

// The optional message: a bet button was tapped; the option's id and the
// id of that side's team, "" where there is none.
class KXGuessDetailMatchBetting {
public:
    virtual ~KXGuessDetailMatchBetting() = default;
    virtual void guessDetailMatch(KXGuessDetailMatch &header, const QString &optionId, const QString &teamId) = 0;
};

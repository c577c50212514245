#pragma once

#include <QString>

class KXGuessDetailResult;

// The owner of a guess result panel. Each message is optional: a panel sends
// it only to an owner that also derives from that message's interface.
class KXGuessDetailResultDelegate {
public:
    virtual ~KXGuessDetailResultDelegate() = default;
};

#define KX_GUESS_RESULT_MESSAGE_(Interface, method)                                                                    \
    class Interface {                                                                                                  \
    public:                                                                                                            \
        virtual ~Interface() = default;                                                                                \
        virtual void method(KXGuessDetailResult &panel) = 0;                                                           \
    };

KX_GUESS_RESULT_MESSAGE_(KXGuessDetailResultWatching, guessDetailResultDidGoWatch)
KX_GUESS_RESULT_MESSAGE_(KXGuessDetailResultRedoing, guessDetailResultDidRedo)
KX_GUESS_RESULT_MESSAGE_(KXGuessDetailResultAdding, guessDetailResultDidAdd)
KX_GUESS_RESULT_MESSAGE_(KXGuessDetailResultStakeRanking, guessDetailResultDidGoRank4Bet)
KX_GUESS_RESULT_MESSAGE_(KXGuessDetailResultProfitRanking, guessDetailResultDidGoRank4Profit)
KX_GUESS_RESULT_MESSAGE_(KXGuessDetailResultGuessing, guessDetailResultDidGoGuess)
KX_GUESS_RESULT_MESSAGE_(KXGuessDetailResultEarning, guessDetailResultDidGoEarn)
KX_GUESS_RESULT_MESSAGE_(KXGuessDetailResultHelping, guessDetailResultDidHelp)

#undef KX_GUESS_RESULT_MESSAGE_

// The bet button: the amount field's text as it stands, unchecked.
class KXGuessDetailResultBetting {
public:
    virtual ~KXGuessDetailResultBetting() = default;
    virtual void guessDetailResult(KXGuessDetailResult &panel, const QString &didBet) = 0;
};

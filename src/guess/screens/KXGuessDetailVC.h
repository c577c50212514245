#pragma once

#include "guess/screens/KXGuessDetailMatchDelegate.h"
#include "guess/screens/KXGuessDetailResultDelegate.h"

#include "core/BaseViewController.h"

#include "ui/table/TableViewDataSource.h"
#include "ui/table/TableViewDelegate.h"

#include <QPointer>
#include <QString>

#include <memory>

class CompetitionDetail;
class GuessDetail;
class KXGuessDetailMatch;

namespace ui {
class Label;
class TableView;
}

// One match guess: the match-and-bet header over the panel of the user's
// situation (bet, placed, result). Made by its name, "KXGuessDetailVC", in
// bet mode (type 1, matchId, betOptionId, betTeamId) or record mode (type 0,
// matchId, recordId, betOptionId), set before the view loads.
//
// A bet that got no readable reply may have been taken: it goes out once
// more at once in its kept envelope (the server answers an envelope it has
// seen with its first reply, charging nothing), and only a second loss
// shows the retry panel. Outcomes of requests this screen cancelled are
// dropped, as is any outcome that arrives after the screen is gone.
class KXGuessDetailVC : public BaseViewController,
                        public ui::TableViewDataSource,
                        public ui::TableViewDelegate,
                        public KXGuessDetailMatchDelegate,
                        public KXGuessDetailMatchBetting,
                        public KXGuessDetailResultDelegate,
                        public KXGuessDetailResultBetting,
                        public KXGuessDetailResultRedoing,
                        public KXGuessDetailResultAdding,
                        public KXGuessDetailResultHelping,
                        public KXGuessDetailResultEarning,
                        public KXGuessDetailResultWatching,
                        public KXGuessDetailResultGuessing,
                        public KXGuessDetailResultStakeRanking,
                        public KXGuessDetailResultProfitRanking {
    Q_OBJECT
    Q_PROPERTY(int type READ type WRITE setType)
    Q_PROPERTY(QString matchId READ matchId WRITE setMatchId)
    Q_PROPERTY(QString recordId READ recordId WRITE setRecordId)
    Q_PROPERTY(QString betOptionId READ betOptionId WRITE setBetOptionId)
    Q_PROPERTY(QString betTeamId READ betTeamId WRITE setBetTeamId)

public:
    KXGuessDetailVC();
    ~KXGuessDetailVC() override;

    static bool registerByName();

    int type() const { return m_type; }
    void setType(int type) { m_type = type; }
    const QString &matchId() const { return m_matchId; }
    void setMatchId(const QString &id) { m_matchId = id; }
    const QString &recordId() const { return m_recordId; }
    void setRecordId(const QString &id) { m_recordId = id; }
    const QString &betOptionId() const { return m_betOptionId; }
    void setBetOptionId(const QString &id) { m_betOptionId = id; }
    const QString &betTeamId() const { return m_betTeamId; }
    void setBetTeamId(const QString &id) { m_betTeamId = id; }

    int handle1() const { return m_handle1; }
    int handle2() const { return m_handle2; }
    ui::Label *titleLabel() const { return m_titleLabel; }
    ui::TableView *tableView() const { return m_tableView; }
    const std::shared_ptr<GuessDetail> &guessDetail() const { return m_guessDetail; }
    const std::shared_ptr<CompetitionDetail> &competitionDetail() const { return m_competitionDetail; }

    void reloadData();
    void cancelLoading();
    void reloadView();
    // 0 bet, 1 retry, 2 placed (open), 3 placed (drawing), 4 won, 5 refunded,
    // 6 lost; any other clears the panel.
    void switchResultByType(int variant);
    void setTitle(const QString &title) override;
    void setTitleByTeam1(const QString &team1, const QString &team2);

    // The boards of this guess.
    void performRank4Bet();
    void performRank4Win();

    // ui::TableViewDataSource, ui::TableViewDelegate
    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    std::optional<double> heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;

    // The header's and the panels' messages.
    void guessDetailMatch(KXGuessDetailMatch &header, const QString &optionId, const QString &teamId) override;
    void guessDetailResult(KXGuessDetailResult &panel, const QString &didBet) override;
    void guessDetailResultDidRedo(KXGuessDetailResult &panel) override;
    void guessDetailResultDidAdd(KXGuessDetailResult &panel) override;
    void guessDetailResultDidHelp(KXGuessDetailResult &panel) override;
    void guessDetailResultDidGoEarn(KXGuessDetailResult &panel) override;
    void guessDetailResultDidGoWatch(KXGuessDetailResult &panel) override;
    void guessDetailResultDidGoGuess(KXGuessDetailResult &panel) override;
    void guessDetailResultDidGoRank4Bet(KXGuessDetailResult &panel) override;
    void guessDetailResultDidGoRank4Profit(KXGuessDetailResult &panel) override;

    static inline const QString ClassName = QStringLiteral("KXGuessDetailVC");
    static inline const QString NullCellIdentifier = QStringLiteral("NullCell");

protected:
    void viewDidLoad() override;

private:
    void loadMatch();
    void loadFailed(int code, const QString &message, bool matchStep);
    void sendBet(qint64 amount, bool replayOnLoss);
    void betFailed(int code, const QString &message);
    void showVariantOfResult();
    void close();
    void pushByName(const QString &className, const QVariantMap &properties = {});

    int m_type = 0;
    int m_handle1 = -1;
    int m_handle2 = -1;
    // Raised at every cancel: an outcome of an older serial is dropped.
    quint64 m_loadSerial = 0;
    quint64 m_betSerial = 0;
    QString m_matchId;
    QString m_recordId;
    QString m_betOptionId;
    QString m_betTeamId;
    QPointer<ui::Label> m_titleLabel;
    QPointer<ui::TableView> m_tableView;
    std::shared_ptr<GuessDetail> m_guessDetail;
    std::shared_ptr<CompetitionDetail> m_competitionDetail;
};

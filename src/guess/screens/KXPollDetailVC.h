#pragma once

#include "guess/screens/KXPollDetailResultView.h"
#include "guess/screens/KXPollDetailResultViewDelegate.h"
#include "guess/screens/KXPollDetailVCExtation.h"

#include "core/BaseViewController.h"

#include "ui/scroll/ScrollViewDelegate.h"

#include "foundation/Error.h"
#include "foundation/NotificationCenter.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class BetInfoV2;
class BetInfoV2DataOptions;
class BetRecordNew;
class CompetitionsMatchDetail;
class CompetitionsMatchDetailDataTeams;
class KXPoll;
class PollHead;

namespace ui {
class Button;
class ImageView;
class Label;
class ScrollView;
class TextField;
}

// The older betting screen of one guess on one match: the guess header over
// either the betting panel (stake buttons, all in, the balance, more
// currency) or the result view of a bet. Opened for a match and a side from
// the header's bet buttons, or for one of the user's bet records from the
// record list.
//
// A bet whose reply was lost or unreadable may stand: it goes out once more
// at once in its kept envelope (the server answers an envelope it has seen
// with its first reply), and only a second loss shows the failed view. The
// replies of this screen's requests hold it weakly: one that comes after
// the screen went touches nothing (a bet it made stands on the server).
class KXPollDetailVC : public BaseViewController, public KXPollDetailResultViewDelegate,
                       public KXPollDetailResultViewTouching, public KXPollDetailVCGameData,
                       public ui::ScrollViewDelegate {
    Q_OBJECT

public:
    using Result = std::function<void(const std::shared_ptr<BetInfoV2> &reply)>;

    KXPollDetailVC();
    // For one of the user's bet records: loading at once.
    explicit KXPollDetailVC(const QString &pollID);
    ~KXPollDetailVC() override;

    // Asks for the match's guess, then pushes a screen for the side from
    // `controller` unless betting has closed; `result` gets every reply.
    static void showFromController(ui::ViewController *controller, const QString &matchID,
                                   std::shared_ptr<CompetitionsMatchDetail> gameData, int chooseIndex,
                                   Result result);

    const std::shared_ptr<BetInfoV2> &betInfodata() const { return m_betInfodata; }
    void setBetInfodata(std::shared_ptr<BetInfoV2> betInfodata);
    const std::shared_ptr<CompetitionsMatchDetail> &gameData() const { return m_gameData; }
    void setGameData(std::shared_ptr<CompetitionsMatchDetail> gameData);
    int choosedIndex() const { return m_choosedIndex; }
    void setChoosedIndex(int index);
    bool canGotoGame() const { return m_canGotoGame; }
    void setCanGotoGame(bool can);
    const QString &pollID() const { return m_pollID; }
    const std::shared_ptr<BetRecordNew> &betRecordnewData() const { return m_betRecordnewData; }
    const std::shared_ptr<KXPoll> &data() const { return m_data; }
    const QString &moneyNumber() const { return m_moneyNumber; }
    const QString &moneytype() const { return m_moneytype; }
    int betHandle() const { return m_betHandle; }
    // Worked out on first read.
    std::shared_ptr<BetInfoV2DataOptions> polledTeam();
    std::shared_ptr<CompetitionsMatchDetailDataTeams> polledMatch();

    // The record entry's load, again.
    void getPollData();
    // Ours: the match of the loaded record (its related_id) into
    // setGameData, so the content shows; a failed load is the no-data state.
    void getGameDatawithType(int type) override;
    void changeToNoDataStates();
    // The result view of the type (0 failed, 1 placed, 2 won, 3 lost, 5 no
    // profit) over the guess of the last bet (kind 1) or of the record (0).
    void changeStateToResutl(unsigned type, int dataType);
    void changeStateToPolling();

    void onDone();
    void onNotEnough();
    void onGotoGame();
    void chooseCoinToPoll(ui::Button *sender);
    void hidenKeyboard();
    bool textFieldShouldReturn();
    void onPollDetailViewTouchAction(unsigned action) override;
    // A drag of the content puts the keyboard away.
    void scrollViewWillBeginDragging(ui::ScrollView &scrollView) override;
    void goRank4Bet();
    void goRank4Profit();

    ui::ScrollView *scrollView() const { return m_scrollView; }
    ui::View *contentBG() const { return m_contentBG; }
    PollHead *headView() const { return m_headView; }
    ui::View *headSeparatorView() const { return m_headSeparatorView; }
    ui::Label *conentLbl() const { return m_conentLbl; }
    ui::Button *gotoGameBTN() const { return m_gotoGameBTN; }
    ui::ImageView *teamImg() const { return m_teamImg; }
    ui::Label *temaLbl() const { return m_temaLbl; }
    ui::Label *polledLbl() const { return m_polledLbl; }
    ui::View *pollingBG() const { return m_pollingBG; }
    ui::Label *allCoinLbl() const { return m_allCoinLbl; }
    ui::TextField *pollField() const { return m_pollField; }
    ui::View *coinBGView() const { return m_coinBGView; }
    ui::Button *notEnoughBTN() const { return m_notEnoughBTN; }
    ui::Button *doneBTN() const { return m_doneBTN; }
    ui::Label *taxLbl() const { return m_taxLbl; }
    KXPollDetailResultView *resultView() const { return m_resultView; }

    static inline const QString AllIn = QStringLiteral("全押");

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void buildViews();
    void styleViews();
    void addPollDataToView();
    void addGameDataToView();
    void addTitleView();
    void creatPollCoinsBTN();
    void creatPollOneCoinBTNAtIndex(int index, const QString &title);
    void postBet(const QString &amount, bool replayOnLoss);
    void betFailed(const fnd::Error &error);
    void share(const QString &title, const QString &content);
    void keyboardChangeFrame(const fnd::Notification &notification);
    void layOutContent();
    void pop();
    void initAndDealloc(bool on);
    void pushNamed(const QString &className, const QVariantMap &properties = {});

    std::shared_ptr<BetInfoV2DataOptions> m_polledTeam;
    std::shared_ptr<CompetitionsMatchDetailDataTeams> m_polledMatch;
    QString m_pollID;
    std::shared_ptr<BetInfoV2> m_betInfodata;
    std::shared_ptr<BetRecordNew> m_betRecordnewData;
    std::shared_ptr<KXPoll> m_data;
    std::shared_ptr<CompetitionsMatchDetail> m_gameData;
    int m_choosedIndex = 0;
    bool m_canGotoGame = false;
    int m_betHandle = -1;
    QString m_moneyNumber;
    QString m_moneytype;
    // Where the scroll view ends: the view's bottom, or the keyboard's top.
    double m_keyboardTop = -1;

    ui::ScrollView *m_scrollView = nullptr;
    ui::View *m_contentBG = nullptr;
    PollHead *m_headView = nullptr;
    ui::View *m_headLineView = nullptr;
    ui::View *m_headSeparatorView = nullptr;
    QList<ui::View *> m_lines;
    QList<ui::Label *> m_propertyLbls;
    ui::Label *m_conentLbl = nullptr;
    ui::Button *m_gotoGameBTN = nullptr;
    ui::ImageView *m_teamImg = nullptr;
    ui::Label *m_temaLbl = nullptr;
    ui::Label *m_polledLbl = nullptr;
    ui::View *m_pollingBG = nullptr;
    ui::Label *m_allCoinLbl = nullptr;
    ui::TextField *m_pollField = nullptr;
    ui::View *m_coinBGView = nullptr;
    ui::Button *m_notEnoughBTN = nullptr;
    ui::Button *m_doneBTN = nullptr;
    ui::Label *m_taxLbl = nullptr;
    QPointer<KXPollDetailResultView> m_resultView;
};

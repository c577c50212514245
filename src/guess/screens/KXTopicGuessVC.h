#pragma once

#include "core/BaseViewController.h"

#include <QString>

#include <memory>

class BaseLabel;
class BetRecordsDataBet_option;
class GuessDetail;

namespace ui {
class Button;
class ImageView;
class Label;
class ScrollView;
class View;
}

// The outcome of one of the user's bets on a topic guess (a guess on a news
// item): the user, a headline and picture for the bet's state, the amount
// won or lost and five lines on the bet, with links to the guess's ranking
// and to its news item. Made by its name, "KXTopicGuessVC"; the opener sets
// recordId and model before pushing it.
class KXTopicGuessVC : public BaseViewController {
    Q_OBJECT
    Q_PROPERTY(QString recordId READ recordId WRITE setRecordId)

public:
    KXTopicGuessVC();
    ~KXTopicGuessVC() override;

    static bool registerByName();

    const QString &recordId() const { return m_recordId; }
    void setRecordId(const QString &recordId) { m_recordId = recordId; }
    // The option bet on, as the my-guesses list has it.
    const std::shared_ptr<BetRecordsDataBet_option> &model() const { return m_model; }
    void setModel(std::shared_ptr<BetRecordsDataBet_option> model) { m_model = std::move(model); }
    const std::shared_ptr<GuessDetail> &guessDetail() const { return m_guessDetail; }
    int getDataHandel() const { return m_getDataHandel; }

    // Loads the guess with the user's bet; nothing while a load runs.
    void getData();
    // Fills the screen from the loaded guess and the option bet on.
    void changeResultState();
    void hideWinLoseViews(bool hidden);
    void hideEqualViews(bool hidden);
    void changeBetViewStyle();
    void changeBetLabelStyle(ui::Label *label);
    void goBetRank(ui::Button *sender);
    void goGuessVC(ui::Button *sender);

    ui::ScrollView *bgScroll() const { return m_bgScroll; }
    ui::ImageView *bg() const { return m_bg; }
    ui::Button *headButton() const { return m_headButton; }
    BaseLabel *userNameLbl() const { return m_userNameLbl; }
    ui::ImageView *guessResImageView() const { return m_guessResImageView; }
    BaseLabel *guessResLabel() const { return m_guessResLabel; }
    ui::ImageView *guessResNumBg() const { return m_guessResNumBg; }
    BaseLabel *guessResNum() const { return m_guessResNum; }
    BaseLabel *guessResNumTitle() const { return m_guessResNumTitle; }
    ui::ImageView *equalImageView() const { return m_equalImageView; }
    ui::Label *equalLabel() const { return m_equalLabel; }
    ui::View *betView() const { return m_betView; }
    BaseLabel *betTeam() const { return m_betTeam; }
    BaseLabel *rewardRes() const { return m_rewardRes; }
    BaseLabel *betCode() const { return m_betCode; }
    BaseLabel *betRat() const { return m_betRat; }
    BaseLabel *betTime() const { return m_betTime; }
    ui::Button *goBetRankBtn() const { return m_goBetRankBtn; }
    ui::ImageView *betArrow() const { return m_betArrow; }
    ui::Button *detailButton() const { return m_detailButton; }
    ui::ImageView *arrow() const { return m_arrow; }

    static inline const QString AnalyticsEvent = QStringLiteral("topic_Guess");
    static inline const QString AnalyticsLabel = QStringLiteral("bet_Result");
    // The caption each bet line starts with, coloured apart from its value.
    static constexpr int CaptionLength = 5;
    static constexpr double BetLineFont = 15;

protected:
    void viewDidLoad() override;

private:
    void buildViews();
    void showState(qint64 resultStatus, qint64 resultScore);
    BaseLabel *addLabel(ui::View *parent, const ui::Rect &frame, double fontSize, const QString &colorKey);

    QString m_recordId;
    std::shared_ptr<BetRecordsDataBet_option> m_model;
    std::shared_ptr<GuessDetail> m_guessDetail;
    int m_getDataHandel = -1;

    ui::ScrollView *m_bgScroll = nullptr;
    ui::ImageView *m_bg = nullptr;
    ui::Button *m_headButton = nullptr;
    BaseLabel *m_userNameLbl = nullptr;
    ui::ImageView *m_guessResImageView = nullptr;
    BaseLabel *m_guessResLabel = nullptr;
    ui::ImageView *m_guessResNumBg = nullptr;
    BaseLabel *m_guessResNum = nullptr;
    BaseLabel *m_guessResNumTitle = nullptr;
    ui::ImageView *m_equalImageView = nullptr;
    ui::Label *m_equalLabel = nullptr;
    ui::View *m_betView = nullptr;
    BaseLabel *m_betTeam = nullptr;
    BaseLabel *m_rewardRes = nullptr;
    BaseLabel *m_betCode = nullptr;
    BaseLabel *m_betRat = nullptr;
    BaseLabel *m_betTime = nullptr;
    ui::Button *m_goBetRankBtn = nullptr;
    ui::ImageView *m_betArrow = nullptr;
    ui::Button *m_detailButton = nullptr;
    ui::ImageView *m_arrow = nullptr;
};

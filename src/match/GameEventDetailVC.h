#pragma once

#include "core/BaseViewController.h"
#include "match/model/CompetitionsMatchDetailData.h"

#include "ui/controls/Button.h"
#include "ui/text/Label.h"

#include <QPointer>
#include <QString>
#include <QVariant>

#include <memory>

class BetInfoV2Data;
class GameScheduleListDataListMatch;

// A match's detail page; the caller pushes it. Screens outside the match
// pages make it by its class name, "GameEventDetailVC", and hand the match
// over under the key "matchID" (setValueForKey, or the meta-object property
// of that name). It loads the match and its guess, titles itself with the
// two teams and, before the match, offers the reminder in the player area.
class GameEventDetailVC : public BaseViewController {
    Q_OBJECT
    Q_PROPERTY(QString matchID READ matchID WRITE setMatchID)

public:
    GameEventDetailVC();
    ~GameEventDetailVC() override;

    const QString &matchID() const { return m_matchID; }
    void setMatchID(const QString &matchID) { m_matchID = matchID; }
    // The schedule row an opener may hand over; the page does not read it.
    const std::shared_ptr<GameScheduleListDataListMatch> &model() const { return m_model; }
    void setModel(std::shared_ptr<GameScheduleListDataListMatch> model) { m_model = std::move(model); }

    // Sets the property the key names, the value read as a record reads a
    // text (a number as its decimal text, null as ""). False, and nothing
    // set, for a key the screen has no property for.
    bool setValueForKey(const QString &key, const QVariant &value);

    void loadMatch();
    void loadGuess();
    void cancelLoading();
    void refreashAction();
    void reloadTitleView();
    void setTitleByTeam1(const QString &team1, const QString &team2);
    void reloadHeaserPlayerView();
    // The reminder control's action: sets or cancels the match's reminder.
    void insertsFunc(ui::Button *sender);

    const std::shared_ptr<CompetitionsMatchDetailData> &matchDetail() const { return m_matchDetail; }
    const std::shared_ptr<BetInfoV2Data> &guessDetail() const { return m_guessDetail; }
    int matchHandle() const { return m_matchHandle; }
    bool guessRunning() const { return m_guessRunning; }
    ui::View *playerContentView() const { return m_playerContentView; }
    ui::View *contentTitleView() const { return m_contentTitleView; }
    ui::Label *contentTitleLabel() const { return m_contentTitleLabel; }
    ui::View *contentAlertView() const { return m_contentAlertView; }
    ui::Label *contentAlertLabel() const { return m_contentAlertLabel; }
    ui::Button *contentAlertIcon() const { return m_contentAlertIcon; }
    ui::Button *contentAlertButton() const { return m_contentAlertButton; }
    ui::Label *titleLabel() const { return m_titleLabel; }

    // Registers the class under its name; harmless to repeat.
    static bool registerByName();

    static inline const QString Title = QStringLiteral("赛事详情");
    static inline const QString CanRemindText = QStringLiteral("比赛还没开始，你可以设置比赛提醒");

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void buildPlayerArea();
    void configColor();
    void showReminderState();
    // The one id a reminder is kept under: the record's, else the screen's.
    QString reminderID() const;

    QString m_matchID;
    std::shared_ptr<GameScheduleListDataListMatch> m_model;
    std::shared_ptr<CompetitionsMatchDetailData> m_matchDetail;
    std::shared_ptr<BetInfoV2Data> m_guessDetail;
    int m_matchHandle = -1;
    bool m_guessRunning = false;
    QPointer<ui::View> m_playerContentView;
    QPointer<ui::View> m_contentTitleView;
    QPointer<ui::Label> m_contentTitleLabel;
    QPointer<ui::View> m_contentAlertView;
    QPointer<ui::Label> m_contentAlertLabel;
    QPointer<ui::Button> m_contentAlertIcon;
    QPointer<ui::Button> m_contentAlertButton;
    QPointer<ui::Label> m_titleLabel;
};

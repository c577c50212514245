#pragma once

#include "core/BaseTableViewCell.h"
#include "match/model/GameScheduleListDataListMatch.h"

#include <QPointer>

#include <memory>

#include "core/BaseLabel.h"
#include "core/LineView.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"

// One match of the schedule: the competition's title strip, the two teams
// and, by the match's state, its start time with the reminder button or the
// score with a state badge; the comment count. The list sets both flags
// before it hands the record over.
class GameEventMachCell2 : public BaseTableViewCell {
    Q_OBJECT

public:
    explicit GameEventMachCell2(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                                const QString &reuseIdentifier = QString());
    ~GameEventMachCell2() override;

    // A GameScheduleListDataListMatch configures the whole cell; other
    // records are kept and change nothing.
    void setData(std::any record) override;
    const std::shared_ptr<GameScheduleListDataListMatch> &match() const { return m_match; }

    bool hidelTitleView() const { return m_hidelTitleView; }
    void setHidelTitleView(bool hide) { m_hidelTitleView = hide; }
    bool hideTopSepLine() const { return m_hideTopSepLine; }
    void setHideTopSepLine(bool hide) { m_hideTopSepLine = hide; }

    // The reminder button's action: sets or cancels the match's reminder.
    void onAlert(ui::Button *button);
    void setInterestingStatus();
    void disEnableAlertBtn();
    // The older reminder list under "GameEventRemindMatch" ("&"-separated ids).
    static void saveRemindMatchID(const QString &matchID);
    static bool checkMacthIsRemind(const QString &matchID);

    ui::View *titleView() const { return m_titleView; }
    BaseLabel *matchDetail() const { return m_matchDetail; }
    ui::View *bodyView() const { return m_bodyView; }
    LineView *topSepLine() const { return m_topSepLine; }
    ui::View *bottomLine() const { return m_bottomLine; }
    ui::ImageView *team1Head() const { return m_team1Head; }
    ui::ImageView *team2Head() const { return m_team2Head; }
    BaseLabel *team1Name() const { return m_team1Name; }
    BaseLabel *team2Name() const { return m_team2Name; }
    ui::ImageView *team1Scrol() const { return m_team1Scrol; }
    ui::ImageView *team2Scrol() const { return m_team2Scrol; }
    ui::ImageView *tempImage() const { return m_tempImage; }
    BaseLabel *matchHintLbl() const { return m_matchHintLbl; }
    ui::Button *endBtn() const { return m_endBtn; }
    ui::Button *alertBtn() const { return m_alertBtn; }
    ui::Button *commentBtn() const { return m_commentBtn; }

    static inline const QString RemindListKey = QStringLiteral("GameEventRemindMatch");
    static inline const QString RunningText = QStringLiteral("进行中");
    static inline const QString FinishedText = QStringLiteral("已结束");
    static constexpr double TitleHeight = 30;
    static constexpr double BodyHeight = 113;
    static constexpr double TitleGap = 8;

protected:
    void awakeFromNib() override;
    void viewSwitchTheme() override;

private:
    void buildBody();
    void showState();
    void colourHint();
    void showLogo(int side, ui::ImageView *head, const QString &address);

    // The logo address each side was last given, and whether it is on screen.
    struct Logo {
        QString address;
        bool settled = false;
        quint64 request = 0;
    };

    std::shared_ptr<GameScheduleListDataListMatch> m_match;
    Logo m_logos[2];
    bool m_hidelTitleView = false;
    bool m_hideTopSepLine = false;
    QPointer<ui::View> m_titleView;
    QPointer<BaseLabel> m_matchDetail;
    QPointer<ui::View> m_bodyView;
    QPointer<LineView> m_topSepLine;
    QPointer<ui::View> m_bottomLine;
    QPointer<ui::ImageView> m_team1Head;
    QPointer<ui::ImageView> m_team2Head;
    QPointer<BaseLabel> m_team1Name;
    QPointer<BaseLabel> m_team2Name;
    QPointer<ui::ImageView> m_team1Scrol;
    QPointer<ui::ImageView> m_team2Scrol;
    QPointer<ui::ImageView> m_tempImage;
    QPointer<BaseLabel> m_matchHintLbl;
    QPointer<ui::Button> m_endBtn;
    QPointer<ui::Button> m_alertBtn;
    QPointer<ui::Button> m_commentBtn;
};

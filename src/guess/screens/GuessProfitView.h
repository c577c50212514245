#pragma once

#include "guess/screens/GuessProfitViewDelegate.h"

#include "ui/View.h"

#include <QColor>
#include <QString>

#include <memory>

class BetMapModel;
class GuessProfitMapView;

namespace ui {
class Button;
class Label;
}

// The card at the top of the my-guesses screen: the rank, profit and reward
// of the present profit period, the period's dates, the reward-tier map,
// and three taps (the profit board, the rules, the past rewards) handed to
// the delegate. Its height follows its width: 56 + 45 + width / 2.21. The
// colour keys are resolved once, when the sections are built.
class GuessProfitView : public ui::View {
    Q_OBJECT

public:
    static constexpr double TopHeight = 56;
    static constexpr double MiddleHeight = 45;
    static constexpr double MapRatio = 2.21;

    explicit GuessProfitView(const ui::Rect &frame = ui::Rect());
    ~GuessProfitView() override;

    static double heightForWidth(double width) { return TopHeight + MiddleHeight + width / MapRatio; }

    const std::shared_ptr<BetMapModel> &betMapModel() const { return m_betMapModel; }
    void setBetMapModel(std::shared_ptr<BetMapModel> model);
    GuessProfitViewDelegate *delegate() const { return m_delegate; }
    // Not owned; clear it before the delegate goes.
    void setDelegate(GuessProfitViewDelegate *delegate) { m_delegate = delegate; }

    GuessProfitMapView *mapView() const { return m_mapView; }
    void setMapView(GuessProfitMapView *mapView) { m_mapView = mapView; }
    ui::View *topView();
    void setTopView(ui::View *view) { m_topView = view; }
    ui::View *middleView();
    void setMiddleView(ui::View *view) { m_middleView = view; }
    ui::Label *rankNumLabel() const { return m_rankNumLabel; }
    void setRankNumLabel(ui::Label *label) { m_rankNumLabel = label; }
    ui::Label *profitNumLabel() const { return m_profitNumLabel; }
    void setProfitNumLabel(ui::Label *label) { m_profitNumLabel = label; }
    ui::Label *rewardNumLabel() const { return m_rewardNumLabel; }
    void setRewardNumLabel(ui::Label *label) { m_rewardNumLabel = label; }
    ui::Label *centerTimeLabel() const { return m_centerTimeLabel; }
    void setCenterTimeLabel(ui::Label *label) { m_centerTimeLabel = label; }

    void betBangBtnTouched();
    void introLabelTouched();
    void forthLabelTouched();

    // An invalid colour is white.
    static ui::Label *labelWithTitle(const QString &title, int fontSize, const QColor &color);
    static ui::Label *labelWithTitle(const QString &title, const QString &subTitle);

    ui::Size sizeThatFits(const ui::Size &size) const override;
    void layoutSubviews() override;

protected:
    void drawRect(QPainter &painter, const ui::Rect &rect) override;

private:
    void initSetup();
    void layoutTopView();
    void layoutMiddleView();

    std::shared_ptr<BetMapModel> m_betMapModel;
    GuessProfitViewDelegate *m_delegate = nullptr;
    GuessProfitMapView *m_mapView = nullptr;
    ui::View *m_topView = nullptr;
    ui::View *m_middleView = nullptr;
    ui::Label *m_rankNumLabel = nullptr;
    ui::Label *m_profitNumLabel = nullptr;
    ui::Label *m_rewardNumLabel = nullptr;
    ui::Label *m_centerTimeLabel = nullptr;
    // What the sections hold, placed by layout.
    ui::Label *m_titles[3] = {};
    ui::Button *m_betBangButton = nullptr;
    ui::View *m_block = nullptr;
    ui::Label *m_blockTitle = nullptr;
    ui::Label *m_introLabel = nullptr;
    ui::View *m_introIcon = nullptr;
    ui::Label *m_forthLabel = nullptr;
    ui::View *m_forthArrow = nullptr;
};

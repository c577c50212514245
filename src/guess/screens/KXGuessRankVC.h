#pragma once

#include "guess/screens/KXGuessRank4ProfitVC.h"
#include "guess/screens/KXGuessRank4WinVC.h"

#include "core/BaseViewController.h"

#include "ui/controls/Button.h"
#include "ui/scroll/ScrollView.h"
#include "ui/scroll/ScrollViewDelegate.h"

#include <QPointer>
#include <QString>


// "竞猜总排行(TOP100)": the overall profit board and the win-streak board
// as two pages of a sideways scroll view under two tabs; the tab selected
// follows the scroll position. Made by its name, "KXGuessRankVC".
class KXGuessRankVC : public BaseViewController, public ui::ScrollViewDelegate {
    Q_OBJECT

public:
    KXGuessRankVC();
    ~KXGuessRankVC() override;

    ui::ScrollView *scrollView() const { return m_scrollView; }
    ui::Button *rankButton1() const { return m_rankButton1; }
    ui::Button *rankButton2() const { return m_rankButton2; }
    KXGuessRank4ProfitVC *profitPage() const { return m_profitPage; }
    KXGuessRank4WinVC *winPage() const { return m_winPage; }

    // The tabs' targets: the page shown at once, its tab selected.
    void profitAction(ui::Button *sender);
    void winAction(ui::Button *sender);
    void configColor();
    void scrollViewDidScroll(ui::ScrollView &scrollView) override;

    static bool registerByName();

    static inline const QString Title = QStringLiteral("竞猜总排行(TOP100)");
    static inline const QString AnalyticsEvent = QStringLiteral("my_Guess");
    static inline const QString AnalyticsLabel = QStringLiteral("total_rank");
    static constexpr double TabHeight = 36;
    static constexpr double TabWidth = 120;
    static constexpr double TabTop = 10;

protected:
    void viewDidLoad() override;

private:
    void showPage(int page);
    void selectTab(int page);

    QPointer<ui::ScrollView> m_scrollView;
    QPointer<ui::Button> m_rankButton1;
    QPointer<ui::Button> m_rankButton2;
    QPointer<KXGuessRank4ProfitVC> m_profitPage;
    QPointer<KXGuessRank4WinVC> m_winPage;
};

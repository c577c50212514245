#pragma once

#include "guide/KXStrategyBaseVC.h"
#include "guide/model/KXGuideData.h"

#include "foundation/NotificationCenter.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class MoreCell;
class StrategyStatusData;
class VZAdList;
class VZAdListDataData;
class YJBannerView;

namespace ui {
class ScrollView;
}

// The guide tab: the data pack's guide entries as a grid of three columns
// under the "gonglue_top" banner. An entry opens a template screen, a native
// screen or a web page by its flag; the server's marks sit on the entries,
// and the versioned ones stay hidden after a tap until their version grows
// (the state is kept per entry id in the user defaults). The remote
// configuration hides entries by name (f_confi_game_name) and sends web
// entries elsewhere (f_confi_game_url). Made by class name as a tab of the
// main tab bar; it lives as long as the tab bar. Main thread only, except
// that a new data pack may be announced from any thread.
class VZStrategyRootVC : public KXStrategyBaseVC {
    Q_OBJECT

public:
    using Entry = std::shared_ptr<KXGuideData>;

    // The first template of the store becomes viewData.
    VZStrategyRootVC();
    ~VZStrategyRootVC() override;

    // Registers the class under its name; harmless to repeat.
    static bool registerByName();

    // Builds the grid from the entry file and asks for the marks.
    void initMoreCell();
    void getLatestOrHotStatus();
    void cellClicked(MoreCell *cell);
    void recordCellIsClicked(MoreCell *cell);
    void umengMaiDianWithData(const Entry &entry);
    void tabControllerClicked() override;
    void viewSwitchTheme() override;

    // The notices, on the main thread: a new data pack (the template store
    // was dropped on the notice's own thread) and a new remote configuration.
    void recieveLocalData();
    void recieveUcmUpdate();

    YJBannerView *bannerView() const;
    ui::ScrollView *moreView() const;
    // The cells of the current grid, in grid order.
    QList<MoreCell *> allCells() const;

    static inline const QString ClassName = QStringLiteral("VZStrategyRootVC");
    static inline const QString BannerPosition = QStringLiteral("gonglue_top");
    static inline const QString BannerWebTitle = QStringLiteral("精彩活动");
    static constexpr double BannerShare = 0.392;
    static constexpr double CellHeightShare = 121.0 / 667;
    static constexpr double ShortScreenHeight = 480;
    static constexpr double ShortScreenCellHeight = 103.04047976011994;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void rebuildGrid();
    QList<Entry> shownEntries();
    void prefetchGridIcons(const QList<Entry> &entries);
    void addGridCells(const QList<Entry> &entries, double width, double height);
    void addGridLines(int rows, double width, double height);
    static void applyMark(MoreCell *cell, const StrategyStatusData &status);

    std::unique_ptr<ui::ViewController> makeEntryScreen(const Entry &entry);
    std::unique_ptr<ui::ViewController> makeTemplateScreen(const Entry &entry);
    std::unique_ptr<ui::ViewController> makeNativeScreen(const Entry &entry);
    std::unique_ptr<ui::ViewController> makeWebScreen(const Entry &entry);
    void showEntryScreen(std::unique_ptr<ui::ViewController> screen, const Entry &entry);

    void requestBanner();
    void showBanner(const std::shared_ptr<VZAdList> &list);
    void hideBanner();
    void openBannerItem(const std::shared_ptr<VZAdListDataData> &item);

    std::optional<QString> m_lastGameName;
    QPointer<YJBannerView> m_bannerView;
    QPointer<ui::ScrollView> m_moreView;
    QList<QPointer<MoreCell>> m_allCells;
    fnd::NotificationCenter::Token m_localDataObserver;
    fnd::NotificationCenter::Token m_ucmObserver;
};

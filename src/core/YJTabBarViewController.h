#pragma once

#include "core/MyTableBarDelegate.h"
#include "core/YJTableView.h"
#include "ui/controllers/TabBarController.h"

#include <QPointer>

#include <any>
#include <memory>

class YJTabBarViewData;

// The main screen: a tab bar controller that shows its own 54-point bar
// (YJTableView) in place of the system one, and sits at the root of the
// navigation controller, so one navigation bar serves every tab: at each
// tab change it takes the new tab screen's title, title view and bar
// button items (kxyjtabbar) into its own navigation item. The bar slides
// away and back on "tableBarAnimation" requests, and each tab has a red
// unread point.
class YJTabBarViewController : public ui::TabBarController, public MyTableBarDelegate {
    Q_OBJECT

public:
    // A tab screen that takes what setCustomData hands on.
    class CustomDataReceiver {
    public:
        virtual ~CustomDataReceiver() = default;
        virtual void setData(const std::any &data) = 0;
    };

    YJTabBarViewController();
    ~YJTabBarViewController() override;

    // Read once, when the bar is built (at the first appearance).
    std::shared_ptr<YJTabBarViewData> tabBarDatas() const { return m_tabBarDatas; }
    void setTabBarDatas(std::shared_ptr<YJTabBarViewData> data) { m_tabBarDatas = std::move(data); }
    YJTableView *tableBar() const { return m_tableBar; }

    // Selects from code the way a tap does (the bar ignores an index past its buttons).
    void setSelectedIndex(size_t index) override;
    // Shows or hides the red point of a tab; an index without a tab does nothing.
    void setRedPointTab(int index, bool show);
    // Kept, and handed to every tab screen that takes it, in tab order.
    void setCustomData(std::any data);
    const std::any &customData() const { return m_customData; }
    // The bar's height, 0 before it is built.
    double getTableBarHeight() const;

    void dgTabelBarChangedSelect(ui::ViewController *viewController) override;

    bool shouldAutorotate() const override { return false; }
    ui::StatusBarStyle preferredStatusBarStyle() const override { return ui::StatusBarStyle::LightContent; }

    static inline const QString TableBarAnimationNotification = QStringLiteral("tableBarAnimation");
    static inline const QString VelocityYKey = QStringLiteral("velocityY");
    static inline const QString ContentOffsetYKey = QStringLiteral("ContentOffsetY");
    static constexpr double SlideDuration = 0.2;
    static constexpr double DockDuration = 0.1;
    static constexpr double TopStripHeight = 2;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    void initMyTableBar();
    void resetViewControllerHeight();
    void copyNavigationItems(ui::ViewController *screen);
    void viewStateChange(const QVariantMap &request);
    double dockedY() const;

    QPointer<YJTableView> m_tableBar;
    std::any m_customData;
    std::shared_ptr<YJTabBarViewData> m_tabBarDatas;
};

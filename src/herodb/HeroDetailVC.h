#pragma once

#include "core/BaseViewController.h"
#include "herodb/model/HeroInfoData.h"

#include "ui/Geometry.h"
#include "ui/controllers/PageViewControllerDataSource.h"
#include "ui/controllers/PageViewControllerDelegate.h"
#include "ui/controls/Image.h"
#include "ui/scroll/ScrollViewDelegate.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class PropertyView;
class SegmentView;

namespace ui {
class Button;
class ImageView;
class Label;
class PageViewController;
class View;
}

// A page that plays video and is asked to stop before the detail screen
// changes page (registered in containerVideoControllers).
class HeroDetailPlayerPausing {
public:
    virtual ~HeroDetailPlayerPausing() = default;
    virtual void pausePlayer() = 0;
};

// One hero's page: its header (picture, names, types, price, four property
// bars, favourite, story and skin buttons), then a segment bar over four
// pages: skills, equipment, properties and tips, strategy and video. Opened
// from the hero grid, the favourites, the discount page and a counter hero's
// button with the hero to show (setData before it is pushed).
//
// The favourite state is the favourite button's selected state. The screen
// keeps one add/delete request at a time and ignores favourite taps while it
// runs, so two quick taps cannot both succeed and leave the button showing
// the opposite of what the server holds.
class HeroDetailVC : public BaseViewController,
                     public ui::PageViewControllerDataSource,
                     public ui::PageViewControllerDelegate,
                     public ui::ScrollViewDelegate {
    Q_OBJECT

public:
    HeroDetailVC();
    ~HeroDetailVC() override;

    // The hero the screen shows; set before it is pushed. Builds the price
    // lists at once; the views are built from the record present when the
    // view loads.
    void setData(std::shared_ptr<HeroInfoData> data);
    const std::shared_ptr<HeroInfoData> &data() const { return m_data; }

    // Registers the class under its name; harmless to repeat.
    static bool registerByName();

    // One price image name and value per price of the hero that is not "0".
    const QStringList &images() const { return m_images; }
    const QStringList &priceValues() const { return m_priceValues; }

    // --- Header outlets -------------------------------------------------------------
    ui::View *headerView() const { return m_headerView; }
    ui::View *bg() const { return m_bg; }
    ui::ImageView *bgImageView() const { return m_bgImageView; }
    ui::Label *nameLabel() const { return m_nameLabel; }
    ui::Label *nickNameLabel() const { return m_nickNameLabel; }
    ui::Label *heroTypeLabel() const { return m_heroTypeLabel; }
    ui::Label *price_textLabel() const { return m_priceTextLabel; }
    ui::Button *savebtn() const { return m_savebtn; }
    ui::Button *storyButton() const { return m_storyButton; }
    ui::Button *skinButton() const { return m_skinButton; }
    ui::View *backgroundContainer() const { return m_backgroundContainer; }
    ui::View *propertyBgView() const { return m_propertyBgView; }
    const QList<ui::ImageView *> &priceImageViews() const { return m_priceImageViews; }
    const QList<ui::Label *> &priceLabels() const { return m_priceLabels; }

    // --- Pages ----------------------------------------------------------------------
    SegmentView *segmentButton() const { return m_segmentButton; }
    // Made on first use.
    ui::PageViewController *pageVC();
    const std::vector<ui::ViewController *> &allControllersInPageVC() const { return m_allControllersInPageVC; }
    void setAllControllersInPageVC(const std::vector<ui::ViewController *> &pages) { m_allControllersInPageVC = pages; }
    // Pages asked to pause before every page change (those that answer it).
    QList<QPointer<ui::ViewController>> &containerVideoControllers() { return m_containerVideoControllers; }
    const QList<PropertyView *> &allPropertyViews() const { return m_allPropertyViews; }
    int selectedIndex() const { return m_selectedIndex; }

    // --- Actions --------------------------------------------------------------------
    // The favourite button: signed out it opens the login screen; signed in
    // it adds or deletes by the button's state, unless a request runs.
    void favoriteHero(ui::Button *sender);
    void favoriteOrDeleteWithBtn(ui::Button *sender);
    // The story button pushes HeroStoryVC, the skin button HeroSkinVC.
    void gotoBackground();
    void gotoSkine();
    // The segment tap: pause, then show page `index` unanimated (reverse
    // when it lies left of the current one).
    void segmentClicked(int index);
    // The add/delete request running, -1 when none.
    int favouriteHandle() const { return m_favouriteHandle; }

    // --- Page controller ------------------------------------------------------------
    ui::ViewController *pageViewControllerBefore(ui::PageViewController &pager, ui::ViewController *page) override;
    ui::ViewController *pageViewControllerAfter(ui::PageViewController &pager, ui::ViewController *page) override;
    void pageViewControllerWillTransitionTo(ui::PageViewController &pager,
                                            const std::vector<ui::ViewController *> &pending) override;
    // For a horizontally paged scroll view that has the screen as delegate:
    // selects the segment under the offset.
    void scrollViewDidScroll(ui::ScrollView &scrollView) override;

    // --- Helpers --------------------------------------------------------------------
    // The value text's leading integer v (0 without one) as the fill inset
    // 85 - v * 8.5 of a property bar.
    static double getConstantByString(const QString &value);
    // A picture of the size in points filled with the colour, at the screen's
    // scale, not opaque.
    static ui::Image createImagePlaceholderWithColor(const QColor &color, const ui::Size &size);
    // The shadow of the header's names and types.
    void setLabelProperty();
    static void setLabelProperty(ui::Label *label);

    // The pause request to every registered page that answers it.
    void pauseVideoPages();

    static inline const QString Title = QStringLiteral("英雄详情");
    static inline const QString GoldImage = QStringLiteral("1金币");
    static inline const QString DiamondImage = QStringLiteral("1钻石");
    static inline const QString CouponImage = QStringLiteral("1点券");
    static inline const QString PlaceholderHex = QStringLiteral("d1d1d1");
    static inline const QString FirstFavouriteKey = QStringLiteral("isFirst");
    static inline const QString AddedText = QStringLiteral("收藏成功");
    static inline const QString FirstAddedText = QStringLiteral("收藏的英雄可以在我的收藏中查询哦~");
    static inline const QString DeletedText = QStringLiteral("已取消收藏");
    static inline const QString ListFailedText = QStringLiteral("获取数据失败");
    static const QStringList &pageTitles(); // "技能详情", "装备选择", "属性/技巧", "攻略/视频"
    static const QStringList &propertyTitles(); // "生存", "攻击", "技能", "难度"
    static constexpr int PriceSlotCount = 3;
    static constexpr double SegmentDesignHeight = 41;
    static constexpr double DesignHeight = 667;
    static constexpr double FullBarInset = 85;
    static constexpr double FavouriteCornerRadius = 4;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void initPriceValuesAndImages();
    void buildHeaderViews();
    void initHeaderViewsProperty();
    void createSubviews();
    void addviewToPropertyBg();
    void setUpPropertyView();
    void addChildrenVCToPageControl();
    void refreshFavouriteState();
    long indexOfPage(ui::ViewController *page) const;
    static double designHeightScale();

    std::shared_ptr<HeroInfoData> m_data;
    QStringList m_images;
    QStringList m_priceValues;

    ui::View *m_headerView = nullptr;
    ui::View *m_bg = nullptr;
    ui::ImageView *m_bgImageView = nullptr;
    ui::Label *m_nameLabel = nullptr;
    ui::Label *m_nickNameLabel = nullptr;
    ui::Label *m_heroTypeLabel = nullptr;
    ui::Label *m_priceTextLabel = nullptr;
    ui::Button *m_savebtn = nullptr;
    ui::Button *m_storyButton = nullptr;
    ui::Button *m_skinButton = nullptr;
    ui::View *m_backgroundContainer = nullptr;
    ui::View *m_propertyBgView = nullptr;
    QList<ui::ImageView *> m_priceImageViews;
    QList<ui::Label *> m_priceLabels;

    SegmentView *m_segmentButton = nullptr;
    QPointer<ui::PageViewController> m_pageVC;
    std::vector<ui::ViewController *> m_allControllersInPageVC;
    QList<QPointer<ui::ViewController>> m_containerVideoControllers;
    QList<PropertyView *> m_allPropertyViews;
    int m_selectedIndex = 0;
    int m_favouriteHandle = -1;
};

#pragma once

#include "core/BaseViewController.h"

#include "ui/scroll/ScrollViewDelegate.h"

#include <QPointer>

class HeroListVC;
class SegmentView;

namespace ui {
class ScrollView;
}

// The hero hub: a segment bar of "限免/折扣", "英雄列表" and "我的收藏" over three
// side-by-side pages (the discount page, every hero with the filter bar, the
// favourites). Pages change only from the bar; the bar follows the pages'
// offset. Made with no data, by its class name "HeroController" for the
// native-view router.
class HeroController : public BaseViewController, public ui::ScrollViewDelegate {
    Q_OBJECT

public:
    HeroController();
    ~HeroController() override;

    // Registers the class under its name; harmless to repeat.
    static bool registerByName();

    SegmentView *segmentView() const;
    // Built on first use: paging, not scrollable by the user, no bounce.
    ui::ScrollView *bgScrollView();
    HeroListVC *myFavoriteHero() const;

    void createSegmentView();
    void addSubviewController();
    // Selects the bar's title of the page nearest the offset.
    void scrollViewDidScroll(ui::ScrollView &scrollView) override;

    static constexpr double SegmentHeight = 41;

protected:
    void viewDidLoad() override;

private:
    void showPage(int index);

    QPointer<SegmentView> m_segmentView;
    QPointer<ui::ScrollView> m_bgScrollView;
    QPointer<HeroListVC> m_myFavoriteHero;
};

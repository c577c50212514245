#pragma once

#include "widgets/TitleSegmentViewDelegate.h"

#include "ui/controllers/PageScrollView.h"
#include "ui/controllers/PageViewController.h"
#include "ui/controllers/ViewController.h"

#include <QPointer>
#include <QStringList>

#include <vector>

class TitleSegmentView;

// A bar of titles over a swiping pager of child screens, one per title: a tap
// on a title shows its page at once, a swipe to another page selects that
// page's title. Titles and screens pair up to the shorter list.
class KXTitleSegmentVC : public ui::ViewController,
                         public ui::PageViewControllerDataSource,
                         public ui::PageViewControllerDelegate,
                         public TitleSegmentViewDelegate {
    Q_OBJECT

public:
    // Builds the view at once, sized as the view is now.
    KXTitleSegmentVC(const QStringList &titles, const std::vector<ui::ViewController *> &controllers);
    ~KXTitleSegmentVC() override;

    const QStringList &titleArr() const { return m_titleArr; }
    const std::vector<ui::ViewController *> &controllerArr() const { return m_controllerArr; }
    TitleSegmentView *titleView() const { return m_titleView; }
    ui::PageViewController *pageViewController() const { return m_pageViewController; }
    ui::PageScrollView *pageScrollView() const { return m_pageScrollView; }
    qint64 selectedIndex() const { return m_selectedIndex; }

    ui::ViewController *pageViewControllerBefore(ui::PageViewController &, ui::ViewController *) override;
    ui::ViewController *pageViewControllerAfter(ui::PageViewController &, ui::ViewController *) override;
    int presentationCountForPageViewController(ui::PageViewController &) override;
    void pageViewControllerDidFinishAnimating(ui::PageViewController &pager, bool finished,
                                              const std::vector<ui::ViewController *> &previousViewControllers,
                                              bool completed) override;
    void titleSegmentView(TitleSegmentView *bar, const ui::IndexPath &didSelectedIndex) override;

    static constexpr double TitleHeight = 40;

private:
    void initView();
    void setupTitleView();
    void setupPageViewController();

    QStringList m_titleArr;
    std::vector<ui::ViewController *> m_controllerArr;
    TitleSegmentView *m_titleView = nullptr;
    ui::PageViewController *m_pageViewController = nullptr;
    QPointer<ui::PageScrollView> m_pageScrollView;
    qint64 m_selectedIndex = 0;
};

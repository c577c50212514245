#pragma once

#include "video/KXVideoListModelData.h"
#include "video/SubData.h"

#include "core/BaseViewController.h"
#include "core/KXCustomDataReceiver.h"
#include "core/KXModelTableViewController.h"
#include "core/KXModelTableViewControllerDelegate.h"

#include "ui/controls/ImageView.h"
#include "ui/text/OutlineLabel.h"

#include <QPointer>
#include <QString>

#include <memory>

class KXVideoListModel;
class StrechTableHeaderView;

namespace ui {
class NavigationBar;
}

// The page of one video subject: a tall header with the subject's cover
// blurred behind its icon, its name and description, under a clear bar
// that a stand-in bar with the name fades over as the list scrolls; below,
// the subject's posts one to a row, paged. The header is asked for again
// with every first page. Requests are never cancelled: a late reply finds
// the page gone and changes nothing.
class VideoListController : public BaseViewController,
                            public KXCustomDataReceiver,
                            public KXModelTableViewControllerDelegate,
                            public KXTableVCGetData,
                            public KXTableVCDidSelectRow,
                            public KXTableVCScrollViewDidScroll,
                            public KXTableVCScrollDidEndScroll {
    Q_OBJECT

public:
    VideoListController();
    ~VideoListController() override;

    const std::shared_ptr<SubData> &subData() const { return m_subData; }
    void setSubData(std::shared_ptr<SubData> subData) { m_subData = std::move(subData); }
    // Takes a SubData.
    void setCustomData(std::any customData) override;
    const QString &videoTagTitle() const { return m_videoTagTitle; }
    void setVideoTagTitle(const QString &title) { m_videoTagTitle = title; }
    const QString &videoTag() const { return m_videoTag; }
    void setVideoTag(const QString &tag) { m_videoTag = tag; }

    // "0": the header and the first page; any other id: the page after it.
    void obtainDataFromWebWithLastId(const QString &lastId);
    void checkNavigationBarClearForce(bool force);
    void createPlaceNavigationBar();
    static void setOpaqueNavigationBarWithBar(ui::NavigationBar *bar);
    // The stand-in bar's opacity at a vertical offset: 0 above the top and
    // below 0.15, 1 past the header.
    static double placeholderOpacity(double offsetY, double headerHeight, double barHeight);
    // T11's colours on the title: two or more a gradient, one plain.
    static void applyTitleColor(ui::OutlineLabel *label);
    // The back pan's rule for views tagged 1315 (pages drawn under a clear bar).
    static void panBackRule(ui::ViewController *from, ui::ViewController *to);
    // The cover cropped to its middle half and blurred, as the header shows it.
    static ui::Image headerBackground(const ui::Image &cover);

    const QString &nickname() const { return m_nickname; }
    bool isFirstLoad() const { return m_isFirstLoad; }
    bool isLoading() const { return m_isLoading; }
    KXModelTableViewController *list() const { return m_list; }
    ui::View *headerView() const { return m_headerView; }
    ui::ImageView *coverBackground() const { return m_coverBackground; }
    ui::View *albumDetail() const { return m_albumDetail; }
    ui::ImageView *iconView() const { return m_icon; }
    ui::Label *titleLabel() const { return m_titleLabel; }
    ui::Label *descLabel() const { return m_descLabel; }
    ui::ImageView *placeBar() const { return m_placeBar; }
    ui::OutlineLabel *placeTitle() const { return m_placeTitle; }

    void tableVCGetDataWithLastItemPageDesc(KXModelTableViewController &tableVC, const std::any &lastItem,
                                            unsigned page, bool desc) override;
    void tableVCDidSelectRowAtIndexPathCellItem(KXModelTableViewController &tableVC, const ui::IndexPath &indexPath,
                                                ui::TableViewCell *cell, const std::any &item) override;
    void tableVCScrollViewDidScroll(KXModelTableViewController &tableVC) override;
    void tableVCScrollDidEndScroll(KXModelTableViewController &tableVC) override;
    void viewSwitchTheme() override;

    static constexpr int ClearBarPageTag = 1315;
    static inline const QString CoverFallback = QStringLiteral("个人中心背景-加高");

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void buildPage();
    void buildHeader();
    void loadIcon();
    void pullTriggered();
    void requestPosts(const QString &lastId);
    void postsAnswered(const std::shared_ptr<KXVideoListModel> &page, bool firstPage);
    void postsFailed(const QString &message);
    void endPulling();
    QString subjectId() const;

    std::shared_ptr<SubData> m_subData;
    QString m_videoTagTitle;
    QString m_videoTag;
    QString m_nickname;
    bool m_isFirstLoad = false;
    bool m_isLoading = false;
    int m_postsHandl = -1;
    QPointer<KXModelTableViewController> m_list;
    std::unique_ptr<StrechTableHeaderView> m_stretch;
    QPointer<ui::View> m_headerView;
    QPointer<ui::ImageView> m_coverBackground;
    QPointer<ui::View> m_albumDetail;
    QPointer<ui::ImageView> m_icon;
    QPointer<ui::Label> m_titleLabel;
    QPointer<ui::Label> m_descLabel;
    QPointer<ui::ImageView> m_placeBar;
    QPointer<ui::OutlineLabel> m_placeTitle;
};

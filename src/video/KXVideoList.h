#pragma once

#include "video/KXVideoListTableViewVC.h"

#include "core/BaseViewController.h"
#include "widgets/KXScrollSegment.h"
#include "widgets/KXScrollSegmentDelegate.h"

#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/scroll/ScrollView.h"
#include "ui/text/Label.h"

#include <QPointer>
#include <QString>
#include <QVariantList>

#include <vector>


// The video section's home: a strip showing the hot search word (a tap
// opens the search), a bar of the video subjects and one page per subject
// side by side, swiped or chosen on the bar. The subjects and the hot word
// are asked for once, as the view loads; the bar and the pages are built on
// the first subject reply. A key in the navigation bar opens the offline
// videos when the remote configuration allows it.
class KXVideoList : public BaseViewController, public KXScrollSegmentDelegate {
    Q_OBJECT

public:
    KXVideoList();
    ~KXVideoList() override;

    static bool registerByName();
    static inline const QString ClassName = QStringLiteral("KXVideoList");
    static constexpr double HeaderHeight = 88;
    static constexpr double SegmentWidth = 74;
    static constexpr int SegmentButtonTag = 100;

    void scrollSegment();
    void createTable();
    void getVideoHotsSearch();
    void searchButtonCliced();
    void downloadButtonClicked();
    void viewSwitchTheme() override;

    const QVariantList &segmentArray() const { return m_segmentArray; }
    const QString &searchKeyword() const { return m_searchKeyword; }
    KXScrollSegment *segmentBar() const { return m_segment; }
    ui::ScrollView *tableScrollView() const { return m_tableScrollView; }
    ui::View *tableHeaderView() const { return m_tableHeaderView; }
    ui::View *segmentView() const { return m_segmentView; }
    ui::ImageView *searchBarView() const { return m_searchBarView; }
    ui::ImageView *bgImageView() const { return m_bgImageView; }
    ui::Button *searchBarBGButton() const { return m_searchBarBGButton; }
    ui::Button *downloadButton() const { return m_downloadButton; }
    ui::Label *hotWordLabel() const { return m_hotWordLabel; }
    const std::vector<QPointer<KXVideoListTableViewVC>> &pages() const { return m_pages; }

    // The segment bar's questions.
    quint64 numberOfSegmentInKXScrollSegment(KXScrollSegment &bar) override;
    ui::View *scrollSegmentViewAtIndex(KXScrollSegment &bar, quint64 index) override;
    double scrollSegmentWidthAtIndex(KXScrollSegment &bar, quint64 index) override;
    void scrollSegmentDidSelectedIndex(KXScrollSegment &bar, quint64 index) override;
    void scrollSegmentItemViewChangeToStates(KXScrollSegment &bar, ui::View *itemView,
                                             KXScrollSegmentItemState state) override;
    // The page area's swipe came to rest.
    void scrollViewDidEndDecelerating(ui::ScrollView &scrollView) override;

protected:
    void viewDidLoad() override;

private:
    void createNavigationBar();
    void createTableheader();
    void placeSearchStrip();
    void subjectsAnswered(const QVariant &reply);
    void subjectsFailed();

    QVariantList m_segmentArray;
    QString m_searchKeyword;
    bool m_built = false;
    QPointer<KXScrollSegment> m_segment;
    QPointer<ui::ScrollView> m_tableScrollView;
    QPointer<ui::View> m_tableHeaderView;
    QPointer<ui::View> m_segmentView;
    QPointer<ui::ImageView> m_searchBarView;
    QPointer<ui::ImageView> m_bgImageView;
    QPointer<ui::Button> m_searchBarBGButton;
    QPointer<ui::Button> m_downloadButton;
    QPointer<ui::ImageView> m_searchIcon;
    QPointer<ui::Label> m_hotWordLabel;
    std::vector<QPointer<KXVideoListTableViewVC>> m_pages;
};

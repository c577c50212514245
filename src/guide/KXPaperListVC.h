#pragma once

#include "core/BSViewController.h"
#include "widgets/KXRefreshCollectionView.h"
#include "widgets/KXRefreshCollectionViewDelegate.h"

#include "ui/collection/CollectionViewDataSource.h"
#include "ui/collection/CollectionViewFlowLayout.h"

#include <QPointer>
#include <QString>

#include <optional>

// One tag's wallpapers, three a row, paged from the server one request at a
// time ("aroundthegame.getaround", type "1") after the last wallpaper shown.
// A tagged grid loads when it first appears (in a title bar's pager); the
// grid without tag loads at once.
class KXPaperListVC : public BSViewController,
                      public KXRefreshCollectionViewDelegate,
                      public KXRefreshCollectionViewPageSource,
                      public ui::CollectionViewDataSource,
                      public ui::CollectionViewDelegateFlowLayout {
    Q_OBJECT

public:
    // No tag: the grid of the whole subject, 64 points shorter than the screen.
    explicit KXPaperListVC(std::optional<QString> tagId);
    ~KXPaperListVC() override;

    KXRefreshCollectionView *paperCollectionView() const { return m_paperCollectionView; }
    const std::optional<QString> &tagID() const { return m_tagID; }
    bool isRefresh() const { return m_isRefresh; }
    int getDataHandl() const { return m_getDataHandl; }

    void collectionViewPageSizePageIndexSuccessFailure(KXRefreshCollectionView &collectionView, unsigned pageSize,
                                                       unsigned pageIndex, KXRefreshPageSuccess success,
                                                       KXRefreshPageFailure failure) override;
    int numberOfItems(ui::CollectionView &collectionView, int section) override;
    ui::CollectionViewCell *cellForItem(ui::CollectionView &collectionView, const ui::IndexPath &indexPath) override;
    std::optional<ui::Size> sizeForItem(ui::CollectionView &collectionView, ui::CollectionViewFlowLayout &layout,
                                        const ui::IndexPath &indexPath) override;
    std::optional<ui::EdgeInsets> insetForSection(ui::CollectionView &collectionView,
                                                  ui::CollectionViewFlowLayout &layout, int section) override;
    std::optional<double> minimumLineSpacingForSection(ui::CollectionView &collectionView,
                                                       ui::CollectionViewFlowLayout &layout, int section) override;
    std::optional<double> minimumInteritemSpacingForSection(ui::CollectionView &collectionView,
                                                            ui::CollectionViewFlowLayout &layout,
                                                            int section) override;

    // Navigation bar and title bar above a tagged grid; the bar alone above the other.
    static constexpr double TaggedInset = 104;
    static constexpr double UntaggedInset = 64;
    static constexpr double ItemHeight = 211;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    std::optional<QString> m_tagID;
    bool m_isRefresh = false;
    int m_getDataHandl = -1;
    QPointer<KXRefreshCollectionView> m_paperCollectionView;
};

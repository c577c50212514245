#pragma once

#include "inscription/model/HeroDiscountData.h"
#include "inscription/model/HeroFreeInfoData.h"
#include "inscription/model/SkinDiscountData.h"

#include "core/BaseViewController.h"

#include "ui/collection/CollectionViewDataSource.h"
#include "ui/collection/CollectionViewFlowLayout.h"

#include <QList>
#include <QPointer>

#include "ui/collection/CollectionView.h"
#include <QStringList>

#include <functional>
#include <memory>

class HeroInfoData;
namespace ui {
class CollectionView;
class NavigationController;
}

// The page of this period's free heroes and the discounted heroes and skins,
// the hero hub's first page. Made with no data: when its view loads it asks
// for the three lists at once and shows the non-empty ones as up to three
// sections of one grid ("限免英雄", "折扣英雄", "折扣皮肤"), the free one with
// its period. A kind still on its way is not asked again; a failed kind keeps
// its last list; when every kind failed a failure view offers to load again.
//
// The free heroes' cell and the hero detail belong to the hero screens above
// this library: they register them (HeroScreens::registerAll). Without that
// the free heroes show as empty cells and a hero tap opens nothing.
class HeroDiscountInfoVC : public BaseViewController,
                           public ui::CollectionViewDataSource,
                           public ui::CollectionViewDelegateFlowLayout {
    Q_OBJECT

public:
    using Hero = std::shared_ptr<HeroInfoData>;
    struct HeroHooks {
        std::function<ui::CollectionViewCell *()> makeFreeCell;
        std::function<void(ui::CollectionViewCell &, const Hero &, const ui::IndexPath &)> fillFreeCell;
        std::function<void(ui::NavigationController *, const Hero &)> openHero;
    };
    static void setHeroHooks(HeroHooks hooks);

    HeroDiscountInfoVC();
    // Requests still on their way are cancelled.
    ~HeroDiscountInfoVC() override;

    // Loads the kinds not on their way; the failure view's tap too.
    void getDataFromSever();
    // "MM/dd - MM/dd" of the row's period in the device's time zone.
    static QString createTimeWithData(const HeroFreeInfoData &row);
    void numberOfSectionLogic();

    ui::CollectionView *collectionView() const { return m_collectionView; }
    ui::View *tipsView() const { return m_tipsView; }
    const QList<Hero> &allFreeHeros() const { return m_allFreeHeros; }
    const QList<std::shared_ptr<HeroDiscountData>> &allDiscountHeros() const { return m_allDiscountHeros; }
    const QList<std::shared_ptr<SkinDiscountData>> &allDsicountSkin() const { return m_allDsicountSkin; }
    const QString &time() const { return m_time; }
    const QStringList &allTitles() const { return m_allTitles; }
    bool isLoading() const { return m_waiting > 0; }

    int numberOfSections(ui::CollectionView &collectionView) override;
    int numberOfItems(ui::CollectionView &collectionView, int section) override;
    ui::CollectionViewCell *cellForItem(ui::CollectionView &collectionView, const ui::IndexPath &indexPath) override;
    ui::CollectionReusableView *viewForSupplementaryElement(ui::CollectionView &collectionView, const QString &kind,
                                                            const ui::IndexPath &indexPath) override;
    std::optional<ui::Size> sizeForItem(ui::CollectionView &, ui::CollectionViewFlowLayout &,
                                        const ui::IndexPath &indexPath) override;
    std::optional<ui::EdgeInsets> insetForSection(ui::CollectionView &, ui::CollectionViewFlowLayout &,
                                                  int section) override;
    std::optional<double> minimumLineSpacingForSection(ui::CollectionView &, ui::CollectionViewFlowLayout &,
                                                       int section) override;
    std::optional<double> minimumInteritemSpacingForSection(ui::CollectionView &, ui::CollectionViewFlowLayout &,
                                                            int section) override;
    std::optional<ui::Size> referenceSizeForHeaderInSection(ui::CollectionView &, ui::CollectionViewFlowLayout &,
                                                            int section) override;
    std::optional<ui::Size> referenceSizeForFooterInSection(ui::CollectionView &, ui::CollectionViewFlowLayout &,
                                                            int section) override;
    void didSelectItem(ui::CollectionView &collectionView, const ui::IndexPath &indexPath) override;

    static inline const QString FreeTitle = QStringLiteral("限免英雄");
    static inline const QString HeroTitle = QStringLiteral("折扣英雄");
    static inline const QString SkinTitle = QStringLiteral("折扣皮肤");
    static inline const QString LoadingText = QStringLiteral("加载中..");
    static inline const QString FailureText = QStringLiteral("获取数据失败，请查看网络状态~");

protected:
    void viewDidLoad() override;

private:
    struct Section;
    static const Section kSections[];
    const Section *sectionAt(int section) const;
    void addSubviews();
    void addTipsView();
    void answered(bool succeeded);

    QPointer<ui::CollectionView> m_collectionView;
    QPointer<ui::View> m_tipsView;
    QList<Hero> m_allFreeHeros;
    QList<std::shared_ptr<HeroDiscountData>> m_allDiscountHeros;
    QList<std::shared_ptr<SkinDiscountData>> m_allDsicountSkin;
    QString m_time;
    QStringList m_allTitles;
    int m_heroFreeHandle = -1;
    int m_heroDiscountHandle = -1;
    int m_heroSkinHandle = -1;
    int m_waiting = 0;
    bool m_someSucceeded = false;
    bool m_leaving = false;
};

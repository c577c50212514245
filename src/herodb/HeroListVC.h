#pragma once

#include "core/BaseViewController.h"
#include "herodb/model/ModelDataManager.h"

#include "ui/collection/CollectionViewDataSource.h"
#include "ui/collection/CollectionViewFlowLayout.h"

#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <optional>

class JVSelector;

namespace ui {
class CollectionView;
class ImageView;
class Label;
class View;
}

// The hero grid's filter and orderings, apart from the screen so that
// anything holding heroes (the benchmark too) gets the very list the grid
// shows. Equal sort values keep their source order.
namespace HeroListFilter {

inline const QString TypeGroup = QStringLiteral("类型");
inline const QString SortGroup = QStringLiteral("排序");
inline const QString AllTypes = QStringLiteral("全部");
inline const QString SortByLaunch = QStringLiteral("上架时间");
inline const QString SortByGold = QStringLiteral("金币");
inline const QString SortByDiamond = QStringLiteral("钻石");
inline const QString SortByCoupon = QStringLiteral("点券");

// The value of the text's leading decimal digits after optional white space
// and a sign; 0 when it has none (saturating far outside int's range).
int integerValue(const QString &text);

// `source` in the order of `sort`: launch time newest first, else the heroes
// with that price dearest first followed by those without it in source
// order. An empty gold price is no price; an empty diamond or coupon price
// is one, of value 0. An unknown sort leaves the list as it is.
ModelDataManager::HeroList sortedHeroes(const ModelDataManager::HeroList &source, const QString &sort);

// The grid's list for a choice: the reader's heroes of `type` ("全部": all of
// them), in the order of `sort`. The reader's own lists are not changed.
ModelDataManager::HeroList filteredHeroes(ModelDataManager &reader, const QString &type, const QString &sort);

} // namespace HeroListFilter

// The grid of heroes. With the selector shown it is the all-heroes page
// (filter bar over the grid, filled when the view loads); without it the
// favourites page, filled from the server on each getMyFavoriteHeroData.
// A tap pushes the hero's detail screen.
class HeroListVC : public BaseViewController,
                   public ui::CollectionViewDataSource,
                   public ui::CollectionViewDelegateFlowLayout {
    Q_OBJECT

public:
    HeroListVC();
    ~HeroListVC() override;

    // The mode, set before the view loads and never changed.
    bool isShowSelector() const { return m_isShowSelector; }
    void setIsShowSelector(bool on) { m_isShowSelector = on; }

    // The heroes the grid shows, in display order.
    const ModelDataManager::HeroList &allHeros() const { return m_allHeros; }

    // Built on first use.
    ui::CollectionView *collectionView();
    JVSelector *selector(); // only meant for the all-heroes mode
    QVariantMap &filterDic(); // "类型" and "排序" to their last choice
    ui::View *tipsView();
    ui::Label *tipTextLabel() const;

    // The favourites: a login first when nobody is signed in (result 1 tries
    // again, any other "登录失败", a dismissed login nothing), then the list.
    void getMyFavoriteHeroData();
    void getDataFromSever();
    void getData();
    // Shows the overlay over the grid with the text.
    void showTipsViewWithText(const QString &text);
    // The grid's list again from filterDic, scrolled to the top.
    void filterHero();

    int numberOfItems(ui::CollectionView &collectionView, int section) override;
    ui::CollectionViewCell *cellForItem(ui::CollectionView &collectionView, const ui::IndexPath &indexPath) override;
    void didSelectItem(ui::CollectionView &collectionView, const ui::IndexPath &indexPath) override;

    static inline const QString CellIdentifier = QStringLiteral("cell");
    static inline const QString EmptyFavouritesText = QStringLiteral("你还没有收藏哦~");
    static inline const QString FailedText = QStringLiteral("数据获取失败~");
    static inline const QString LoginFailedText = QStringLiteral("登录失败");

protected:
    void viewDidLoad() override;

private:
    void addTips();
    void judgeIsDisplaySelector();

    bool m_isShowSelector = false;
    ModelDataManager::HeroList m_allHeros;
    QPointer<ui::CollectionView> m_collectionView;
    QPointer<JVSelector> m_selector;
    std::optional<QVariantMap> m_filterDic;
    QPointer<ui::View> m_tipsView;
    QPointer<ui::Label> m_tipTextLabel;
};

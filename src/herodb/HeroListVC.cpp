/*
 * Runs the hero grid in its two modes and computes the order of the heroes. With the selector
 * shown, a choice goes into m_filterDic, the filter functions turn it into m_allHeros and the grid
 * reloads. Without it, the ids of a server reply are looked up in the model and the result fills
 * the same list. The grid's item count, cells and taps are answered from m_allHeros, so a change
 * to it must be followed by a reload. Callbacks hold the screen through a QPointer, because it may
 * be gone when they run.
 */
#include "herodb/HeroListVC.h"

#include "herodb/HeroDetailVC.h"
#include "herodb/HeroListCell.h"
#include "herodb/JVSelector.h"
#include "herodb/model/KXRequestManager+krov.h"

#include "account/KXUser+Brel.h"
#include "account/KXUser.h"
#include "core/KXAppEngine.h"
#include "core/kxcolor.h"
#include "core/kxconfig.h"
#include "core/kxscan.h"
#include "network/KXResponse.h"

#include "foundation/Error.h"
#include "foundation/Log.h"
#include "layout/Constraints.h"
#include "ui/collection/CollectionView.h"
#include "ui/collection/CollectionViewFlowLayout.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/overlays/Toast.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QStringList>
#include <QVariantList>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Width and height must agree with HeroListCell::ItemWidth and ItemHeight, as the cell lays out
// its parts at fixed positions for that size.
constexpr double kHeroListItemWidth = 76;
constexpr double kHeroListItemHeight = 97;
constexpr double kHeroListSpacing = 10;
constexpr double kHeroListInset = 15;
const QString kHeroListGridKey = QStringLiteral("S3");
const QString kHeroListCellKey = QStringLiteral("B3");
const QString kHeroListTipsKey = QStringLiteral("B3");
const QString kHeroListTipsImage = QStringLiteral("空白提示-加载失败");
const QString kHeroListTipsTextColour = QStringLiteral("b8b8b8");
constexpr double kHeroListTipsFontSize = 12;
constexpr double kHeroListTipsImageRise = 20;
constexpr double kHeroListTipsTextGap = 20;

// A hero with its sort value read once: the comparisons then touch integers only.
using HeroListKeyed = std::vector<std::pair<int, std::shared_ptr<HeroInfoData>>>;

// Takes the list by value so that the records can be moved out of it. The comparison must stay a
// strict >, since with >= equal values would break the ordering std::stable_sort requires. Values
// 300, 450, 450 come out as 450, 450, 300, the two equal ones in their old order.
ModelDataManager::HeroList heroListDearestFirst(HeroListKeyed keyed)
{
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    ModelDataManager::HeroList sorted;
    sorted.reserve(qsizetype(keyed.size()));
    for (auto &entry : keyed)
        sorted.append(std::move(entry.second));
    return sorted;
}

} // namespace

int HeroListFilter::integerValue(const QString &text)
{
    return kxscan::leadingInteger<int>(text);
}

ModelDataManager::HeroList HeroListFilter::sortedHeroes(const ModelDataManager::HeroList &source, const QString &sort)
{
    HeroListKeyed keyed;
    keyed.reserve(size_t(source.size()));
    if (sort == SortByLaunch) {
        // A null record counts as 0 and stays in the list. Only leading digits are compared:
        // "20160501" sorts as 20160501, while "2016-05-01" would sort as 2016.
        for (const auto &hero : source)
            keyed.emplace_back(hero ? integerValue(hero->born_time) : 0, hero);
        return heroListDearestFirst(std::move(keyed));
    }

    // The pointer to member picks the price field once, so a single loop serves all three price
    // sorts.
    QString HeroInfoData::*price = nullptr;
    if (sort == SortByGold)
        price = &HeroInfoData::price_gold;
    else if (sort == SortByDiamond)
        price = &HeroInfoData::price_diamond;
    else if (sort == SortByCoupon)
        price = &HeroInfoData::price_countout;
    else
        return source;

    // Heroes without the price, and null records, are set aside here and appended after the sorted
    // ones, so the result has as many entries as the source.
    ModelDataManager::HeroList unpriced;
    for (const auto &hero : source) {
        if (!hero) {
            unpriced.append(hero);
            continue;
        }
        const QString &text = (*hero).*price;
        const int value = integerValue(text);
        // Gold counts by its value; diamonds and coupons by the text, so an
        // empty one is a price of 0, as the pack's editors meant it.
        const bool priced = sort == SortByGold ? value != 0 : text != QLatin1String("0");
        // Take the texts "0", "" and "588". By diamonds, 588 and the empty text are priced with
        // values 588 and 0, and "0" is not, which gives "588", "", "0". By gold only 588 is
        // priced, and the other two follow in source order: "588", "0", "".
        if (priced)
            keyed.emplace_back(value, hero);
        else
            unpriced.append(hero);
    }
    ModelDataManager::HeroList sorted = heroListDearestFirst(std::move(keyed));
    sorted.append(unpriced);
    return sorted;
}

ModelDataManager::HeroList HeroListFilter::filteredHeroes(ModelDataManager &reader, const QString &type,
                                                          const QString &sort)
{
    if (type == AllTypes)
        return sortedHeroes(reader.getAllHerosInfo(), sort);
    return sortedHeroes(reader.getHerosInfoWithHeroTypeName(type), sort);
}

HeroListVC::HeroListVC() = default;

HeroListVC::~HeroListVC()
{
    // The QPointer is null when the grid has already been deleted. A grid that outlives the screen
    // must not go on asking a destroyed data source and delegate.
    if (m_collectionView) {
        m_collectionView->setDataSource(nullptr);
        m_collectionView->setDelegate(nullptr);
    }
}

ui::Label *HeroListVC::tipTextLabel() const
{
    return m_tipTextLabel;
}

void HeroListVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    // The order of adding sets the stacking: the grid first, the tips overlay above it, and the
    // filter bar last. The last step also places the grid by constraints, so the grid has to be in
    // the view by then.
    view()->addSubview(collectionView());
    addTips();
    judgeIsDisplaySelector();
}

ui::CollectionView *HeroListVC::collectionView()
{
    if (!m_collectionView) {
        auto *layout = new ui::CollectionViewFlowLayout();
        layout->setScrollDirection(ui::CollectionViewScrollDirection::Vertical);
        layout->setItemSize(ui::Size(kHeroListItemWidth, kHeroListItemHeight));
        layout->setMinimumLineSpacing(kHeroListSpacing);
        layout->setMinimumInteritemSpacing(kHeroListSpacing);
        layout->setSectionInset(ui::EdgeInsets(kHeroListInset, kHeroListInset, kHeroListInset, kHeroListInset));
        // The empty frame is only a start; judgeIsDisplaySelector gives the grid its place.
        m_collectionView = new ui::CollectionView(ui::Rect(), layout);
        // Must use the identifier cellForItem dequeues with, and must come before the first
        // dequeue.
        m_collectionView->registerCellClass<HeroListCell>(CellIdentifier);
        m_collectionView->setDataSource(this);
        m_collectionView->setDelegate(this);
        kxconfig::setConfigBackground(m_collectionView, kHeroListGridKey);
    }
    return m_collectionView;
}

JVSelector *HeroListVC::selector()
{
    if (!m_selector) {
        QStringList types = ModelDataManager::shareManager().getAllheroTypes();
        // Works on a local copy, so the model's own type list does not gain the extra entry.
        types.prepend(HeroListFilter::AllTypes);
        const QStringList sorts{HeroListFilter::SortByLaunch, HeroListFilter::SortByGold,
                                HeroListFilter::SortByDiamond, HeroListFilter::SortByCoupon};
        // Each group is a map with one entry, its title leading to its options. The callback's
        // group is used as a key of filterDic, so the titles must be the same constants that
        // filterHero looks up.
        m_selector = JVSelector::initWithArray(QVariantList{QVariantMap{{HeroListFilter::TypeGroup, types}},
                                                            QVariantMap{{HeroListFilter::SortGroup, sorts}}});
        const QPointer<HeroListVC> screen(this);
        m_selector->setSubButtonClicked([screen](const QString &option, const QString &group) {
            if (!screen || option.isEmpty() || group.isEmpty())
                return;
            // Replaces the choice of one group and leaves the other: tapping "金币" under "排序" keeps
            // the type chosen before.
            screen->filterDic().insert(group, option);
            screen->filterHero();
        });
    }
    return m_selector;
}

QVariantMap &HeroListVC::filterDic()
{
    // The defaults are set once, on first use. As long as no type is chosen the entry stays
    // AllTypes, and cellForItem then has each cell show its hero's first type.
    if (!m_filterDic)
        m_filterDic = QVariantMap{{HeroListFilter::TypeGroup, HeroListFilter::AllTypes},
                                  {HeroListFilter::SortGroup, HeroListFilter::SortByLaunch}};
    return *m_filterDic;
}

ui::View *HeroListVC::tipsView()
{
    if (!m_tipsView) {
        m_tipsView = new ui::View();
        // Read once: the overlay is up only briefly between loads.
        m_tipsView->setBackgroundColor(KXAppEngine::colorForColorKey(kHeroListTipsKey));
        m_tipsView->setHidden(true);

        auto *image = new ui::ImageView(ui::imageNamed(kHeroListTipsImage));
        m_tipsView->addSubview(image);
        ui::constraints::make(image, [&](ui::ConstraintMaker &make) {
            make.centerX().equalTo(m_tipsView.data());
            make.centerY().equalTo(m_tipsView.data()).offset(-kHeroListTipsImageRise);
        });

        m_tipTextLabel = new ui::Label();
        m_tipTextLabel->setFont(ui::Font::systemFont(kHeroListTipsFontSize));
        m_tipTextLabel->setTextColor(kxcolor::kx_colorWithHexString(kHeroListTipsTextColour));
        m_tipTextLabel->setTextAlignment(ui::TextAlignment::Center);
        m_tipsView->addSubview(m_tipTextLabel);
        // The text hangs from the bottom of the image, so changing kHeroListTipsImageRise moves
        // both together.
        ui::constraints::make(m_tipTextLabel, [&](ui::ConstraintMaker &make) {
            make.centerX().equalTo(m_tipsView.data());
            make.top().equalTo(ui::bottomOf(image)).offset(kHeroListTipsTextGap);
        });
    }
    return m_tipsView;
}

void HeroListVC::addTips()
{
    ui::View *tips = tipsView();
    view()->addSubview(tips);
    ui::constraints::make(tips, [&](ui::ConstraintMaker &make) { make.edges().equalTo(view()); });
}

void HeroListVC::judgeIsDisplaySelector()
{
    ui::View *root = view();
    if (m_isShowSelector) {
        JVSelector *bar = selector();
        root->addSubview(bar);
        ui::constraints::make(bar, [&](ui::ConstraintMaker &make) {
            make.top().leading().trailing().equalTo(root);
        });
        filterHero();
    }
    ui::CollectionView *grid = collectionView();
    // Comes after the bar because the grid's top hangs on the bar's bottom. m_selector is set only
    // once selector() has run, which the branch above did under the same flag.
    ui::constraints::make(grid, [&](ui::ConstraintMaker &make) {
        make.leading().trailing().bottom().equalTo(root);
        if (m_isShowSelector)
            make.top().equalTo(ui::bottomOf(m_selector.data()));
        else
            make.top().equalTo(root);
    });
}

void HeroListVC::showTipsViewWithText(const QString &text)
{
    // Has to run before the label is used: tipsView() also creates m_tipTextLabel, which is null
    // until then.
    tipsView()->setHidden(false);
    m_tipTextLabel->setText(text);
}

void HeroListVC::filterHero()
{
    const QVariantMap &choice = filterDic();
    m_allHeros = HeroListFilter::filteredHeroes(ModelDataManager::shareManager(),
                                                choice.value(HeroListFilter::TypeGroup).toString(),
                                                choice.value(HeroListFilter::SortGroup).toString());
    // The new list must be in place before the reload, which asks for the count and the cells
    // again. The old scroll position belonged to the previous list.
    ui::CollectionView *grid = collectionView();
    grid->reloadData();
    grid->setContentOffset(ui::Point(0, 0));
}

void HeroListVC::getMyFavoriteHeroData()
{
    getDataFromSever();
}

void HeroListVC::getDataFromSever()
{
    // Without a login this returns at once and fetches nothing yet. A successful login calls the
    // method again, which then gets past this check to getData; a failed one only shows a toast.
    if (!KXUser::isLogin()) {
        const QPointer<HeroListVC> screen(this);
        KXUserBrel::doLoginWithResult([screen](bool success) {
            if (!screen)
                return;
            if (success)
                screen->getDataFromSever();
            else
                ui::Toast::showInfo(LoginFailedText);
        });
        return;
    }
    getData();
}

void HeroListVC::getData()
{
    const QPointer<HeroListVC> screen(this);
    KXRequestManagerTemp::getHeroFavListSuccess(
        [screen](const KXResponse &response, int) {
            const QVariantMap reply = response.map();
            fnd::log::info(QStringLiteral("itemfav.list: %1 records").arg(reply.value("data").toList().size()));
            if (!screen)
                return;
            QStringList ids;
            const QVariant data = reply.value(QStringLiteral("data"));
            // A reply whose data is not a list leaves ids empty, and a record without target_id is
            // skipped. Records with the ids 105 and 107 give the lookup "105,107".
            if (data.typeId() == QMetaType::QVariantList) {
                for (const QVariant &item : data.toList()) {
                    const QVariantMap record = item.toMap();
                    if (record.contains(QStringLiteral("target_id")))
                        ids.append(record.value(QStringLiteral("target_id")).toString());
                }
            }
            screen->m_allHeros = ModelDataManager::shareManager().getAssociatedHerosInfoByIds(ids.join(QLatin1Char(',')));
            // The test is on the heroes the model returned, not on the ids in the reply, so ids
            // that lead to no hero count as no favourites.
            if (screen->m_allHeros.isEmpty())
                screen->showTipsViewWithText(EmptyFavouritesText);
            else
                screen->tipsView()->setHidden(true);
            // Also needed for an empty result, so that the heroes of an earlier fetch leave the
            // grid under the overlay.
            screen->collectionView()->reloadData();
        },
        [screen](const fnd::Error &error, int) {
            fnd::log::info(QStringLiteral("itemfav.list failed: %1 %2 %3")
                               .arg(error.domain())
                               .arg(error.code())
                               .arg(error.localizedDescription()));
            // A failure keeps m_allHeros as it was; the overlay with the text lies over the grid
            // until a later fetch brings heroes.
            if (screen)
                screen->showTipsViewWithText(FailedText);
        });
}

int HeroListVC::numberOfItems(ui::CollectionView &, int)
{
    return int(m_allHeros.size());
}

ui::CollectionViewCell *HeroListVC::cellForItem(ui::CollectionView &collectionView, const ui::IndexPath &indexPath)
{
    ui::CollectionViewCell *cell = collectionView.dequeueReusableCell(CellIdentifier, indexPath);
    // Replaces the background key the cell gave itself at construction; the cell's viewSwitchTheme
    // then keeps this one.
    kxconfig::setConfigBackground(cell, kHeroListCellKey);
    // value() gives a null record for an index outside the list, and setData returns early on
    // that.
    if (auto *heroCell = dynamic_cast<HeroListCell *>(cell))
        heroCell->setData(m_allHeros.value(indexPath.item()), filterDic().value(HeroListFilter::TypeGroup).toString());
    return cell;
}

void HeroListVC::didSelectItem(ui::CollectionView &, const ui::IndexPath &indexPath)
{
    // Needed because at() below requires a valid index, unlike the value() used in cellForItem.
    if (indexPath.item() < 0 || indexPath.item() >= m_allHeros.size())
        return;
    auto *detail = new HeroDetailVC();
    detail->setData(m_allHeros.at(indexPath.item()));
    // A pushed screen is left to the navigation controller. Without one nothing would take the new
    // screen over, so it is deleted here.
    if (ui::NavigationController *navigation = navigationController())
        navigation->pushViewController(detail, true);
    else
        delete detail;
}

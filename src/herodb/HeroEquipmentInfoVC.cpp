/*
 * Builds one scrolling page from a hero's record and fills it once, when the view loads. loadView
 * makes the fixed frame of sections, buttons and empty areas; viewDidLoad then puts pictures, best
 * builds, items, inscription rows and lines into it. How tall the two build sections become is
 * settled by raising the priority of layout rules kept from construction, according to the number
 * of ids in the record. The root view calls back into layoutContent on layout, which turns the
 * constrained height into the scroll size. Theme switches walk the finished view tree and set the
 * kept keys again.
 */
#include "herodb/HeroEquipmentInfoVC.h"

#include "herodb/EquipmentDetailVC.h"
#include "herodb/EquipmentPictures.h"
#include "herodb/model/EquipmentInfoData.h"
#include "herodb/LegendEquipitem.h"
#include "herodb/model/ModelDataManager.h"
#include "inscription/InscriptionItem.h"

#include "core/KXNamedScreen.h"
#include "core/KXAppEngine.h"
#include "core/KXCommons.h"
#include "core/kxconfig.h"
#include "core/kxviewlayout.h"

#include "analytics/AnalyticsClient.h"
#include "layout/Constraints.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controls/Button.h"
#include "ui/controls/Image.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/scroll/ScrollView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QPointer>

#include <algorithm>
#include <any>
#include <functional>

namespace {

// The inscription simulator, made by its class name.
const QString kHeroEquipmentInfoSimulatorClass = QStringLiteral("HeroInscriptionVC");

const QString kHeroEquipEvent = QStringLiteral("heroWay_equipment");
const QString kHeroEquipAheadPicture = QStringLiteral("出装顺风");
const QString kHeroEquipBehindPicture = QStringLiteral("出装逆风");
const QString kHeroEquipInscriptionPicture = QStringLiteral("铭文推荐");
const QString kHeroEquipFourTitle = QStringLiteral("主流四级铭文");
const QString kHeroEquipFiveTitle = QStringLiteral("主流五级铭文");
const QString kHeroEquipEarlyTitle = QStringLiteral("前期");
const QString kHeroEquipMiddleTitle = QStringLiteral("中期");

const QString kHeroEquipPageKey = QStringLiteral("B5");
const QString kHeroEquipSectionKey = QStringLiteral("S3");
const QString kHeroEquipCaptionKey = QStringLiteral("T3");
const QString kHeroEquipTitleViewKey = QStringLiteral("S3");
const QString kHeroEquipTitleTextKey = QStringLiteral("T5");
const QString kHeroEquipItemKey = QStringLiteral("S2");
const QString kHeroEquipLineKey = QStringLiteral("L2");

constexpr double kHeroEquipMargin = 10;
constexpr double kHeroEquipBlockGap = 15;
constexpr double kHeroEquipCorner = 4;
constexpr double kHeroEquipLine = 0.5;
const ui::Size kHeroEquipSectionTitle(72, 20);
constexpr double kHeroEquipButton = 40;
constexpr double kHeroEquipButtonInset = 8;
constexpr double kHeroEquipRowGap = 8;
constexpr double kHeroEquipCaptionFont = 11;
constexpr double kHeroEquipCaptionHeight = 14;
// What a section's bottom follows while no rule has spoken: the second row of
// middle items, and the ahead section for the pair. Both give way to a
// raised rule, and the sections' own content outweighs the pair's.
constexpr float kHeroEquipSecondRowPriority = 750;
constexpr float kHeroEquipAheadBottomPriority = 700;
// An empty area has no height of its own.
constexpr float kHeroEquipEmptyHeightPriority = 200;
// The text starts at 15 + 10 + 3 = 28, which leaves 82 of the 110 for it. The titles have six
// full-width characters, about 72 at font size 12, so a longer title needs a wider box.
const ui::Size kHeroEquipTitleSize(110, 24);
const ui::Size kHeroEquipTitleIcon(10, 12);
constexpr double kHeroEquipTitleIconLeft = 15;
constexpr double kHeroEquipTitleTextGap = 3;
constexpr double kHeroEquipTitleFont = 12;
constexpr double kHeroEquipScreenInset = 20;
constexpr int kHeroEquipItemsPerScreen = 3;

// Timing types of setContentWithEuqipmentTimeType.
enum HeroEquipTimeType { HeroEquipAheadEarly = 0, HeroEquipAheadMiddle = 1, HeroEquipBehindEarly = 2,
                         HeroEquipBehindMiddle = 3 };

// Pictures by name keep their name on the view, to be looked up again in
// the other theme.
const char kHeroEquipPictureNameKey = 0;

// The address of the key constant identifies the attachment, not its value. viewSwitchTheme casts
// a view carrying this key to ImageView without a check, so the key must go on image views alone.
void heroEquipSetPicture(ui::ImageView *view, const QString &name)
{
    view->setAttachedObject(&kHeroEquipPictureNameKey, name);
    view->setImage(ui::imageNamed(name));
}

// The pointer form of any_cast gives null for a value of another type instead of throwing. A null
// view, a view with nothing attached and a wrong type therefore all end in an empty record.
HeroEquipmentInfoVC::Record heroEquipRecordOf(const ui::View *view)
{
    const std::any *attached = view ? kxviewlayout::customObj(view) : nullptr;
    const auto *record = attached ? std::any_cast<HeroEquipmentInfoVC::Record>(attached) : nullptr;
    return record ? *record : HeroEquipmentInfoVC::Record();
}

// The label is already in its parent on return, so the caller can relate it to its siblings at
// once; position and height are left to the caller.
ui::Label *heroEquipCaption(ui::View *parent, const QString &text)
{
    auto *label = new ui::Label();
    label->setFont(ui::Font::systemFont(kHeroEquipCaptionFont));
    kxconfig::setConfigText(label, kHeroEquipCaptionKey);
    label->setText(text);
    parent->addSubview(label);
    return label;
}

} // namespace

// The page's view: the scroll view over the content, whose size follows the
// constraint layout of what the page holds.
class HeroEquipmentInfoRootView : public ui::View {
public:
    explicit HeroEquipmentInfoRootView(HeroEquipmentInfoVC *owner)
        : ui::View(ui::Screen::bounds())
        , m_owner(owner)
    {
    }
    // layoutContent uses the scroll and content views without null checks. That holds because
    // loadView builds them in the same call that installs this view. The owner is tracked weakly,
    // as the view may be laid out after its controller is gone.
    void layoutSubviews() override
    {
        if (m_owner)
            m_owner->layoutContent();
    }

private:
    QPointer<HeroEquipmentInfoVC> m_owner;
};

HeroEquipmentInfoVC::HeroEquipmentInfoVC() = default;

HeroEquipmentInfoVC::~HeroEquipmentInfoVC()
{
    // viewDidLoad registers the page by raw pointer, so it has to be taken off before the object
    // goes. The manager itself may be absent.
    if (const auto theme = KXAppEngine::themeManager())
        theme->removeThemeObserver(this);
}

void HeroEquipmentInfoVC::setData(std::shared_ptr<HeroInfoData> data)
{
    // Just stores the record: nothing is refreshed, so a hero set after the view has loaded does
    // not reach the page.
    m_data = std::move(data);
}

double HeroEquipmentInfoVC::inscriptionItemWidth()
{
    // The inset is the margin of 10 on both sides, so three items fill the row exactly. At a width
    // of 375 that is (375 - 20) / 3, about 118.3 each.
    return (ui::Screen::bounds().width() - kHeroEquipScreenInset) / kHeroEquipItemsPerScreen;
}

void HeroEquipmentInfoVC::loadView()
{
    auto *root = new HeroEquipmentInfoRootView(this);
    // Has to come before buildOutlets, which fetches the root through view().
    setView(root);
    buildOutlets();
}

// The designed page: the two build sections side by side, then the best
// builds, then the inscription rows, all in one scrolling column.
void HeroEquipmentInfoVC::buildOutlets()
{
    ui::View *root = view();
    kxconfig::setConfigBackground(root, kHeroEquipPageKey);
    m_scrollView = new ui::ScrollView(root->bounds());
    root->addSubview(m_scrollView);
    // The starting height is provisional. The areas inside hang from the content's top, left and
    // right and not from its bottom, so layoutContent can change the height later without moving
    // them.
    m_contentView = new ui::View(ui::Rect(0, 0, root->bounds().width(), root->bounds().height()));
    m_scrollView->addSubview(m_contentView);

    m_sectionsView = new ui::View();
    m_contentView->addSubview(m_sectionsView);
    ui::constraints::make(m_sectionsView, [&](ui::ConstraintMaker &make) {
        make.left().top().equalTo(m_contentView).offset(kHeroEquipMargin);
        make.right().equalTo(m_contentView).offset(-kHeroEquipMargin);
    });
    m_shunfengContainer = buildSection(kHeroEquipEarlyTitle, kHeroEquipMiddleTitle, m_fwPreEquip, m_fwMiddleEquips,
                                       m_shunfengImage, m_fwMidleButtonToSuperViewBottomCS);
    m_nifengContainer = buildSection(kHeroEquipEarlyTitle, kHeroEquipMiddleTitle, m_awPreEquip, m_awMiddleEquips,
                                     m_nifengImage, m_awMidleButtonToSuperViewBottomCS);
    ui::constraints::make(m_shunfengContainer, [&](ui::ConstraintMaker &make) {
        make.left().top().equalTo(m_sectionsView);
        // Half the pair's width less half the gap. With 355 for the pair, each section gets 177.5
        // - 5 = 172.5, and the two leave 10 between them.
        make.width().equalTo(ui::widthOf(m_sectionsView)).multipliedBy(0.5).offset(-kHeroEquipMargin / 2);
        make.bottom().equalTo(m_sectionsView).offset(-kHeroEquipMargin).priority(kHeroEquipAheadBottomPriority);
    });
    const auto behindRules = ui::constraints::make(m_nifengContainer, [&](ui::ConstraintMaker &make) {
        make.right().top().equalTo(m_sectionsView);
        make.width().equalTo(ui::widthOf(m_shunfengContainer));
        make.bottom().equalTo(m_sectionsView).offset(-kHeroEquipMargin).priority(DesignedPriority);
    });
    // Takes the last rule made in the block above, so the bottom rule must stay last there.
    // setContentWithEuqipmentTimeType raises it when the behind section has more middle pieces.
    m_awToSuperViewBottomCS = behindRules.back()->constraints().front();
    // Whichever rule wins, the pair encloses both sections.
    ui::constraints::make(m_sectionsView, [&](ui::ConstraintMaker &make) {
        // These two carry no lowered priority, so the equalities above can settle the height but
        // cannot let a section stick out of the pair.
        make.bottom().greaterThanOrEqualTo(ui::bottomOf(m_shunfengContainer)).offset(kHeroEquipMargin);
        make.bottom().greaterThanOrEqualTo(ui::bottomOf(m_nifengContainer)).offset(kHeroEquipMargin);
    });

    m_legendEpView = new ui::View();
    m_contentView->addSubview(m_legendEpView);
    ui::constraints::make(m_legendEpView, [&](ui::ConstraintMaker &make) {
        make.left().equalTo(m_contentView).offset(kHeroEquipMargin);
        make.right().equalTo(m_contentView).offset(-kHeroEquipMargin);
        make.top().equalTo(ui::bottomOf(m_sectionsView)).offset(kHeroEquipBlockGap);
        // Applies while nothing is inside. Once builds are added, the last one's bottom rule
        // outweighs this height and the area grows around them; with none it stays at 0 and the
        // inscriptions move up.
        make.height().equalTo(0.0).priority(kHeroEquipEmptyHeightPriority);
    });
    m_inscriptionsView = new ui::View();
    m_contentView->addSubview(m_inscriptionsView);
    ui::constraints::make(m_inscriptionsView, [&](ui::ConstraintMaker &make) {
        make.left().right().equalTo(m_contentView);
        make.top().equalTo(ui::bottomOf(m_legendEpView)).offset(kHeroEquipBlockGap);
        make.height().equalTo(0.0).priority(kHeroEquipEmptyHeightPriority);
    });
    // The areas that get a dividing line at their bottom from addLine. The inscriptions come last
    // on the page and are left out.
    m_containerViews = {m_sectionsView, m_legendEpView};
}

// Results come back through the reference parameters as well as the return value. Buttons are
// appended, so both lists must be empty on entry; afterwards pre holds 3 and middle 6, with
// indexes 0 to 2 the upper row and 3 to 5 the lower. The caller still has to place the section.
ui::View *HeroEquipmentInfoVC::buildSection(const QString &earlyTitle, const QString &middleTitle,
                                            QList<ui::Button *> &pre, QList<ui::Button *> &middle,
                                            ui::ImageView *&titleImage,
                                            std::shared_ptr<ui::LayoutConstraint> &middleToBottom)
{
    auto *section = new ui::View();
    kxconfig::setConfigBackground(section, kHeroEquipSectionKey);
    m_sectionsView->addSubview(section);
    titleImage = new ui::ImageView();
    section->addSubview(titleImage);
    ui::constraints::make(titleImage, [&](ui::ConstraintMaker &make) {
        make.left().top().equalTo(section).offset(kHeroEquipButtonInset);
        make.size().equalTo(kHeroEquipSectionTitle);
    });

    // A row of three buttons: left, centre and right of the section.
    const auto row = [&](QList<ui::Button *> &buttons, const ui::ViewAttribute &above, double gap) {
        for (int i = 0; i < 3; ++i) {
            auto *button = new ui::Button();
            section->addSubview(button);
            ui::constraints::make(button, [&](ui::ConstraintMaker &make) {
                make.top().equalTo(above).offset(gap);
                make.width().height().equalTo(kHeroEquipButton);
                if (i == 0)
                    make.left().equalTo(section).offset(kHeroEquipButtonInset);
                else if (i == 1)
                    make.centerX().equalTo(section);
                else
                    make.right().equalTo(section).offset(-kHeroEquipButtonInset);
            });
            // The button passes itself on, since its record is read from it at the time of the tap
            // and not when the row is built.
            button->addTarget(ui::TouchUpInside, this, [this, button] { goToEquipmentDetail(button); });
            buttons.append(button);
        }
    };
    ui::Label *early = heroEquipCaption(section, earlyTitle);
    ui::constraints::make(early, [&](ui::ConstraintMaker &make) {
        make.left().equalTo(section).offset(kHeroEquipButtonInset);
        make.top().equalTo(ui::bottomOf(titleImage)).offset(kHeroEquipRowGap);
        make.height().equalTo(kHeroEquipCaptionHeight);
    });
    row(pre, ui::bottomOf(early), 4);
    ui::Label *middleCaption = heroEquipCaption(section, middleTitle);
    ui::constraints::make(middleCaption, [&](ui::ConstraintMaker &make) {
        make.left().equalTo(section).offset(kHeroEquipButtonInset);
        // Hangs from the first early button, so the early row must have been made before this.
        make.top().equalTo(ui::bottomOf(pre.first())).offset(kHeroEquipRowGap);
        make.height().equalTo(kHeroEquipCaptionHeight);
    });
    row(middle, ui::bottomOf(middleCaption), 4);
    // Appends to the same list: the row hangs from index 0 and its own first button becomes index
    // 3, which the bottom rule below relies on.
    row(middle, ui::bottomOf(middle.first()), kHeroEquipRowGap);

    // Two rival rules set the section's bottom. The upper middle row ends at 160, which gives a
    // height of 168; the lower one ends at 208, which gives 216. At 250 against 750 the lower row
    // wins, until the upper row's rule is raised to 950.
    const auto firstRowRules = ui::constraints::update(middle.first(), [&](ui::ConstraintMaker &make) {
        make.bottom().equalTo(section).offset(-kHeroEquipButtonInset).priority(DesignedPriority);
    });
    // Kept so that the choice of height can be made later, when the record is read.
    middleToBottom = firstRowRules.back()->constraints().front();
    ui::constraints::update(middle.at(3), [&](ui::ConstraintMaker &make) {
        make.bottom().equalTo(section).offset(-kHeroEquipButtonInset).priority(kHeroEquipSecondRowPriority);
    });
    return section;
}

void HeroEquipmentInfoVC::viewDidLoad()
{
    // addLine runs after the areas have been filled, so its lines are added above their content.
    // The theme observer is registered last, when the views that a switch walks through exist.
    ui::ViewController::viewDidLoad();
    analytics::AnalyticsClient::shared().event(kHeroEquipEvent);
    setUpUI();
    addsubViewTolegendEpView();
    setContentUsedata();
    addsubViewToInscriptionsView();
    addLine();
    if (const auto theme = KXAppEngine::themeManager())
        theme->addThemeObserver(this);
}

void HeroEquipmentInfoVC::setUpUI()
{
    heroEquipSetPicture(m_shunfengImage, kHeroEquipAheadPicture);
    heroEquipSetPicture(m_nifengImage, kHeroEquipBehindPicture);
    // Clipping does more than round the corners. In a section cut to 168 the lower middle row
    // starts at exactly 168, so clipping is what keeps its three buttons out of sight.
    for (ui::View *section : {m_shunfengContainer, m_nifengContainer}) {
        section->setCornerRadius(kHeroEquipCorner);
        section->setClipsToBounds(true);
    }
}

void HeroEquipmentInfoVC::setContentUsedata()
{
    // The order matters: ahead middle must precede behind middle, because the behind case compares
    // its own count with the pieces stored by the ahead case.
    for (const int timeType : {HeroEquipAheadEarly, HeroEquipBehindEarly, HeroEquipAheadMiddle, HeroEquipBehindMiddle})
        setContentWithEuqipmentTimeType(timeType);
}

// Picks the id list and its row of buttons for one time type, adjusts the section's height for the
// middle types, then resolves the ids and hands items and buttons over together. Priorities are
// raised here and not lowered again, so a second call with a longer list would keep the short
// section.
void HeroEquipmentInfoVC::setContentWithEuqipmentTimeType(int timeType)
{
    if (!m_data)
        return;
    const HeroInfoData &hero = *m_data;
    const QString *list = nullptr;
    const QList<ui::Button *> *buttons = nullptr;
    switch (timeType) {
    case HeroEquipAheadEarly:
        list = &hero.fw_base_equip_list;
        buttons = &m_fwPreEquip;
        break;
    case HeroEquipAheadMiddle: {
        list = &hero.fw_middle_equip_list;
        buttons = &m_fwMiddleEquips;
        // Pieces as split: empty ones and unknown ids count, "" is one piece.
        const QStringList pieces = list->split(QLatin1Char(','));
        // Three or fewer fit in the upper row, so the section closes under it. "1,2,3" has 3
        // pieces and gives one row, while "1,2,3," has 4 and keeps both rows.
        if (pieces.size() <= 3)
            m_fwMidleButtonToSuperViewBottomCS->setPriority(RaisedPriority);
        // Kept for the behind middle case, which needs the count to tell which section is longer.
        m_fwMidleEps = pieces;
        break;
    }
    case HeroEquipBehindEarly:
        list = &hero.aw_base_equip_list;
        buttons = &m_awPreEquip;
        break;
    case HeroEquipBehindMiddle: {
        list = &hero.aw_middle_equip_list;
        buttons = &m_awMiddleEquips;
        const QStringList pieces = list->split(QLatin1Char(','));
        if (pieces.size() <= 3)
            m_awMidleButtonToSuperViewBottomCS->setPriority(RaisedPriority);
        // Makes the pair follow the behind section. With 3 pieces ahead and 5 behind, the sections
        // are 168 and 216 tall; at 950 this rule beats the ahead section's 700, and the pair
        // becomes 216 + 10 = 226. With equal counts or more ahead, the ahead rule already fits.
        if (m_fwMidleEps.size() < pieces.size())
            m_awToSuperViewBottomCS->setPriority(RaisedPriority);
        break;
    }
    default:
        return;
    }
    // The heights above were chosen from the raw pieces, whereas the buttons get what this lookup
    // returns, so the two counts can differ.
    const ModelDataManager::EquipmentList items = ModelDataManager::shareManager().getAssociatedEquipmentsByIds(*list);
    herodbequipment::showEquipmentsOnButtons(*buttons, items, ui::Image());
}

// The result is kept even when it is empty. Called before a hero is set, it stores an empty list
// and later calls return that, so setData has to come first.
const HeroEquipmentInfoVC::BestBuilds &HeroEquipmentInfoVC::bestEquipmentInfoDic()
{
    if (m_bestEquipmentInfoDic)
        return *m_bestEquipmentInfoDic;
    m_bestEquipmentInfoDic.emplace();
    if (!m_data)
        return *m_bestEquipmentInfoDic;
    const std::pair<const QString *, const QString *> builds[] = {
        {&m_data->best_equips_1_name, &m_data->best_equips_1_eqId},
        {&m_data->best_equips_2_name, &m_data->best_equips_2_eqId},
    };
    for (const auto &build : builds) {
        const QString &name = *build.first;
        const QString &ids = *build.second;
        // A build without ids is skipped before the name check, so an empty second build cannot
        // wipe out a first one of the same name.
        if (KXCommons::judgeNil(ids))
            continue;
        // A list searched by name rather than a map, because the order of the entries is the order
        // on the page. On a match just the ids change and the entry keeps its place.
        const auto same = std::find_if(m_bestEquipmentInfoDic->begin(), m_bestEquipmentInfoDic->end(),
                                       [&name](const auto &kept) { return kept.first == name; });
        if (same != m_bestEquipmentInfoDic->end())
            same->second = ids;
        else
            m_bestEquipmentInfoDic->append({name, ids});
    }
    return *m_bestEquipmentInfoDic;
}

void HeroEquipmentInfoVC::addsubViewTolegendEpView()
{
    const BestBuilds &builds = bestEquipmentInfoDic();
    // The item callbacks hold the page weakly, so a tap arriving after the page is gone does
    // nothing.
    QPointer<HeroEquipmentInfoVC> page(this);
    LegendEquipitem *previous = nullptr;
    for (qsizetype i = 0; i < builds.size(); ++i) {
        LegendEquipitem *item = LegendEquipitem::loadView();
        item->setRecommendEquipInfoWith(builds.at(i).second, builds.at(i).first, [page](const Record &record) {
            if (page)
                page->openEquipmentDetail(record);
        });
        item->setBackgroundColor(Qt::transparent);
        m_legendEpView->addSubview(item);
        // The last item closes the chain from the area's top to its bottom and so gives the area
        // its height, with 15 left under it for the dividing line. Without that rule the area
        // would fall back to a height of 0.
        const bool last = i == builds.size() - 1;
        ui::constraints::make(item, [&](ui::ConstraintMaker &make) {
            make.left().right().equalTo(m_legendEpView);
            if (previous)
                make.top().equalTo(ui::bottomOf(previous)).offset(kHeroEquipBlockGap);
            else
                make.top().equalTo(m_legendEpView);
            if (last)
                make.bottom().equalTo(m_legendEpView).offset(-kHeroEquipBlockGap);
        });
        previous = item;
    }
}

// Either row may be missing. The first one present is tied to the area's top and the last one to
// its bottom, so the area encloses what is there. With both rows it is 124 + 15 + 124 = 263 tall;
// with neither, the low-priority height of 0 holds.
void HeroEquipmentInfoVC::addsubViewToInscriptionsView()
{
    if (!m_data)
        return;
    ui::View *four = nullptr;
    if (!KXCommons::judgeNil(m_data->pop_inscription_four)) {
        four = inscriptionItemWithArray(m_data->pop_inscription_four.split(QLatin1Char(',')), kHeroEquipFourTitle);
        m_inscriptionsView->addSubview(four);
        ui::constraints::make(four, [&](ui::ConstraintMaker &make) {
            make.left().top().right().equalTo(m_inscriptionsView);
        });
    }
    ui::View *five = nullptr;
    if (!KXCommons::judgeNil(m_data->pop_inscription_five)) {
        // split keeps empty pieces and returns at least one, so last() is valid here. "7,8,"
        // splits into "7", "8" and "", and two items remain after the last is dropped. One
        // trailing piece is removed, no more.
        QStringList ids = m_data->pop_inscription_five.split(QLatin1Char(','));
        // The pack ends level-five lists with a ","; level four keeps its
        // empty last piece as an item.
        if (ids.last().isEmpty())
            ids.removeLast();
        five = inscriptionItemWithArray(ids, kHeroEquipFiveTitle);
        m_inscriptionsView->addSubview(five);
        ui::constraints::make(five, [&](ui::ConstraintMaker &make) {
            make.left().right().bottom().equalTo(m_inscriptionsView);
            if (four)
                make.top().equalTo(ui::bottomOf(four)).offset(kHeroEquipBlockGap);
            else
                make.top().equalTo(m_inscriptionsView);
        });
    }
    // The level-four row is placed before it is known whether another follows, so its bottom is
    // tied here, once it turns out to be the last.
    if (four && !five)
        ui::constraints::update(four, [&](ui::ConstraintMaker &make) { make.bottom().equalTo(m_inscriptionsView); });
}

// Returns a container whose height comes from its content: the title of 24 and one row of items of
// 100 make 124. The caller has to add it to a view and place it. One item is made for each id, an
// empty id included.
ui::View *HeroEquipmentInfoVC::inscriptionItemWithArray(const QStringList &inscriptionIds, const QString &title)
{
    const double w = inscriptionItemWidth();
    auto *container = new ui::View();
    ui::View *titleView = creatTitleViewWithTitle(title);
    container->addSubview(titleView);
    ui::constraints::make(titleView, [&](ui::ConstraintMaker &make) {
        make.left().equalTo(container).offset(kHeroEquipMargin);
        make.top().equalTo(container);
    });
    QPointer<HeroEquipmentInfoVC> page(this);
    InscriptionItem *previous = nullptr;
    for (qsizetype i = 0; i < inscriptionIds.size(); ++i) {
        InscriptionItem *item = InscriptionItem::laodView();
        item->setIsNeedShowLine(false);
        item->addGestureRecognizer(new ui::TapGestureRecognizer([page](ui::GestureRecognizer &) {
            // Each tap opens the simulator without passing on which inscription was tapped.
            if (page)
                page->goToInscriptionSmulator();
        }));
        kxconfig::setConfigBackground(item, kHeroEquipItemKey);
        item->setInscriptionId(inscriptionIds.at(i));
        container->addSubview(item);
        const bool last = i == inscriptionIds.size() - 1;
        // The first item sets the row's position under the title, and each later one is centred on
        // its left neighbour and starts at its right edge. As all heights are equal, tying the
        // last item to the container's bottom fixes the height for the whole row.
        ui::constraints::make(item, [&](ui::ConstraintMaker &make) {
            make.width().equalTo(w);
            make.height().equalTo(InscriptionItemHeight);
            if (previous) {
                make.centerY().equalTo(previous);
                make.left().equalTo(ui::rightOf(previous));
            } else {
                make.top().equalTo(ui::bottomOf(titleView));
                make.left().equalTo(container).offset(kHeroEquipMargin);
            }
            if (last)
                make.bottom().equalTo(container);
        });
        previous = item;
    }
    // With an empty id list no item closes the container, so the title does.
    if (!previous)
        ui::constraints::update(titleView, [&](ui::ConstraintMaker &make) { make.bottom().equalTo(container); });
    return container;
}

ui::View *HeroEquipmentInfoVC::creatTitleViewWithTitle(const QString &title)
{
    auto *titleView = new ui::View();
    titleView->setCornerRadius(kHeroEquipCorner);
    kxconfig::setConfigBackground(titleView, kHeroEquipTitleViewKey);
    titleView->setClipsToBounds(true);
    // A fixed size, so the caller has to supply just the left and top.
    ui::constraints::make(titleView, [&](ui::ConstraintMaker &make) { make.size().equalTo(kHeroEquipTitleSize); });
    auto *icon = new ui::ImageView();
    heroEquipSetPicture(icon, kHeroEquipInscriptionPicture);
    titleView->addSubview(icon);
    ui::constraints::make(icon, [&](ui::ConstraintMaker &make) {
        make.size().equalTo(kHeroEquipTitleIcon);
        make.left().equalTo(titleView).offset(kHeroEquipTitleIconLeft);
        make.centerY().equalTo(titleView);
    });
    auto *label = new ui::Label();
    label->setFont(ui::Font::systemFont(kHeroEquipTitleFont));
    kxconfig::setConfigText(label, kHeroEquipTitleTextKey);
    label->setText(title);
    titleView->addSubview(label);
    ui::constraints::make(label, [&](ui::ConstraintMaker &make) {
        make.centerY().equalTo(icon);
        make.left().equalTo(ui::rightOf(icon)).offset(kHeroEquipTitleTextGap);
    });
    return titleView;
}

void HeroEquipmentInfoVC::addLine()
{
    for (ui::View *view : m_containerViews)
        addLineToView(view);
}

// Adds a new line on each call and keeps no reference to it, so it should run once per view. The
// view needs a settled width and bottom, as the line takes both from it.
void HeroEquipmentInfoVC::addLineToView(ui::View *view)
{
    auto *line = new ui::View();
    kxconfig::setConfigBackground(line, kHeroEquipLineKey);
    view->addSubview(line);
    ui::constraints::make(line, [&](ui::ConstraintMaker &make) {
        make.left().right().bottom().equalTo(view);
        make.height().equalTo(kHeroEquipLine);
    });
}

void HeroEquipmentInfoVC::goToEquipmentDetail(ui::Button *sender)
{
    openEquipmentDetail(heroEquipRecordOf(sender));
}

// The common end of both ways in: section buttons arrive through goToEquipmentDetail, best-build
// items through their callback.
void HeroEquipmentInfoVC::openEquipmentDetail(const Record &record)
{
    auto *detail = new EquipmentDetailVC();
    detail->setData(record);
    if (ui::NavigationController *navigation = navigationController())
        navigation->pushViewController(detail, true);
}

void HeroEquipmentInfoVC::goToInscriptionSmulator()
{
    KXNamedScreen::push(navigationController(), kHeroEquipmentInfoSimulatorClass);
}

// Sets the width first, lets the constraints settle, then measures. For example, a pair of 226
// starting at 10 ends at 236; without best builds the inscriptions start at 236 + 15 + 15 = 266,
// two rows of them end at 529, and the content becomes 544 tall.
void HeroEquipmentInfoVC::layoutContent()
{
    ui::View *root = view();
    const ui::Rect bounds = root->bounds();
    m_scrollView->setFrame(bounds);
    // The old height is kept for now, since the real one is not known until the constraints have
    // run at this width.
    m_contentView->setFrame(ui::Rect(0, 0, bounds.width(), m_contentView->frame().height()));
    m_contentView->layoutIfNeeded();
    // The inscriptions area is the lowest and has a valid frame even at height 0, so its bottom
    // edge marks the end of the page.
    const double height = m_inscriptionsView->frame().maxY() + kHeroEquipBlockGap;
    // Skips setting a frame that would change nothing.
    if (height != m_contentView->frame().height())
        m_contentView->setFrame(ui::Rect(0, 0, bounds.width(), height));
    m_scrollView->setContentSize(ui::Size(bounds.width(), height));
}

// Keys kept on the views again, after a switch; pictures by name anew.
void HeroEquipmentInfoVC::viewSwitchTheme()
{
    // Buttons keep the loading field's key after their picture came: left alone.
    const std::function<void(ui::View *)> reapply = [&](ui::View *v) {
        const QString background = kxconfig::configBackground(v);
        if (!background.isEmpty() && !dynamic_cast<KXThemeProtocol *>(v) && !dynamic_cast<ui::Button *>(v))
            kxconfig::setConfigBackground(v, background);
        // Looked up by name again, as the same name can give another picture in the new theme.
        if (const QString *picture = v->attachedObjectAs<QString>(&kHeroEquipPictureNameKey))
            static_cast<ui::ImageView *>(v)->setImage(ui::imageNamed(*picture));
        if (auto *label = dynamic_cast<ui::Label *>(v)) {
            const QString text = kxconfig::configText(label);
            if (!text.isEmpty())
                kxconfig::setConfigText(label, text);
        }
        // Checked after the picture and label steps, so those still apply to such a view; its
        // subviews are left to it.
        if (dynamic_cast<KXThemeProtocol *>(v))
            return; // it follows the theme itself
        for (ui::View *child : v->subviews())
            reapply(child);
    };
    // Asks for the view without causing it to load. A page not yet loaded has nothing to update.
    if (ui::View *root = viewIfLoaded())
        reapply(root);
}

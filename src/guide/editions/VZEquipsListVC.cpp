/*
 * Shows the records of a template's data file as a grid under a bar, narrowed by two option lists
 * or by a typed name. The choices sit in m_type1, m_type2 and m_searchString; a change to them is
 * followed by a pass that rebuilds m_equipsArray, and showResult then reloads the table, which
 * reads its rows from that array alone. Opening an option list or leaving the screen cancels the
 * search. The handlers use the views without checks, so they may run only after viewDidLoad has
 * built them.
 */
#include "guide/editions/VZEquipsListVC.h"

#include "guide/editions/VZEquipsListCell.h"

#include "core/KXAppEngine.h"
#include "core/LineView.h"
#include "core/kxconfig.h"
#include "network/KBaseContent+Strategy.h"
#include "widgets/YJSelectListView.h"

#include "foundation/ClassRegistry.h"
#include "ui/Animation.h"
#include "ui/Screen.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/controls/TextField.h"
#include "ui/table/TableView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <algorithm>

namespace {
double screenWidthEquips() { return ui::Screen::bounds().width(); }
// Scales a length given for a screen 375 wide: unitEquips(147) is 147 at that width and 162.288 at
// 414.
double unitEquips(double n) { return screenWidthEquips() * n / 375; }

const QString kEquipsCellIdentifier = QStringLiteral("cell");
// The %1 takes the first two characters of the screen's title, filled in by viewDidLoad.
const QString kEquipsPlaceFormat = QStringLiteral("没有找到符合的%1");
const QString kEquipsPlaceImage = QStringLiteral("攻略-英雄-搜索-深");
const QString kEquipsSearchImage = QStringLiteral("视频_列表视频顶部-搜索.png");
const QString kEquipsClearImage = QStringLiteral("攻略-删除.png");
const QString kEquipsClearPressedImage = QStringLiteral("攻略-删除-点击.png");
const QString kEquipsRoleTypeTitle = QStringLiteral("类型");
const QString kEquipsCountryTitle = QStringLiteral("国家");
const QString kEquipsCancelTitle = QStringLiteral("取消");
const QString kEquipsBarKey = QStringLiteral("B15");
const QString kEquipsFieldTextKey = QStringLiteral("T6");
const QString kEquipsFieldFrameKey = QStringLiteral("L4");
const QString kEquipsBarTitleKey = QStringLiteral("T1");
const QString kEquipsBarSelectedTitleKey = QStringLiteral("T7");
const QString kEquipsDividerKey = QStringLiteral("L1");
const QString kEquipsGridKey = QStringLiteral("B3");
const QString kEquipsPlaceTextKey = QStringLiteral("T2");
const QString kEquipsRoleTypeSelectedKey = QStringLiteral("T7");
const QString kEquipsCountrySelectedKey = QStringLiteral("BT1_normal");
const QString kEquipsListBackgroundKey = QStringLiteral("B3");
constexpr double kEquipsRoleTypeListAlpha = 0.9;
constexpr double kEquipsCountryListAlpha = 0.8;
// Scaled by unitEquips, unlike the other lengths in this block, which are used as they stand. At a
// width of 375 the two option buttons take 294, which leaves 81 for the search button.
constexpr double kEquipsBarButtonWidthUnits = 147;
constexpr double kEquipsDividerY = 10;
constexpr double kEquipsDividerWidth = 0.5;
constexpr double kEquipsDividerHeight = 20;
constexpr double kEquipsOptionRowHeight = 30;
constexpr qint64 kEquipsOptionsPerRowAtMost = 6;
constexpr double kEquipsFieldX = 40;
constexpr double kEquipsFieldY = 5;
constexpr double kEquipsFieldHeight = 30;
constexpr double kEquipsFieldRightSpace = 60;
// Moves the drawn border left of the text field, so the text starts 5 inside it.
constexpr double kEquipsFieldFrameShift = 5;
// Taken off the text field but not off its border, so that typed text ends before the clear
// button.
constexpr double kEquipsFieldNarrowing = 35;
constexpr double kEquipsFieldFrameRadius = 2;
constexpr double kEquipsMagnifierX = 12;
constexpr double kEquipsMagnifierSide = 18;
constexpr double kEquipsClearBoxRight = 85;
constexpr double kEquipsClearBoxSide = 30;
constexpr double kEquipsClearButtonInset = 5;
constexpr double kEquipsClearButtonSide = 19;
constexpr double kEquipsCancelWidth = 50;
constexpr double kEquipsBarFontSize = 14;
constexpr double kEquipsPlaceImageSide = 60;
constexpr double kEquipsPlaceImageY = 80;
constexpr double kEquipsPlaceTextGap = 12;
constexpr double kEquipsPlaceTextHeight = 20;
constexpr double kEquipsPlaceFontSize = 13;
constexpr double kEquipsTitlePrefixLength = 2;

// Replaces the alpha of the keyed colour rather than multiplying it. Used for a background colour,
// it lets the grid show through a list without fading the options drawn on it.
QColor alphaOfEquips(const QString &key, double alpha)
{
    QColor color = KXAppEngine::colorForColorKey(key);
    color.setAlphaF(float(alpha));
    return color;
}
}

VZEquipsListVC::VZEquipsListVC() = default;

// The table holds plain pointers to this object as data source and delegate, so both are taken
// back in case the table outlives it. The QPointer is null when the view was never loaded or the
// table is already gone.
VZEquipsListVC::~VZEquipsListVC()
{
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
}

bool VZEquipsListVC::registerByName()
{
    // The static local runs the registration once, at the first call; later calls return that
    // first result.
    static const bool registered = fnd::ClassRegistry::registerClass<VZEquipsListVC, ui::ViewController>(
        QStringLiteral("VZEquipsListVC"));
    return registered;
}

void VZEquipsListVC::initWithID(const QString &id, const QString &title, const Template &tempData)
{
    KXStrategyBaseVC::initWithID(id, title, tempData);
    // A null template gives an empty path instead of a null dereference. The data is read here,
    // before the view loads, because viewDidLoad fills the option lists and the grid from it.
    m_data = KBaseContentStrategy::initWithViewDataFileName<KXTempleteGrideList>(
        tempData ? tempData->localDataPath : QString());
}

std::vector<VZEquipsListVC::Item> VZEquipsListVC::allItems() const
{
    // Returns a vector of its own, empty while there is no data, so callers may clear or refill
    // m_equipsArray while they loop over the result.
    return m_data && m_data->data ? m_data->data->listData.records() : std::vector<Item>();
}

// --- Set-up ----------------------------------------------------------------------------------

void VZEquipsListVC::viewDidLoad()
{
    KXStrategyBaseVC::viewDidLoad();
    // Covers a screen whose view loads without initWithID having set m_data.
    if (!m_data)
        m_data = KXTempleteGrideList::create();
    // The order of the three calls sets the stacking: option lists are added over the grid, and
    // the search panel over the bar. The option set-up further down needs the lists and buttons
    // that buildBar makes.
    buildGrid();
    buildBar();
    buildSearchPanel();
    // A title shorter than two characters leaves the label without text; a longer one gives only
    // its first two, so "ABCD" puts "AB" into the format.
    if (title().size() >= kEquipsTitlePrefixLength)
        m_placeText1->setText(kEquipsPlaceFormat.arg(title().left(qsizetype(kEquipsTitlePrefixLength))));
    // Both choices at AllValue with an empty search text is the state in which
    // freashDataWithFilter lets every item through.
    m_type1 = AllValue;
    m_type2 = AllValue;
    m_searchString.clear();
    m_equipsArray = allItems();
    initRoleTypeSelectView();
    initRoleCountrySelectView();
    // The same 13/375 share of the width as the gap between cells, so the space below the last row
    // scales with the grid.
    m_tableView->setContentInset(ui::EdgeInsets{0, 0, unitEquips(13), 0});
    // Runs last because it needs the finished table and placeholder: it loads the rows and decides
    // whether the placeholder shows.
    freashDataWithFilter();
}

void VZEquipsListVC::buildGrid()
{
    const ui::Rect bounds = view()->bounds();
    // The clamp keeps the height from going negative when the view is lower than the bar: bounds
    // 30 high give 0, not -10.
    const ui::Rect below(0, BarHeight, bounds.width(), std::max(0.0, bounds.height() - BarHeight));
    m_tableView = new ui::TableView(below, ui::TableViewStyle::Plain);
    m_tableView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    m_tableView->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    kxconfig::setConfigBackground(m_tableView, kEquipsGridKey);
    m_tableView->registerCellClass<VZEquipsListCell>(kEquipsCellIdentifier);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    view()->addSubview(m_tableView);

    // Shares the table's frame and is added after it, so the "nothing found" picture and text
    // cover the empty grid. showResult switches it on and off.
    m_placeView = new ui::View(below);
    m_placeView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    m_placeView->setBackgroundColor(QColor(Qt::transparent));
    // The placeholder lies over the table, so it must not take the touches meant for it.
    m_placeView->setUserInteractionEnabled(false);
    m_placeImage = new ui::ImageView(
        ui::Rect((below.width() - kEquipsPlaceImageSide) / 2, kEquipsPlaceImageY, kEquipsPlaceImageSide, kEquipsPlaceImageSide));
    m_placeImage->setContentMode(ui::ContentMode::Center);
    m_placeImage->setImage(ui::imageNamed(kEquipsPlaceImage));
    m_placeView->addSubview(m_placeImage);
    m_placeText1 = new ui::Label(
        ui::Rect(0, m_placeImage->frame().maxY() + kEquipsPlaceTextGap, below.width(), kEquipsPlaceTextHeight));
    m_placeText1->setTextAlignment(ui::TextAlignment::Center);
    m_placeText1->setFont(ui::Font::systemFont(kEquipsPlaceFontSize));
    kxconfig::setConfigText(m_placeText1, kEquipsPlaceTextKey);
    m_placeView->addSubview(m_placeText1);
    view()->addSubview(m_placeView);
}

void VZEquipsListVC::buildBar()
{
    const double w = screenWidthEquips();
    const double buttonWidth = unitEquips(kEquipsBarButtonWidthUnits);
    m_searchTypeView = new ui::View(ui::Rect(0, 0, w, BarHeight));
    kxconfig::setConfigBackground(m_searchTypeView, kEquipsBarKey);
    // Adds the button to the bar itself, so m_searchTypeView has to exist before the first call.
    // Normal and selected titles get separate colour keys, which is how setSelected shows the
    // active button.
    const auto barButton = [this](const ui::Rect &frame, const QString &title) {
        auto *button = new ui::Button(ui::Button::Type::Custom, frame);
        button->setTitle(title, ui::ControlStateNormal);
        button->titleLabel()->setFont(ui::Font::systemFont(kEquipsBarFontSize));
        kxconfig::setConfigNText(button, kEquipsBarTitleKey);
        kxconfig::setConfigSText(button, kEquipsBarSelectedTitleKey);
        m_searchTypeView->addSubview(button);
        return button;
    };
    m_roleTypeBTN = barButton(ui::Rect(0, 0, buttonWidth, BarHeight), kEquipsRoleTypeTitle);
    // The cast to Button holds because this target is attached to a button only; the same goes for
    // the other two bar buttons.
    m_roleTypeBTN->addTarget(ui::TouchUpInside, this,
                             [this](ui::Control &sender) { onShowSelectedRoleType(static_cast<ui::Button &>(sender)); });
    m_line1 = new LineView(ui::Rect(m_roleTypeBTN->frame().maxX(), kEquipsDividerY, kEquipsDividerWidth, kEquipsDividerHeight));
    kxconfig::setConfigBackground(m_line1, kEquipsDividerKey);
    m_searchTypeView->addSubview(m_line1);
    m_roleCountryBTN = barButton(ui::Rect(m_roleTypeBTN->frame().maxX(), 0, buttonWidth, BarHeight), kEquipsCountryTitle);
    m_roleCountryBTN->addTarget(ui::TouchUpInside, this,
                                [this](ui::Control &sender) { onShowSelectedCountry(static_cast<ui::Button &>(sender)); });
    m_line2 = new LineView(ui::Rect(m_roleCountryBTN->frame().maxX(), kEquipsDividerY, kEquipsDividerWidth, kEquipsDividerHeight));
    kxconfig::setConfigBackground(m_line2, kEquipsDividerKey);
    m_searchTypeView->addSubview(m_line2);
    // The search button takes whatever the two scaled buttons leave, so the bar is filled to the
    // right edge at any rounding of their widths.
    const double searchX = m_roleCountryBTN->frame().maxX();
    m_searchBTN = barButton(ui::Rect(searchX, 0, w - searchX, BarHeight), QString());
    m_searchBTN->setImage(ui::imageNamed(kEquipsSearchImage), ui::ControlStateNormal);
    m_searchBTN->addTarget(ui::TouchUpInside, this,
                           [this](ui::Control &sender) { onShowSearch(static_cast<ui::Button &>(sender)); });
    view()->addSubview(m_searchTypeView);

    // The lists go into the screen's view, not into the bar, since they open below it. They start
    // hidden and with height 0; fillOptionList sets the height once the options are known.
    const auto optionList = [this, w] {
        auto *list = new YJSelectListView(ui::Rect(0, BarHeight, w, 0));
        list->setHidden(true);
        view()->addSubview(list);
        return list;
    };
    m_selectedView = optionList();
    m_countryView = optionList();
}

void VZEquipsListVC::buildSearchPanel()
{
    const double w = screenWidthEquips();
    // Starts one full width to the right, just off the screen; slideSearchPanel moves its x
    // between w and 0.
    m_searchView = new ui::View(ui::Rect(w, 0, w, BarHeight));
    kxconfig::setConfigBackground(m_searchView, kEquipsBarKey);
    m_searchViewWithImage = new ui::View(ui::Rect(0, 0, w, BarHeight));
    m_searchViewWithImage->setAutoresizingMask(ui::FlexibleWidth);
    kxconfig::setConfigBackground(m_searchViewWithImage, kEquipsBarKey);
    m_searchView->addSubview(m_searchViewWithImage);
    m_searchViewImage = new ui::ImageView(
        ui::Rect(kEquipsMagnifierX, (BarHeight - kEquipsMagnifierSide) / 2, kEquipsMagnifierSide, kEquipsMagnifierSide));
    m_searchViewImage->setImage(ui::imageNamed(kEquipsSearchImage));
    m_searchViewWithImage->addSubview(m_searchViewImage);

    // Places border, text, clear button and cancel button side by side. At a width of 375 the
    // border spans 35 to 310, the text field 40 to 280, the clear button starts at 295 and the
    // cancel button at 320. Changing one of these constants means checking its neighbours.
    const ui::Rect fieldFrame(kEquipsFieldX, kEquipsFieldY, w - kEquipsFieldX - kEquipsFieldRightSpace, kEquipsFieldHeight);
    auto *fieldFrameView = new ui::View(ui::Rect(fieldFrame.x() - kEquipsFieldFrameShift, fieldFrame.y(),
                                                 fieldFrame.width(), fieldFrame.height()));
    fieldFrameView->setBackgroundColor(QColor(Qt::transparent));
    fieldFrameView->setBorderColor(KXAppEngine::colorForColorKey(kEquipsFieldFrameKey));
    fieldFrameView->setBorderWidth(1);
    fieldFrameView->setCornerRadius(kEquipsFieldFrameRadius);
    fieldFrameView->setAutoresizingMask(ui::FlexibleWidth);
    m_searchView->addSubview(fieldFrameView);
    m_searchField = new ui::TextField(
        ui::Rect(fieldFrame.x(), fieldFrame.y(), fieldFrame.width() - kEquipsFieldNarrowing, fieldFrame.height()));
    m_searchField->setBackgroundColor(QColor(Qt::transparent));
    kxconfig::setConfigText(m_searchField, kEquipsFieldTextKey);
    // The field's built-in clear button stays off because m_searchDelBtn does that work through
    // searchClear, which also resets the filter.
    m_searchField->setClearButtonMode(ui::TextField::ViewMode::Never);
    m_searchField->addTarget(ui::EditingChanged, this, [this] { textFieldEditChanged(); });
    m_searchField->setShouldReturn(this, [this] { return textFieldShouldReturn(); });
    m_searchView->addSubview(m_searchField);
    m_searchView->bringSubviewToFront(m_searchField);

    auto *clearBox = new ui::View(ui::Rect(w - kEquipsClearBoxRight, kEquipsFieldY, kEquipsClearBoxSide, kEquipsClearBoxSide));
    clearBox->setBackgroundColor(QColor(Qt::transparent));
    m_searchDelBtn = new ui::Button(ui::Button::Type::Custom,
                                    ui::Rect(kEquipsClearButtonInset, kEquipsClearButtonInset, kEquipsClearButtonSide, kEquipsClearButtonSide));
    m_searchDelBtn->setBackgroundImage(ui::imageNamed(kEquipsClearImage), ui::ControlStateNormal);
    m_searchDelBtn->setBackgroundImage(ui::imageNamed(kEquipsClearPressedImage), ui::ControlStateHighlighted);
    m_searchDelBtn->addTarget(ui::TouchUpInside, this, [this] { searchClear(); });
    // The field starts empty; textFieldEditChanged shows the button as soon as there is text.
    m_searchDelBtn->setHidden(true);
    clearBox->addSubview(m_searchDelBtn);
    m_searchView->addSubview(clearBox);

    m_searchCancelBtn = new ui::Button(ui::Button::Type::Custom,
                                       ui::Rect(w - kEquipsCancelWidth - kEquipsFieldY, kEquipsFieldY, kEquipsCancelWidth, kEquipsFieldHeight));
    m_searchCancelBtn->setTitle(kEquipsCancelTitle, ui::ControlStateNormal);
    m_searchCancelBtn->titleLabel()->setFont(ui::Font::systemFont(kEquipsBarFontSize));
    kxconfig::setConfigNText(m_searchCancelBtn, kEquipsBarTitleKey);
    m_searchCancelBtn->addTarget(ui::TouchUpInside, this, [this] { onCancelSearch(); });
    m_searchView->addSubview(m_searchCancelBtn);
    view()->addSubview(m_searchView);
}

// --- Option lists ------------------------------------------------------------------------------

void VZEquipsListVC::initRoleTypeSelectView()
{
    fillOptionList(Filter::RoleType);
}

void VZEquipsListVC::initRoleCountrySelectView()
{
    fillOptionList(Filter::Country);
}

// Both lists are filled by this one method, and the filter value picks the list, the bar button
// and the catalog column that belong together. chooseOption repeats the same pairing and has to
// stay in step with it.
void VZEquipsListVC::fillOptionList(Filter filter)
{
    const bool roleType = filter == Filter::RoleType;
    YJSelectListView *list = roleType ? m_selectedView : m_countryView;
    ui::Button *barButton = roleType ? m_roleTypeBTN : m_roleCountryBTN;
    const auto catalog = m_data && m_data->data ? m_data->data->catalog : nullptr;
    const auto types = catalog ? (roleType ? catalog->type1 : catalog->type2).records()
                               : std::vector<std::shared_ptr<KXTempleteTypeData>>();
    list->setLineHeight(kEquipsOptionRowHeight);
    // One column per option up to six: four options give 4, nine give 6 and wrap onto a second
    // row.
    list->setRowCount(std::min<qint64>(qint64(types.size()), kEquipsOptionsPerRowAtMost));
    list->setSelectButtonColor(KXAppEngine::colorForColorKey(roleType ? kEquipsRoleTypeSelectedKey : kEquipsCountrySelectedKey));
    list->setBackgroundColor(alphaOfEquips(kEquipsListBackgroundKey, roleType ? kEquipsRoleTypeListAlpha : kEquipsCountryListAlpha));
    // Without options the list keeps height 0 and the bar button keeps its built-in title. No
    // selection block is set either.
    if (types.empty())
        return;
    QVariantList options;
    // The whole record travels along as "object" so that chooseOption can read its tabName later;
    // "value" is the text the filter compares.
    for (const auto &type : types)
        options << QVariantMap{{"object", type->jsonDictionary()}, {"value", type->name}};
    list->setSelectList(options);
    ui::Rect frame = list->frame();
    // Read after setSelectList, because the content height depends on the options just set.
    frame.size.height = list->contentSize().height;
    list->setFrame(frame);
    // The first option's tabName replaces the built-in title as the caption shown before a choice
    // is made.
    barButton->setTitle(types.front()->tabName, ui::ControlStateNormal);
    // The block is stored in the list view, so it holds a weak pointer and does nothing once the
    // controller is gone.
    QPointer<VZEquipsListVC> self(this);
    list->setListSelected([self, filter](const QString &value, const QVariant &, const QVariant &object) {
        if (self)
            self->chooseOption(filter, value, object);
    });
}

// Closes the list, updates the bar button, stores the choice and filters again. The choice must be
// stored before freashDataWithFilter, which reads it from the member.
void VZEquipsListVC::chooseOption(Filter filter, const QString &value, const QVariant &record)
{
    const bool roleType = filter == Filter::RoleType;
    YJSelectListView *list = roleType ? m_selectedView : m_countryView;
    ui::Button *barButton = roleType ? m_roleTypeBTN : m_roleCountryBTN;
    list->setHidden(true);
    // Choosing AllValue puts the column's tabName back on the button, so it again names the
    // filter; any other choice shows its own text. The record is read only in the first case.
    barButton->setTitle(value == AllValue ? record.toMap().value("tabName").toString() : value,
                        ui::ControlStateNormal);
    barButton->setSelected(false);
    (roleType ? m_type1 : m_type2) = value;
    freashDataWithFilter();
    if (m_equipsArray.empty())
        KXAppEngine::shareEngine().showToastWith(NothingFound);
}

// --- Filtering --------------------------------------------------------------------------------

void VZEquipsListVC::freashDataWithFilter()
{
    // Shortcut for the unfiltered state. It gives the same items, in the same order, as the loop
    // would.
    if (m_type1 == AllValue && m_type2 == AllValue && m_searchString.isEmpty()) {
        m_equipsArray = allItems();
    } else {
        m_equipsArray.clear();
        for (const Item &item : allItems()) {
            // The three tests are joined by "and", and each passes by itself when its filter is
            // off. They look for containment, not equality, so an item matches when its type1
            // merely includes the chosen value.
            const bool roleType = m_type1 == AllValue || item->type1.contains(m_type1);
            // An item whose type2 is exactly AnyGender passes whichever value m_type2 holds.
            const bool country = m_type2 == AllValue || item->type2 == AnyGender || item->type2.contains(m_type2);
            const bool named = m_searchString.isEmpty() || item->name.contains(m_searchString);
            if (roleType && country && named)
                m_equipsArray.push_back(item);
        }
    }
    showResult();
}

void VZEquipsListVC::freashDataWithSearch()
{
    // Matches names across all items and leaves m_type1 and m_type2 aside, so a search also finds
    // items the chosen options would drop. The options keep their values and apply again when
    // freashDataWithFilter next runs.
    m_equipsArray.clear();
    for (const Item &item : allItems()) {
        if (item->name.contains(m_searchString))
            m_equipsArray.push_back(item);
    }
    showResult();
}

void VZEquipsListVC::showResult()
{
    // Both passes end here, so the placeholder and the rows come from the same m_equipsArray.
    // Whoever changes that array must come through here, or the table's row count no longer fits
    // the data.
    m_placeView->setHidden(!m_equipsArray.empty());
    m_tableView->reloadData();
}

// --- Bar and search panel ----------------------------------------------------------------------------

void VZEquipsListVC::changeBTNSSelectedStates(ui::Button *sender)
{
    // Selects the sender and deselects the other two; a null sender would deselect all three.
    for (ui::Button *button : {m_roleTypeBTN.data(), m_roleCountryBTN.data(), m_searchBTN.data()})
        button->setSelected(button == sender);
}

void VZEquipsListVC::onShowSelectedRoleType(ui::Button &sender)
{
    changeBTNSSelectedStates(&sender);
    // A toggle: the first tap opens the list, a second closes it.
    m_selectedView->setHidden(!m_selectedView->isHidden());
    // Corrects the selection made above, which marks the sender even when this tap has just closed
    // its list.
    m_roleTypeBTN->setSelected(!m_selectedView->isHidden());
    m_countryView->setHidden(true);
    m_searchView->setHidden(true);
    // Drops any search text and filters again, so the grid behind the list shows the result of the
    // options alone.
    onCancelSearch();
}

void VZEquipsListVC::onShowSelectedCountry(ui::Button &sender)
{
    changeBTNSSelectedStates(&sender);
    // The mirror image of onShowSelectedRoleType: it toggles its own list and closes the other, so
    // the two are not open together.
    m_countryView->setHidden(!m_countryView->isHidden());
    m_roleCountryBTN->setSelected(!m_countryView->isHidden());
    m_selectedView->setHidden(true);
    m_searchView->setHidden(true);
    onCancelSearch();
}

void VZEquipsListVC::onShowSearch(ui::Button &sender)
{
    changeBTNSSelectedStates(&sender);
    // The option handlers hide the panel outright, not just move it away, so it has to be made
    // visible before it slides in.
    m_searchView->setHidden(false);
    m_selectedView->setHidden(true);
    m_countryView->setHidden(true);
    slideSearchPanel(true);
}

void VZEquipsListVC::slideSearchPanel(bool in)
{
    // The animation may end after the screen is gone; both blocks check this pointer before they
    // touch a view.
    QPointer<VZEquipsListVC> self(this);
    ui::Animation::animate(
        SlideSeconds,
        [self, in] {
            if (!self)
                return;
            ui::Rect frame = self->m_searchView->frame();
            // Only x changes: 0 covers the bar, the screen's width parks the panel off the right
            // edge.
            frame.origin.x = in ? 0 : screenWidthEquips();
            self->m_searchView->setFrame(frame);
        },
        [self, in](bool) {
            // Sliding out needs no follow-up, since onCancelSearch has already shown the bar and
            // released the keyboard.
            if (!self || !in)
                return;
            self->m_searchField->becomeFirstResponder();
            // Hidden only after the slide, so the bar stays visible while the panel moves over it.
            self->m_searchTypeView->setHidden(true);
        });
}

void VZEquipsListVC::onCancelSearch()
{
    // Shown before the panel starts to leave, so there is a bar to uncover.
    m_searchTypeView->setHidden(false);
    slideSearchPanel(false);
    // Not the final state: freashDataWithFilter at the end shows the placeholder again if the
    // options match nothing.
    m_placeView->setHidden(true);
    m_searchBTN->setSelected(false);
    m_searchField->setText(QString());
    // Must be empty before the filter runs below, or the old text would still narrow the items.
    m_searchString.clear();
    // No text, so nothing to clear.
    m_searchDelBtn->setHidden(true);
    m_searchField->resignFirstResponder();
    freashDataWithFilter();
}

void VZEquipsListVC::textFieldEditChanged()
{
    // Runs at each edit, so the grid follows the typing without waiting for the return key.
    m_searchString = m_searchField->text();
    m_searchDelBtn->setHidden(m_searchString.isEmpty());
    freashDataWithSearch();
}

bool VZEquipsListVC::textFieldShouldReturn()
{
    // With results the keyboard closes to free the grid; without any it stays up, so the text can
    // be changed, and a toast tells why.
    if (!m_equipsArray.empty())
        m_searchField->resignFirstResponder();
    else
        KXAppEngine::shareEngine().showToastWith(NothingFound);
    return true;
}

void VZEquipsListVC::searchClear()
{
    // Empties the field but leaves the panel open and the keyboard as it is, unlike
    // onCancelSearch. The grid returns to the items of the chosen options.
    m_searchField->setText(QString());
    m_searchString.clear();
    freashDataWithFilter();
    m_searchDelBtn->setHidden(true);
}

void VZEquipsListVC::viewDidDisappear(bool animated)
{
    KXStrategyBaseVC::viewDidDisappear(animated);
    // On return the screen shows the plain bar without open lists or search text. m_type1, m_type2
    // and the button captions are left alone, so the chosen options still apply.
    clearSelectedItemAndSearchItem();
}

void VZEquipsListVC::clearSelectedItemAndSearchItem()
{
    // Goes first because it slides the panel and filters again, but closes neither list; the lines
    // below hide those and deselect the option buttons.
    onCancelSearch();
    m_selectedView->setHidden(true);
    m_countryView->setHidden(true);
    m_searchView->setHidden(true);
    for (ui::Button *button : {m_roleTypeBTN.data(), m_roleCountryBTN.data(), m_searchBTN.data()})
        button->setSelected(false);
}

// --- Grid --------------------------------------------------------------------------------------------

int VZEquipsListVC::numberOfSections(ui::TableView &)
{
    return 1;
}

int VZEquipsListVC::numberOfRows(ui::TableView &, int)
{
    // Rounds up to whole rows: 8 items give 2, 9 give 2 + 1 = 3, and an empty array gives 0.
    const int n = int(m_equipsArray.size());
    return n / VZEquipsListCell::ItemsPerRow + (n % VZEquipsListCell::ItemsPerRow ? 1 : 0);
}

ui::TableViewCell *VZEquipsListVC::cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    auto *cell = static_cast<VZEquipsListCell *>(tableView.dequeueReusableCell(kEquipsCellIdentifier, indexPath));
    // Row r covers items 4r up to, but not including, 4r + 4, cut at the end of the array. With 9
    // items row 2 runs from 8 to min(12, 9) = 9 and holds one item.
    const size_t from = size_t(indexPath.row) * VZEquipsListCell::ItemsPerRow;
    const size_t to = std::min(from + VZEquipsListCell::ItemsPerRow, m_equipsArray.size());
    QPointer<VZEquipsListVC> self(this);
    // Set on every call because cells are reused. The weak pointer keeps a tap on a leftover cell
    // from reaching a destroyed controller, and a null item opens nothing.
    cell->setSelectedBlock([self](const Item &item) {
        if (!self || !item)
            return;
        // Ends editing first, so the keyboard does not stay up over the next page.
        self->view()->endEditing(true);
        // Converted to the base pointer before it is wrapped, because std::any gives its content
        // back only under the exact type stored.
        self->goToNextPage(item, std::any(std::shared_ptr<KBaseContent>(item)));
    });
    // Both branches build an Items value, so the std::any holds the same type even for an empty
    // row. The check also keeps a row past the end from forming an iterator beyond the array.
    cell->setData(from < to ? VZEquipsListCell::Items(m_equipsArray.begin() + qsizetype(from),
                                                      m_equipsArray.begin() + qsizetype(to))
                            : VZEquipsListCell::Items());
    return cell;
}

std::optional<double> VZEquipsListVC::heightForRow(ui::TableView &, const ui::IndexPath &)
{
    // An empty record will do, since the height depends on the screen's width alone.
    return VZEquipsListCell::cellHeight(std::any());
}

/*
 * Runs the inscription simulator: three rows of coloured slots, the summed attributes of what they
 * hold, and a bar to reset or save. The record attached to each slot button is the page's real
 * state; the four key and value lists are derived from it and shown in the labels. A tap opens the
 * picker, whose choice goes through placeInSlot to reLoadAllData, which sums the slots again. A
 * page with an identifier is filled from the store in viewWillAppear. Summing only adds to the
 * lists, so initArray has to come before each new pass.
 */
#include "inscription/HeroInscriptionVC.h"

#include "inscription/HeroInscriptionDetailView.h"
#include "inscription/HeroInscriptionSaveListVC.h"
#include "inscription/HeroInscriptionsView.h"
#include "inscription/model/HeroInscriptionInfoData.h"
#include "inscription/model/InscriptionAttributeTable.h"

#include "core/kxconfig.h"
#include "core/kxscan.h"
#include "core/kxviewlayout.h"
#include "core/kxwebbutton.h"
#include "core/kxwebimage.h"
#include "widgets/KXAlertView.h"
#include "widgets/KXPopupMenu.h"
#include "widgets/KXPopupMenuItem.h"

#include "foundation/ClassRegistry.h"
#include "image/ButtonLoading.h"
#include "layout/Constraints.h"
#include "photos/AssetsLibrary.h"
#include "ui/Screen.h"
#include "ui/controllers/BarButtonItem.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/overlays/Toast.h"
#include "ui/text/AttributedString.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"
#include "ui/text/ParagraphStyle.h"

#include <QPainter>

#include <algorithm>
#include <any>
#include <cmath>
#include <initializer_list>

namespace {

const QString kSimulatorBackground = QStringLiteral("铭文bg.jpg");
const QString kSimulatorPlaceholder = QStringLiteral("铭文占位图");
const QString kSimulatorBlueSlot = QStringLiteral("铭文b");
const QString kSimulatorGreenSlot = QStringLiteral("铭文g");
const QString kSimulatorRedSlot = QStringLiteral("铭文r");
const QString kSimulatorBackImage = QStringLiteral("返回");
const QString kSimulatorBackPressImage = QStringLiteral("返回press");
const QString kSimulatorMoreImage = QStringLiteral("动态-更多.png");
const QString kSimulatorMorePressImage = QStringLiteral("动态-更多press.png");
const QString kSimulatorPlansEntry = QStringLiteral("方案");
const QString kSimulatorPlansImage = QStringLiteral("弹窗_铭文方案");
const QString kSimulatorShotEntry = QStringLiteral("截图");
const QString kSimulatorShotImage = QStringLiteral("弹窗_截图");
const QString kSimulatorResetQuestion = QStringLiteral("确认重置所有铭文吗？");
const QString kSimulatorCancel = QStringLiteral("取消");
const QString kSimulatorConfirm = QStringLiteral("确认");
const QString kSimulatorUnsaved = QStringLiteral("方案未保存");
const QString kSimulatorLeaveQuestion = QStringLiteral("确认退出？");
const QString kSimulatorLeave = QStringLiteral("确定退出");
const QString kSimulatorShotSaved = QStringLiteral("图片已保存到相册");
const QString kSimulatorShotFailed = QStringLiteral("图片保存失败");
const QString kSimulatorTotalCaption = QStringLiteral("铭文总等级");
const QString kSimulatorGeneralTitle = QStringLiteral("基础属性");
const QString kSimulatorAdventureTitle = QStringLiteral("冒险属性");
const QString kSimulatorResetTitle = QStringLiteral("重置");
const QString kSimulatorSaveTitle = QStringLiteral("保存");
const QString kSimulatorButtonKey = QStringLiteral("B16");
const QString kSimulatorPanelKey = QStringLiteral("B2");
const QString kSimulatorHeadingKey = QStringLiteral("S2");
const QString kSimulatorNameKey = QStringLiteral("T3");
const QString kSimulatorKeyKey = QStringLiteral("T2");
const QString kSimulatorValueKey = QStringLiteral("T5");
const QString kSimulatorBlueType = QStringLiteral("1");
const QString kSimulatorGreenType = QStringLiteral("2");
const QString kSimulatorRedType = QStringLiteral("3");
const QColor kSimulatorDisabledGrey(0xb5, 0xb5, 0xbf);
const ui::Rect kSimulatorBackFrame(0, 0, 24, 30);
const ui::Rect kSimulatorMoreFrame(0, 0, 24, 18);
constexpr double kSimulatorMenuRightInset = 30;
constexpr double kSimulatorMenuY = 72;
constexpr double kSimulatorMargin = 15;
constexpr double kSimulatorSlotGap = 4;
constexpr double kSimulatorRowTop = 16;
constexpr double kSimulatorRowGap = 12;
constexpr double kSimulatorBottomHeight = 50;
constexpr double kSimulatorButtonHeight = 34;
constexpr double kSimulatorCorner = 4;
constexpr double kSimulatorLineSpacing = 7;
constexpr double kSimulatorFont = 12;
// Slots are numbered across the colours, so a saved plan names each one.
constexpr int kSimulatorFirstTag[] = {1, 11, 21};

ui::Label *simulatorLabel(const QString &colorKey)
{
    auto *label = new ui::Label();
    label->setFont(ui::Font::systemFont(kSimulatorFont));
    label->setNumberOfLines(0);
    kxconfig::setConfigText(label, colorKey);
    return label;
}

ui::Button *simulatorButton(const QString &title)
{
    auto *button = new ui::Button();
    button->setTitle(title, ui::ControlStateNormal);
    button->titleLabel()->setFont(ui::Font::systemFont(kSimulatorFont));
    return button;
}

} // namespace

// The page starts below the navigation bar, whichever its look.
HeroInscriptionVC::HeroInscriptionVC()
{
    setEdgesForExtendedLayout(ui::RectEdgeNone);
}

HeroInscriptionVC::HeroInscriptionVC(const QVariantMap &plan)
    : m_saveDic(plan)
{
    setEdgesForExtendedLayout(ui::RectEdgeNone);
    // A plan without an identifier leaves m_identifier empty, and viewWillAppear then loads
    // nothing; a later save gives the page one.
    if (plan.contains(QStringLiteral("identifier")))
        m_identifier = plan.value(QStringLiteral("identifier")).toString();
}

HeroInscriptionVC::~HeroInscriptionVC()
{
    // An open menu would otherwise stay behind with callbacks that no longer have a screen; with
    // no menu this does nothing.
    closeMenu();
}

bool HeroInscriptionVC::registerByName()
{
    // The function-local static runs the registration once; later calls return the first result.
    static const bool registered =
        fnd::ClassRegistry::registerClass<HeroInscriptionVC, ui::ViewController>(QStringLiteral("HeroInscriptionVC"));
    return registered;
}

std::shared_ptr<HeroInscriptionInfoData> HeroInscriptionVC::inscriptionOf(const ui::View *slot)
{
    // A slot is empty when nothing is attached or when the attached type differs. The pointer form
    // of any_cast answers null instead of throwing, but it matches the exact type: the record has
    // to be attached as a shared_ptr to HeroInscriptionInfoData, not as a raw pointer or a
    // shared_ptr to its base.
    const std::any *attached = slot ? kxviewlayout::customObj(slot) : nullptr;
    const auto *record = attached ? std::any_cast<std::shared_ptr<HeroInscriptionInfoData>>(attached) : nullptr;
    return record ? *record : nullptr;
}

KXPopupMenu *HeroInscriptionVC::menu() const { return qobject_cast<KXPopupMenu *>(m_menu.data()); }

// ---- set-up -----------------------------------------------------------------------------

void HeroInscriptionVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    // The order matters: buildBottomBar lays the attribute panel between m_totalDegree and the
    // bar, so both earlier steps have to be done, and setButtonsBgImage and setUpUI write to views
    // that the three build steps create.
    buildSlots();
    buildAttributes();
    buildBottomBar();
    setButtonsBgImage();
    configNaviItem();
    setUpUI();
}

void HeroInscriptionVC::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // A page that was never stored keeps what its slots hold. One with an identifier is filled
    // again from the store, with the lists emptied first because filling adds to them.
    if (m_identifier.isEmpty())
        return;
    initArray();
    fillContentWithSaveIdentifier(m_identifier);
}

void HeroInscriptionVC::buildSlots()
{
    ui::View *root = view();
    m_bgImage = new ui::ImageView();
    root->addSubview(m_bgImage);
    ui::constraints::make(m_bgImage, [root](ui::ConstraintMaker &make) { make.edges().equalTo(root); });
    const double width = ui::Screen::bounds().width();
    // Square slots share the width left by the margins and gaps. If SlotsPerColour is 10, a width
    // of 375 gives (375 - 30 - 36) / 10 = 30.9 a side.
    const double side = (width - 2 * kSimulatorMargin - (SlotsPerColour - 1) * kSimulatorSlotGap) / SlotsPerColour;
    // The index colour ties three things together: this order, the first tags and the choice of
    // picker below.
    QList<ui::Button *> *rows[] = {&m_blueButtons, &m_greenButtons, &m_redButtons};
    const QPointer<HeroInscriptionVC> self(this);
    for (int colour = 0; colour < 3; ++colour) {
        for (int i = 0; i < SlotsPerColour; ++i) {
            auto *slot = new ui::Button();
            // Blue tags start at 1, green at 11, red at 21, so the third green slot is 13. Stored
            // plans use these tags as keys, so changing them would move or lose inscriptions in
            // plans already saved, and more than 10 slots a colour would make tags collide.
            slot->setTag(kSimulatorFirstTag[colour] + i);
            root->addSubview(slot);
            slot->setFrame(ui::Rect(kSimulatorMargin + i * (side + kSimulatorSlotGap),
                                    kSimulatorRowTop + colour * (side + kSimulatorRowGap), side, side));
            // The slot and colour are captured by value, as the loop variables are gone when a tap
            // arrives.
            slot->addTarget(ui::TouchUpInside, this, [self, slot, colour] {
                if (!self)
                    return;
                if (colour == 0)
                    self->showBlueInscriptions(slot);
                else if (colour == 1)
                    self->showGreenInscriptions(slot);
                else
                    self->showRedInscriptions(slot);
            });
            // Appending from left to right keeps list order equal to tag order, which dealSaveData
            // and the sums follow.
            rows[colour]->append(slot);
        }
    }
    auto *caption = simulatorLabel(kSimulatorNameKey);
    caption->setText(kSimulatorTotalCaption);
    root->addSubview(caption);
    m_totalDegree = simulatorLabel(kSimulatorValueKey);
    m_totalDegree->setFont(ui::Font::boldSystemFont(16));
    root->addSubview(m_totalDegree);
    // With a side of 30.9 the rows end at 16 + 92.7 + 24 = 132.7, and the caption starts one row
    // gap lower, at 144.7.
    const double rowsBottom = kSimulatorRowTop + 3 * side + 2 * kSimulatorRowGap;
    ui::constraints::make(caption, [&](ui::ConstraintMaker &make) {
        make.left().equalTo(root).offset(kSimulatorMargin);
        make.top().equalTo(root).offset(rowsBottom + kSimulatorRowGap);
    });
    ui::constraints::make(m_totalDegree, [&](ui::ConstraintMaker &make) {
        make.left().equalTo(ui::rightOf(caption)).offset(8);
        make.centerY().equalTo(caption);
    });
}

void HeroInscriptionVC::buildAttributes()
{
    ui::View *root = view();
    // The panel gets its contents here but its own place only in buildBottomBar, since its lower
    // edge hangs on the bar.
    m_attributeContainerView = new ui::View();
    kxconfig::setConfigBackground(m_attributeContainerView, kSimulatorPanelKey);
    m_attributeContainerView->setCornerRadius(kSimulatorCorner);
    root->addSubview(m_attributeContainerView);
    m_generalTItleView = simulatorButton(kSimulatorGeneralTitle);
    m_adventureTitleView = simulatorButton(kSimulatorAdventureTitle);
    m_generalAttributeNameLabel = simulatorLabel(kSimulatorKeyKey);
    m_generalAttributeValueLabel = simulatorLabel(kSimulatorValueKey);
    m_adventureAttributeNameLabel = simulatorLabel(kSimulatorKeyKey);
    m_adventureAttributeValueLabel = simulatorLabel(kSimulatorValueKey);
    ui::View *box = m_attributeContainerView;
    ui::Button *headings[] = {m_generalTItleView, m_adventureTitleView};
    ui::Label *names[] = {m_generalAttributeNameLabel, m_adventureAttributeNameLabel};
    ui::Label *values[] = {m_generalAttributeValueLabel, m_adventureAttributeValueLabel};
    // Two columns of equal width, general on the left. At a screen width of 375 each half is
    // 172.5, so the columns start at 10 and 182.5; each is 152.5 wide, split into 91.5 for names
    // and 61 for values.
    const double half = (ui::Screen::bounds().width() - 2 * kSimulatorMargin) / 2;
    for (int g = 0; g < 2; ++g) {
        kxconfig::setConfigBackground(headings[g], kSimulatorHeadingKey);
        kxconfig::setConfigNText(headings[g], kSimulatorNameKey);
        for (ui::View *v : std::initializer_list<ui::View *>{headings[g], names[g], values[g]})
            box->addSubview(v);
        const double left = g * half + 10;
        ui::constraints::make(headings[g], [&](ui::ConstraintMaker &make) {
            make.left().equalTo(box).offset(left);
            make.top().equalTo(box).offset(10);
            make.width().equalTo(half - 20);
            make.height().equalTo(22);
        });
        ui::constraints::make(names[g], [&](ui::ConstraintMaker &make) {
            make.left().equalTo(box).offset(left);
            make.top().equalTo(ui::bottomOf(headings[g])).offset(8);
            make.width().equalTo((half - 20) * 0.6);
        });
        ui::constraints::make(values[g], [&](ui::ConstraintMaker &make) {
            make.left().equalTo(ui::rightOf(names[g]));
            make.top().equalTo(names[g]);
            make.width().equalTo((half - 20) * 0.4);
        });
    }
}

void HeroInscriptionVC::buildBottomBar()
{
    ui::View *root = view();
    m_bottomView = new ui::View();
    kxconfig::setConfigBackground(m_bottomView, kSimulatorPanelKey);
    root->addSubview(m_bottomView);
    ui::constraints::make(m_bottomView, [root](ui::ConstraintMaker &make) {
        make.left().right().bottom().equalTo(root);
        make.height().equalTo(kSimulatorBottomHeight);
    });
    // Possible only now that m_bottomView exists; the panel takes whatever height lies between the
    // total and the bar.
    ui::constraints::make(m_attributeContainerView, [&](ui::ConstraintMaker &make) {
        make.left().equalTo(root).offset(kSimulatorMargin);
        make.right().equalTo(root).offset(-kSimulatorMargin);
        make.top().equalTo(ui::bottomOf(m_totalDegree)).offset(kSimulatorRowGap);
        make.bottom().equalTo(ui::topOf(m_bottomView)).offset(-kSimulatorRowGap);
    });
    m_resetButton = simulatorButton(kSimulatorResetTitle);
    m_saveButton = simulatorButton(kSimulatorSaveTitle);
    const QPointer<HeroInscriptionVC> self(this);
    m_resetButton->addTarget(ui::TouchUpInside, this, [self] {
        if (self)
            self->resetData();
    });
    m_saveButton->addTarget(ui::TouchUpInside, this, [self] {
        if (self)
            self->saveData();
    });
    ui::View *bar = m_bottomView;
    m_bottomView->addSubview(m_resetButton);
    m_bottomView->addSubview(m_saveButton);
    ui::constraints::make(m_resetButton, [&](ui::ConstraintMaker &make) {
        make.left().equalTo(bar).offset(kSimulatorMargin);
        make.centerY().equalTo(bar);
        make.height().equalTo(kSimulatorButtonHeight);
        make.right().equalTo(ui::centerXOf(bar)).offset(-kSimulatorMargin / 2);
    });
    ui::constraints::make(m_saveButton, [&](ui::ConstraintMaker &make) {
        make.right().equalTo(bar).offset(-kSimulatorMargin);
        make.centerY().equalTo(bar);
        make.height().equalTo(kSimulatorButtonHeight);
        make.left().equalTo(ui::centerXOf(bar)).offset(kSimulatorMargin / 2);
    });
}

void HeroInscriptionVC::configNaviItem()
{
    const QPointer<HeroInscriptionVC> self(this);
    auto *back = new ui::Button(kSimulatorBackFrame);
    back->setImage(ui::imageNamed(kSimulatorBackImage), ui::ControlStateNormal);
    back->setImage(ui::imageNamed(kSimulatorBackPressImage), ui::ControlStateHighlighted);
    // With its own back button the page routes leaving through onBack, which can ask about unsaved
    // changes.
    back->addTarget(ui::TouchUpInside, this, [self] {
        if (self)
            self->onBack();
    });
    navigationItem()->setLeftBarButtonItems({ui::BarButtonItem::createWithCustomView(back)});
    m_menuButton = new ui::Button(kSimulatorMoreFrame);
    m_menuButton->setImage(ui::imageNamed(kSimulatorMoreImage), ui::ControlStateNormal);
    m_menuButton->setImage(ui::imageNamed(kSimulatorMorePressImage), ui::ControlStateHighlighted);
    m_menuButton->setImage(ui::imageNamed(kSimulatorMorePressImage), ui::ControlStateSelected);
    m_menuButton->addTarget(ui::TouchUpInside, this, [self] {
        if (self)
            self->showMenu();
    });
    navigationItem()->setRightBarButtonItems({ui::BarButtonItem::createWithCustomView(m_menuButton)});
}

void HeroInscriptionVC::setUpUI()
{
    setTitle(Title);
    m_bgImage->setImage(ui::imageNamed(kSimulatorBackground));
    for (ui::Button *heading : {m_generalTItleView, m_adventureTitleView}) {
        heading->setCornerRadius(kSimulatorCorner);
        heading->setClipsToBounds(true);
    }
    setUpLayer(m_resetButton);
    setUpLayer(m_saveButton);
    // A new page has nothing to reset; the button is enabled once the level total is no longer 0.
    m_resetButton->setEnabled(false);
    m_resetButton->setBackgroundImage(ui::Image(createImageWithColor(kSimulatorDisabledGrey), ui::Screen::scale()),
                                      ui::ControlStateDisabled);
    m_totalDegree->setText(QStringLiteral("0"));
}

void HeroInscriptionVC::setUpLayer(ui::Button *button)
{
    button->setCornerRadius(kSimulatorCorner);
    button->setClipsToBounds(true);
    kxconfig::setConfigBackground(button, kSimulatorButtonKey);
    button->setTitleColor(Qt::white, ui::ControlStateNormal);
}

QImage HeroInscriptionVC::createImageWithColor(const QColor &color)
{
    // One point square: at a scale of 3 the image is 3 by 3 pixels, and setUpUI wraps it with that
    // same scale.
    const int side = int(ui::Screen::scale());
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

// ---- the page -------------------------------------------------------------------------------

void HeroInscriptionVC::setButtonsBgImage()
{
    // Empties the slots, the labels and the total, but not the four attribute lists. A caller that
    // goes on to sum needs initArray as well, or old values would come back with the next
    // setLabelContent.
    setDefaultBgimageWithButtons(m_blueButtons, kSimulatorBlueSlot);
    setDefaultBgimageWithButtons(m_greenButtons, kSimulatorGreenSlot);
    setDefaultBgimageWithButtons(m_redButtons, kSimulatorRedSlot);
    for (ui::Label *label : {m_generalAttributeNameLabel, m_generalAttributeValueLabel, m_adventureAttributeNameLabel,
                             m_adventureAttributeValueLabel})
        label->setText(QString());
    m_totalDegree->setText(QStringLiteral("0"));
}

void HeroInscriptionVC::setDefaultBgimageWithButtons(const QList<ui::Button *> &buttons, const QString &imageName)
{
    for (ui::Button *slot : buttons) {
        // A picture still loading for the slot must not land after it was emptied.
        img::ButtonLoading::cancelImageLoad(slot, ui::ControlStateNormal);
        slot->setBackgroundColor(Qt::transparent);
        slot->setImage(ui::Image(), ui::ControlStateNormal);
        slot->setBackgroundImage(ui::imageNamed(imageName), ui::ControlStateNormal);
        // This is what empties the slot: inscriptionOf finds no record afterwards, so sums and
        // saves pass over it.
        kxviewlayout::setCustomObj(slot, {});
    }
}

// Like its green and red counterparts, this passes its own row along with its type, so a choice
// for the whole row stays within one colour.
void HeroInscriptionVC::showBlueInscriptions(ui::Button *slot) { showInscriptions(slot, m_blueButtons, kSimulatorBlueType); }

void HeroInscriptionVC::showGreenInscriptions(ui::Button *slot)
{
    showInscriptions(slot, m_greenButtons, kSimulatorGreenType);
}

void HeroInscriptionVC::showRedInscriptions(ui::Button *slot) { showInscriptions(slot, m_redButtons, kSimulatorRedType); }

void HeroInscriptionVC::showInscriptions(ui::Button *slot, const QList<ui::Button *> &buttons, const QString &type)
{
    // onBack asks before leaving from here on, until a save clears the flag.
    m_isModified = true;
    const QPointer<HeroInscriptionVC> self(this);
    const QPointer<ui::Button> tapped(slot);
    // The picker answers later, so the row is captured as a copy and the page and slot through
    // QPointer. An answer without an inscription, or for a slot or page that is gone, is dropped;
    // placeInSlot can rely on a record being there.
    HeroInscriptionsView::showInscriptionsWithType(
        type, [self, tapped, buttons](int way, const std::shared_ptr<HeroInscriptionInfoData> &inscription) {
            if (self && tapped && inscription)
                self->UpdataDataWithChoiceWay(way, inscription, tapped, buttons);
        });
}

void HeroInscriptionVC::UpdataDataWithChoiceWay(int way, const std::shared_ptr<HeroInscriptionInfoData> &inscription,
                                                ui::Button *slot, const QList<ui::Button *> &buttons)
{
    // WaySingle fills the tapped slot alone; every other value fills the whole row and replaces
    // what it held.
    if (way == HeroInscriptionDetailView::WaySingle) {
        placeInSlot(slot, inscription);
    } else {
        for (ui::Button *each : buttons)
            placeInSlot(each, inscription);
    }
    // Summed afresh, not adjusted: the running texts are rounded, so a replaced inscription's
    // share could not be taken out exactly.
    reLoadAllData();
}

void HeroInscriptionVC::placeInSlot(ui::Button *slot, const std::shared_ptr<HeroInscriptionInfoData> &inscription)
{
    // Filling a row attaches the same shared record to each slot; it is still counted once per
    // slot.
    kxviewlayout::setCustomObj(slot, inscription);
    kxwebbutton::kx_setImageWithURL(slot, kxwebimage::urlWithString(inscription->image_url_ossdata),
                                    ui::ControlStateNormal, ui::imageNamed(kSimulatorPlaceholder));
}

void HeroInscriptionVC::initArray()
{
    // Keys and values are paired by index, so the lists are emptied together.
    m_generalAllKeys = {};
    m_generalAllValues = {};
    m_adventureAllKeys = {};
    m_adventureAllValues = {};
}

void HeroInscriptionVC::reLoadAllData()
{
    initArray();
    qint64 total = 0;
    // Slots are visited blue, green, red, and an attribute's line stays where it was first met.
    for (const QList<ui::Button *> *row : {&m_blueButtons, &m_greenButtons, &m_redButtons}) {
        for (ui::Button *slot : *row) {
            const auto inscription = inscriptionOf(slot);
            if (!inscription)
                continue;
            filterWithData(*inscription);
            // The total adds levels, one per filled slot: four slots of degree "5" and one of "3"
            // make 23.
            total += kxscan::leadingInteger<qint64>(inscription->degree);
        }
    }
    m_resetButton->setEnabled(total != 0);
    m_totalDegree->setText(QString::number(total));
    setLabelContent();
}

void HeroInscriptionVC::filterWithData(const HeroInscriptionInfoData &inscription)
{
    filterGeneralAttributeWithData(inscription);
    filterAdventureAttributeWithData(inscription);
}

void HeroInscriptionVC::filterGeneralAttributeWithData(const HeroInscriptionInfoData &inscription)
{
    // The table holds a pointer to member for each attribute, so a value is read from the record
    // through its row and not by a field name in this code. Rows with the same display name add up
    // in one line.
    for (const auto &row : InscriptionAttributeTable::rows(InscriptionAttributeTable::Group::General))
        updateDataWithKey(InscriptionAttributeTable::displayName(row), inscription.*row.field, Group::General);
}

void HeroInscriptionVC::filterAdventureAttributeWithData(const HeroInscriptionInfoData &inscription)
{
    for (const auto &row : InscriptionAttributeTable::rows(InscriptionAttributeTable::Group::Adventure))
        updateDataWithKey(InscriptionAttributeTable::displayName(row), inscription.*row.field, Group::Adventure);
}

// A name met first keeps the value as stored; each further value is added to
// the running text, rounded to one decimal every time (so the next addition
// starts from the rounded text), and a running text with "%" keeps its "%".
// Units are not compared: the first value decides.
void HeroInscriptionVC::updateDataWithKey(const QString &displayName, const QString &value, Group group)
{
    // A value the table does not count as present adds no line and changes no sum.
    if (!InscriptionAttributeTable::isPresent(value))
        return;
    QStringList &keys = keysOf(group);
    QStringList &values = valuesOf(group);
    const qsizetype i = keys.indexOf(displayName);
    if (i < 0) {
        keys.append(displayName);
        values.append(value);
        return;
    }
    if (i >= values.size())
        return;
    const QString &old = values.at(i);
    const qsizetype percent = old.indexOf(QLatin1Char('%'));
    if (percent < 0) {
        // Plain numbers: "3.2" followed by "3.2" becomes "6.4", and a third one makes "9.6".
        const double sum = kxscan::leadingDouble(old) + kxscan::leadingDouble(value);
        values[i] = QString::asprintf("%.1f", sum);
        return;
    }
    // Only the text before each "%" is added, and section returns the whole value when it has
    // none. "0.5%" and "0.5%" give "1.0%"; adding "2" to that gives "3.0%".
    const float sum = float(kxscan::leadingDouble(old.left(percent)))
                      + float(kxscan::leadingDouble(value.section(QLatin1Char('%'), 0, 0)));
    values[i] = QString::asprintf("%.1f", double(sum)) + QLatin1Char('%');
}

void HeroInscriptionVC::setLabelContent()
{
    // Both lists of a group have the same length and order, so entry n of the names belongs to
    // entry n of the values. Empty lists clear the labels.
    setCellWithStory(m_generalAllKeys.join(QLatin1Char('\n')), m_generalAttributeNameLabel);
    setCellWithStory(m_generalAllValues.join(QLatin1Char('\n')), m_generalAttributeValueLabel);
    setCellWithStory(m_adventureAllKeys.join(QLatin1Char('\n')), m_adventureAttributeNameLabel);
    setCellWithStory(m_adventureAllValues.join(QLatin1Char('\n')), m_adventureAttributeValueLabel);
}

void HeroInscriptionVC::setCellWithStory(const QString &text, ui::Label *label)
{
    ui::ParagraphStyle paragraph;
    // Name and value labels need the same spacing, or their lines would drift apart down the
    // panel.
    paragraph.lineSpacing = kSimulatorLineSpacing;
    paragraph.lineBreakMode = ui::LineBreakMode::CharWrap;
    label->setAttributedText(ui::AttributedString(text, ui::TextAttributes{.paragraphStyle = paragraph}));
}

// ---- reset, leaving, the menu, the screenshot ---------------------------------------------

void HeroInscriptionVC::resetData()
{
    m_isModified = true;
    const QPointer<HeroInscriptionVC> self(this);
    KXAlertView *alert = KXAlertView::alertTitle(kSimulatorResetQuestion, QString());
    alert->addButton(kSimulatorCancel, {});
    // The alert goes first, even if the page is already gone. Reset then has to clear both the
    // slots and the lists, and it switches its own button off as nothing is left. The stored plan
    // stays as it was until the next save.
    alert->addButton(kSimulatorConfirm, [self](KXAlertView *shown, ui::Button *) {
        shown->dismiss();
        if (!self)
            return;
        self->setButtonsBgImage();
        self->initArray();
        self->m_resetButton->setEnabled(false);
    });
    alert->show();
}

void HeroInscriptionVC::onBack()
{
    // With no change flagged since opening or the last save, the page closes without a question.
    if (!m_isModified) {
        if (navigationController())
            navigationController()->popViewControllerAnimated(true);
        return;
    }
    const QPointer<HeroInscriptionVC> self(this);
    KXAlertView *alert = KXAlertView::alertTitle(kSimulatorUnsaved, kSimulatorLeaveQuestion);
    alert->addButton(kSimulatorCancel, {});
    alert->addButton(kSimulatorLeave, [self](KXAlertView *shown, ui::Button *) {
        // The alert may outlive the page, hence the test before the navigation controller is used.
        shown->dismiss();
        if (self && self->navigationController())
            self->navigationController()->popViewControllerAnimated(true);
    });
    alert->show();
}

void HeroInscriptionVC::showMenu()
{
    // An open menu is taken down first; otherwise it would stay up with m_menu no longer pointing
    // at it.
    closeMenu();
    auto *menu = new KXPopupMenu();
    m_menu = menu;
    const QPointer<HeroInscriptionVC> self(this);
    menu->setDataSources([](KXPopupMenu *, const KXPopupMenu::AddItem &add) {
        add(kSimulatorPlansEntry, kSimulatorPlansImage, kSimulatorPlansImage, MenuPlansTag);
        add(kSimulatorShotEntry, kSimulatorShotImage, kSimulatorShotImage, MenuScreenshotTag);
    });
    // A menu whose screen has gone only takes itself away.
    menu->setDidSelected([self](KXPopupMenu *shown, const std::shared_ptr<KXPopupMenuItem> &item) {
        if (!self) {
            shown->dismiss();
            shown->deleteLater();
            return;
        }
        // A choice without an item only closes the menu.
        if (item)
            self->menuChose(item->tag);
        self->closeMenu();
    });
    menu->setDidCanceled([self](KXPopupMenu *shown) {
        if (self) {
            self->closeMenu();
            return;
        }
        shown->dismiss();
        shown->deleteLater();
    });
    // On a screen 375 wide the menu opens from (345, 72).
    menu->showFromPoint(ui::Point(ui::Screen::bounds().width() - kSimulatorMenuRightInset, kSimulatorMenuY));
}

void HeroInscriptionVC::closeMenu()
{
    if (KXPopupMenu *shown = menu()) {
        shown->dismiss();
        // A choice arrives from inside the menu's own table.
        shown->deleteLater();
    }
    // Cleared at once, because deleteLater leaves the object alive for a while: a second call,
    // from a new showMenu or the destructor, then finds no menu.
    m_menu = nullptr;
}

void HeroInscriptionVC::menuChose(qint64 tag)
{
    if (tag == MenuPlansTag) {
        if (navigationController())
            navigationController()->pushViewController(new HeroInscriptionSaveListVC(), true);
        return;
    }
    // An unknown tag ends here without effect.
    if (tag != MenuScreenshotTag)
        return;
    const QImage shot = createImage();
    const QPointer<HeroInscriptionVC> self(this);
    // The callback keeps the picture until the album answers; QImage shares its pixels, so the
    // capture copies no image data.
    photos::imageWriteToSavedPhotosAlbum(shot, [self, shot](const std::optional<fnd::Error> &error) {
        if (self)
            self->image(shot, error);
    });
}

QImage HeroInscriptionVC::createImage()
{
    ui::View *root = view();
    // Pending layout is finished first, so the picture and the heights used for cropping agree.
    root->layoutIfNeeded();
    const double scale = ui::Screen::scale();
    const QImage whole = root->snapshot(scale);
    // The bar with the reset and save buttons is cut off. A view 600 high with the bar's 50 at a
    // scale of 3 keeps 550 * 3 = 1650 pixel rows; max keeps the height from going below 0 when the
    // view is shorter than the bar.
    const double height = std::max(0.0, root->bounds().height() - m_bottomView->bounds().height());
    return whole.copy(0, 0, whole.width(), int(std::lround(height * scale)));
}

void HeroInscriptionVC::image(const QImage &, const std::optional<fnd::Error> &error)
{
    // An absent error value means the picture was written.
    if (error)
        ui::Toast::showError(kSimulatorShotFailed);
    else
        ui::Toast::showSuccess(kSimulatorShotSaved);
}

/*
 * Shows one inscription in a pop-up and reports which of two ways of placing it was chosen.
 * showDetailViewWithData sizes the pop-up from the screen width and puts it on a backdrop in the
 * window. The constructor builds the subviews, fills them from the data and rounds the buttons,
 * while frames are worked out later in layoutSubviews. Both choice buttons go through choose,
 * which calls the result block and then closes. Every way of closing here ends in clickeBlank,
 * which removes the backdrop together with the pop-up.
 */
#include "inscription/HeroInscriptionDetailView.h"

#include "inscription/InscriptionBackdrop.h"

#include "inscription/model/HeroInscriptionInfoData.h"
#include "inscription/model/InscriptionAttributeTable.h"

#include "core/kxconfig.h"
#include "core/kxwebimage.h"

#include "ui/Screen.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QPointer>

#include <algorithm>
#include <initializer_list>

#include <utility>

namespace {

const QString kDetailPlaceholder = QStringLiteral("铭文占位图");
const QString kDetailDegreeFormat = QStringLiteral("%1级");
const QString kDetailGeneralTitle = QStringLiteral("基础属性");
const QString kDetailAdventureTitle = QStringLiteral("冒险属性");
const QString kDetailSingleTitle = QStringLiteral("装配此位");
const QString kDetailAllTitle = QStringLiteral("全部装配");
const QString kDetailPanelKey = QStringLiteral("B2");
const QString kDetailHeadingKey = QStringLiteral("S2");
const QString kDetailButtonKey = QStringLiteral("B16");
const QString kDetailNameKey = QStringLiteral("T3");
const QString kDetailKeyKey = QStringLiteral("T2");
const QString kDetailValueKey = QStringLiteral("T5");
constexpr double kDetailDesignWidth = 375;
constexpr double kDetailPanelWidth = 345;
// Height over width, 0.8. On a screen 375 wide the pop-up is 345 wide and 345 * 0.8 - 36 = 240
// high.
constexpr double kDetailAspect = 552.0 / 690.0;
constexpr double kDetailHeightCut = 36;
constexpr double kDetailMargin = 12;
constexpr double kDetailIcon = 44;
constexpr double kDetailHeadingHeight = 20;
constexpr double kDetailButtonHeight = 28;
constexpr double kDetailFont = 11;

ui::Label *detailLabel(double size, const QString &colorKey)
{
    auto *label = new ui::Label();
    label->setFont(ui::Font::systemFont(size));
    // Zero lifts the limit on lines, which the attribute labels need because their entries are
    // joined with line breaks.
    label->setNumberOfLines(0);
    kxconfig::setConfigText(label, colorKey);
    return label;
}

ui::Button *detailButton(const QString &title, const QString &colorKey)
{
    auto *button = new ui::Button();
    button->setTitle(title, ui::ControlStateNormal);
    button->setTitleColor(Qt::white, ui::ControlStateNormal);
    button->titleLabel()->setFont(ui::Font::systemFont(kDetailFont));
    kxconfig::setConfigBackground(button, colorKey);
    return button;
}

} // namespace

HeroInscriptionDetailView *HeroInscriptionDetailView::showDetailViewWithData(
    const std::shared_ptr<HeroInscriptionInfoData> &data, Result result)
{
    // Checked before anything is created, so without a window no pop-up is left without a parent.
    // Callers must expect a null result.
    ui::Window *window = InscriptionBackdrop::window();
    if (!window)
        return nullptr;
    auto *detail = new HeroInscriptionDetailView(data, std::move(result));
    detail->setAlpha(Alpha);
    const double width = ui::Screen::bounds().width() * kDetailPanelWidth / kDetailDesignWidth;
    ui::View *backdrop = InscriptionBackdrop::show(window, detail, detail, [detail] { detail->clickeBlank(); },
                                                   ui::Size(width, width * kDetailAspect - kDetailHeightCut),
                                                   CentreBelow);
    backdrop->setBackgroundColor(Qt::transparent);
    return detail;
}

HeroInscriptionDetailView::HeroInscriptionDetailView(const std::shared_ptr<HeroInscriptionInfoData> &data,
                                                     Result result)
    : m_result(std::move(result))
{
    // The order matters: setData and setUpUI both write to subviews that exist only after
    // buildOutlets.
    buildOutlets();
    setData(data);
    setUpUI();
}

HeroInscriptionDetailView::~HeroInscriptionDetailView() = default;

void HeroInscriptionDetailView::buildOutlets()
{
    // Only the bottom corners are rounded: the panel, rounded all round,
    // reaches one radius above the pop-up, which clips its top corners square.
    setClipsToBounds(true);
    m_panel = new ui::View();
    m_panel->setCornerRadius(CornerRadius);
    m_panel->setClipsToBounds(true);
    kxconfig::setConfigBackground(m_panel, kDetailPanelKey);
    addSubview(m_panel);
    m_icon = new ui::ImageView();
    m_degree = detailLabel(kDetailFont, kDetailNameKey);
    m_degree->setTextAlignment(ui::TextAlignment::Center);
    m_name = detailLabel(14, kDetailNameKey);
    m_generalAttribute = detailButton(kDetailGeneralTitle, kDetailHeadingKey);
    m_adventureAttribute = detailButton(kDetailAdventureTitle, kDetailHeadingKey);
    // The headings share detailButton with the two choice buttons but take their text colour from
    // a theme key instead of the fixed white. They get no target, so they act only as captions.
    for (ui::Button *heading : {m_generalAttribute, m_adventureAttribute})
        kxconfig::setConfigNText(heading, kDetailNameKey);
    m_generalAttributeName = detailLabel(kDetailFont, kDetailKeyKey);
    m_generalAttributeValue = detailLabel(kDetailFont, kDetailValueKey);
    m_adventureAttributeName = detailLabel(kDetailFont, kDetailKeyKey);
    m_adventureAttributeValue = detailLabel(kDetailFont, kDetailValueKey);
    m_single = detailButton(kDetailSingleTitle, kDetailButtonKey);
    m_all = detailButton(kDetailAllTitle, kDetailButtonKey);
    // Everything goes into the panel, not into the pop-up itself, so the frames in layoutSubviews
    // count from the panel's top edge, which lies CornerRadius above the pop-up's.
    for (ui::View *view : std::initializer_list<ui::View *>{
             m_icon, m_degree, m_name, m_generalAttribute, m_generalAttributeName, m_generalAttributeValue,
             m_adventureAttribute, m_adventureAttributeName, m_adventureAttributeValue, m_single, m_all})
        m_panel->addSubview(view);
    const QPointer<HeroInscriptionDetailView> self(this);
    m_single->addTarget(ui::TouchUpInside, this, [self] {
        if (self)
            self->addSingle();
    });
    m_all->addTarget(ui::TouchUpInside, this, [self] {
        if (self)
            self->addAll();
    });
}

void HeroInscriptionDetailView::setUpUI()
{
    for (ui::View *view : std::initializer_list<ui::View *>{m_generalAttribute, m_adventureAttribute, m_single, m_all}) {
        view->setCornerRadius(CornerRadius);
        view->setClipsToBounds(true);
    }
}

// Places everything by hand from the current bounds. The numbers in the comments below are for a
// pop-up of 345 by 240.
void HeroInscriptionDetailView::layoutSubviews()
{
    const double w = bounds().width();
    const double h = bounds().height();
    m_panel->setFrame(ui::Rect(0, -CornerRadius, w, h + CornerRadius));
    // Adding the radius makes up for the panel's raised origin: 4 + 12 = 16 in the panel is 12
    // below the pop-up's visible top.
    const double top = CornerRadius + kDetailMargin;
    m_icon->setFrame(ui::Rect(kDetailMargin, top, kDetailIcon, kDetailIcon));
    m_degree->setFrame(ui::Rect(kDetailMargin, top + kDetailIcon + 2, kDetailIcon, 14));
    const double textLeft = 2 * kDetailMargin + kDetailIcon;
    m_name->setFrame(ui::Rect(textLeft, top, w - textLeft - kDetailMargin, 18));
    // What is left of the icon column is split into two equal columns with a margin between them
    // and one at the right: (345 - 68 - 24) / 2 = 126.5. They start at 68 and 206.5, and the
    // second ends at 333, one margin from the edge.
    const double column = (w - textLeft - 2 * kDetailMargin) / 2;
    const double headingY = top + 22;
    const double linesY = headingY + kDetailHeadingHeight + 4;
    // Measured up from the panel's bottom, which is at h + CornerRadius in its own coordinates: 4
    // + 240 - 12 - 28 = 204.
    const double buttonsY = CornerRadius + h - kDetailMargin - kDetailButtonHeight;
    // The attribute lines fill the space between headings and buttons, here 204 - 62 - 4 = 138.
    // The clamp matters when the bounds are small: with a height of 0 the result would be -102.
    const double linesHeight = std::max(0.0, buttonsY - linesY - 4);
    const double columns[] = {textLeft, textLeft + column + kDetailMargin};
    ui::Button *headings[] = {m_generalAttribute, m_adventureAttribute};
    ui::Label *names[] = {m_generalAttributeName, m_adventureAttributeName};
    ui::Label *values[] = {m_generalAttributeValue, m_adventureAttributeValue};
    // Index 0 is the general group and 1 the adventure group in all the arrays, so their order
    // must match. Names take 60 percent of a column and values the other 40.
    for (int i = 0; i < 2; ++i) {
        headings[i]->setFrame(ui::Rect(columns[i], headingY, column, kDetailHeadingHeight));
        names[i]->setFrame(ui::Rect(columns[i], linesY, column * 0.6, linesHeight));
        values[i]->setFrame(ui::Rect(columns[i] + column * 0.6, linesY, column * 0.4, linesHeight));
    }
    const double buttonWidth = (w - 3 * kDetailMargin) / 2;
    m_single->setFrame(ui::Rect(kDetailMargin, buttonsY, buttonWidth, kDetailButtonHeight));
    m_all->setFrame(ui::Rect(2 * kDetailMargin + buttonWidth, buttonsY, buttonWidth, kDetailButtonHeight));
}

// Null data is accepted: a default-constructed inscription supplies the texts, while m_data stays
// null and is what the result block would receive.
void HeroInscriptionDetailView::setData(const std::shared_ptr<HeroInscriptionInfoData> &data)
{
    m_data = data;
    const HeroInscriptionInfoData none;
    const HeroInscriptionInfoData &shown = data ? *data : none;
    kxwebimage::kx_setImageWithURL(m_icon, kxwebimage::urlWithString(shown.image_url_ossdata),
                                   ui::imageNamed(kDetailPlaceholder));
    m_degree->setText(kDetailDegreeFormat.arg(shown.degree));
    m_name->setText(shown.ins_name);
    auto general = InscriptionAttributeTable::linesOf(shown, InscriptionAttributeTable::Group::General);
    auto adventure = InscriptionAttributeTable::linesOf(shown, InscriptionAttributeTable::Group::Adventure);
    // The lists are moved into the members, so the joins below must read the members and not the
    // emptied locals.
    m_generalAllKeys = std::move(general.names);
    m_generalAllValues = std::move(general.values);
    m_adventureAllKeys = std::move(adventure.names);
    m_adventureAllValues = std::move(adventure.values);
    // Names and values are separate labels joined with the same separator, so entry n stands on
    // line n of both. The pairing is by position only and holds while no entry wraps.
    m_generalAttributeName->setText(m_generalAllKeys.join(QLatin1Char('\n')));
    m_generalAttributeValue->setText(m_generalAllValues.join(QLatin1Char('\n')));
    m_adventureAttributeName->setText(m_adventureAllKeys.join(QLatin1Char('\n')));
    m_adventureAttributeValue->setText(m_adventureAllValues.join(QLatin1Char('\n')));
}

void HeroInscriptionDetailView::addSingle() { choose(WaySingle); }

void HeroInscriptionDetailView::addAll() { choose(WayAll); }

void HeroInscriptionDetailView::choose(int way)
{
    // The block may close the screen that opened us; the pop-up closes anyway.
    const QPointer<HeroInscriptionDetailView> self(this);
    // Runs while the pop-up is still on the window. The block may be empty, in which case the
    // choice simply closes the pop-up.
    if (m_result)
        m_result(way, m_data);
    if (self)
        clickeBlank();
}

// Relies on the direct superview being the backdrop, as showDetailViewWithData arranges. If the
// pop-up were added to another view, that view would be removed instead. Without a superview
// nothing happens.
void HeroInscriptionDetailView::clickeBlank()
{
    if (ui::View *backdrop = superview())
        backdrop->removeFromSuperview();
}

bool HeroInscriptionDetailView::gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer &recognizer,
                                                                   const ui::Touch &touch)
{
    return InscriptionBackdrop::receivesTouch(recognizer, touch);
}

// Reached by touches that land on the pop-up itself; it closes without calling the result block,
// so the opener hears of no choice.
void HeroInscriptionDetailView::touchesBegan(const ui::TouchSet &, const ui::Event &)
{
    clickeBlank();
}

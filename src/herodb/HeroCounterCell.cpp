/*
 * Shows the heroes related to one hero as three captioned rows of tappable pictures. The
 * constructor builds the labels and buttons and then styles them, while layoutSubviews places them
 * by plain arithmetic. setData has the record's three id strings resolved through
 * ModelDataManager, and the resulting hero records are hung on the buttons themselves. A tap reads
 * the record back from its button and passes it to the callback, so no row or index has to be
 * looked up.
 */
#include "herodb/HeroCounterCell.h"

#include "herodb/model/ModelDataManager.h"

#include "core/KXAppEngine.h"
#include "core/kxconfig.h"
#include "core/kxviewlayout.h"
#include "core/kxwebimage.h"
#include "core/LineView.h"

#include "image/ButtonLoading.h"
#include "layout/Constraints.h"
#include "ui/Screen.h"
#include "ui/controls/Button.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

namespace {

const QString kHeroCounterCellBackgroundKey = QStringLiteral("B5");
const QString kHeroCounterCellCaptionKey = QStringLiteral("T6");
const QString kHeroCounterCellLineKey = QStringLiteral("L2");
// The rows in the order they are drawn: best partners, the heroes this one
// counters ("conterhero"), the heroes that counter it ("beconteredhero").
const QString kHeroCounterCellCaptions[] = {QStringLiteral("最佳搭档"), QStringLiteral("克制英雄"),
                                            QStringLiteral("被克制英雄")};
constexpr double kHeroCounterCellCaptionFontSize = 12;
constexpr double kHeroCounterCellRowHeight = 56;
constexpr double kHeroCounterCellCaptionWidth = 70;
constexpr double kHeroCounterCellInset = 15;
constexpr double kHeroCounterCellButtonSize = 40;
constexpr double kHeroCounterCellButtonGap = 12;
constexpr double kHeroCounterCellLineHeight = 0.5;

} // namespace

HeroCounterCell::HeroCounterCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : BaseTableViewCell(style, reuseIdentifier)
{
    const double width = ui::Screen::bounds().width();
    setFrame(ui::Rect(0, 0, width, cellHeight({})));
    contentView()->setFrame(ui::Rect(0, 0, width, cellHeight({})));
    buildOutlets();
    // Has to follow buildOutlets, because it styles the labels that buildOutlets appends to
    // m_heroTypeLabels.
    HeroCounterCell::awakeFromNib();
}

HeroCounterCell::~HeroCounterCell() = default;

// What the designed cell holds: a caption and five hero buttons a row.
void HeroCounterCell::buildOutlets()
{
    // Same order as the captions and as the array in layoutSubviews: the row index is what ties a
    // caption to its buttons.
    QList<ui::Button *> *rows[] = {&m_bestPartners, &m_counterHeros, &m_beCounteredHeros};
    for (int row = 0; row < 3; ++row) {
        auto *caption = new ui::Label;
        caption->setText(kHeroCounterCellCaptions[row]);
        contentView()->addSubview(caption);
        m_heroTypeLabels.append(caption);
        for (int i = 0; i < ButtonsPerRow; ++i) {
            auto *button = new ui::Button;
            button->addTarget(ui::TouchUpInside, this,
                              [this, button] { btnClicked(button); });
            contentView()->addSubview(button);
            rows[row]->append(button);
        }
    }
}

void HeroCounterCell::awakeFromNib()
{
    kxconfig::setConfigBackground(this, kHeroCounterCellBackgroundKey);
    for (ui::Label *label : m_heroTypeLabels) {
        label->setFont(ui::Font::systemFont(kHeroCounterCellCaptionFontSize));
        kxconfig::setConfigText(label, kHeroCounterCellCaptionKey);
    }
    m_bottomLine = new LineView;
    m_bottomLine->setConfigBackground(kHeroCounterCellLineKey);
    addSubview(m_bottomLine);
    ui::constraints::make(m_bottomLine, [&](ui::ConstraintMaker &make) {
        make.bottom().left().right().equalTo(this);
        make.height().equalTo(kHeroCounterCellLineHeight);
    });
}

// Row r starts at y = r * 56, and its buttons start at x = 15 + 70 = 85 and step by 40 + 12 = 52.
// In the second row (r = 1) the buttons sit at y = 56 + (56 - 40) / 2 = 64 and x = 85, 137, 189,
// 241 and 293.
void HeroCounterCell::layoutSubviews()
{
    BaseTableViewCell::layoutSubviews();
    const QList<ui::Button *> *rows[] = {&m_bestPartners, &m_counterHeros, &m_beCounteredHeros};
    for (int row = 0; row < 3; ++row) {
        const double top = row * kHeroCounterCellRowHeight;
        m_heroTypeLabels.at(row)->setFrame(
            ui::Rect(kHeroCounterCellInset, top, kHeroCounterCellCaptionWidth, kHeroCounterCellRowHeight));
        double x = kHeroCounterCellInset + kHeroCounterCellCaptionWidth;
        for (ui::Button *button : *rows[row]) {
            button->setFrame(ui::Rect(x, top + (kHeroCounterCellRowHeight - kHeroCounterCellButtonSize) / 2,
                                      kHeroCounterCellButtonSize, kHeroCounterCellButtonSize));
            x += kHeroCounterCellButtonSize + kHeroCounterCellButtonGap;
        }
    }
}

void HeroCounterCell::setData(std::any record)
{
    // The pointer form of any_cast gives null for another type instead of throwing, so a foreign
    // value is dropped here; *hero then picks the Record overload.
    if (const Record *hero = std::any_cast<Record>(&record))
        setData(*hero);
}

void HeroCounterCell::setData(const Record &hero)
{
    if (!hero)
        return;
    // The class name is needed: a plain setData(hero) would pick this same overload again and
    // recurse.
    BaseTableViewCell::setData(hero);
    if (!m_herosDic)
        m_herosDic.emplace();
    fillDicAndButtonsWithString(hero->bestpartner, m_bestPartners, BestKey);
    fillDicAndButtonsWithString(hero->conterhero, m_counterHeros, CounterKey);
    fillDicAndButtonsWithString(hero->beconteredhero, m_beCounteredHeros, BeCounteredKey);
}

void HeroCounterCell::fillDicAndButtonsWithString(const QString &ids, const QList<ui::Button *> &buttons,
                                                  const QString &key)
{
    const HeroList heroes = ModelDataManager::shareManager().getAssociatedHerosInfoByIds(ids);
    // Stops at the shorter list: of seven heroes the first five get a button, while the insert
    // below still keeps all seven under the key.
    for (qsizetype i = 0; i < buttons.size() && i < heroes.size(); ++i) {
        ui::Button *button = buttons.at(i);
        img::ButtonLoading::setBackgroundImageWithURL(button, kxwebimage::urlWithString(heroes.at(i)->icon_small_ossdata),
                                                      ui::ControlStateNormal);
        // btnClicked takes the hero from here, so picture and record have to be set together to
        // match.
        kxviewlayout::setCustomObj(button, heroes.at(i));
    }
    if (!m_herosDic)
        m_herosDic.emplace();
    m_herosDic->insert(key, heroes);
}

void HeroCounterCell::btnClicked(ui::Button *sender)
{
    if (!m_btnClicked || !sender)
        return;
    const std::any *object = kxviewlayout::customObj(sender);
    // The cast matches the type stored by fillDicAndButtonsWithString, a Record; a missing object,
    // another type or an empty record ends the tap without a call.
    const Record *hero = object ? std::any_cast<Record>(object) : nullptr;
    if (hero && *hero)
        m_btnClicked(*hero);
}

void HeroCounterCell::viewSwitchTheme()
{
    BaseTableViewCell::viewSwitchTheme();
    kxconfig::setConfigBackground(this, kHeroCounterCellBackgroundKey);
    for (ui::Label *label : m_heroTypeLabels)
        kxconfig::setConfigText(label, kHeroCounterCellCaptionKey);
}

// Three rows of 56 give 168 whatever the record, which is why the constructor can pass an empty
// one.
double HeroCounterCell::cellHeight(const std::any &)
{
    return 3 * kHeroCounterCellRowHeight;
}

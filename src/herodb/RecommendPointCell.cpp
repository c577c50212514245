/*
 * Stacks a grid of numbered icons, a wrapping text and a thin line with constraints that run
 * unbroken from the top edge to the bottom, so the content sets the view's height. The constructor
 * builds everything before it registers for theme changes, which lets setData and viewSwitchTheme
 * use the subviews without null checks. setData asks ModelDataManager for the hero's ordered
 * skills and spreads them over the items made earlier; no items are created or removed after
 * construction.
 */
#include "herodb/RecommendPointCell.h"

#include "herodb/model/HeroInfoData.h"
#include "herodb/model/ModelDataManager.h"
#include "herodb/RecommendPointItem.h"
#include "herodb/model/SkillInfoData.h"
#include "herodb/SpacedText.h"

#include "core/KXAppEngine.h"
#include "core/KXThemeManagerProtocol.h"
#include "core/kxconfig.h"

#include "layout/Constraints.h"
#include "ui/Screen.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

namespace {

const QString kRecommendPointCellBackgroundKey = QStringLiteral("S2");
const QString kRecommendPointCellTextKey = QStringLiteral("T6");
const QString kRecommendPointCellLineKey = QStringLiteral("L2");
constexpr double kRecommendPointCellLineHeight = 0.5;

} // namespace

RecommendPointCell::RecommendPointCell()
{
    kxconfig::setConfigBackground(this, kRecommendPointCellBackgroundKey);
    creatSubViews();
    if (const auto theme = KXAppEngine::themeManager())
        theme->addThemeObserver(this);
}

RecommendPointCell::~RecommendPointCell()
{
    if (const auto theme = KXAppEngine::themeManager())
        theme->removeThemeObserver(this);
}

// Creates the holder and its items on the first call and returns the same holder afterwards.
// creatSubViews makes that first call during construction, so m_allImages is already full when
// setData runs.
ui::View *RecommendPointCell::imageBgView()
{
    if (m_imageBgView)
        return m_imageBgView;
    m_imageBgView = new ui::View();
    kxconfig::setConfigBackground(m_imageBgView, kRecommendPointCellBackgroundKey);
    addSubview(m_imageBgView);
    ui::constraints::make(m_imageBgView, [&](ui::ConstraintMaker &make) {
        make.top().equalTo(this);
        make.leading().equalTo(this).offset(Margin);
        make.trailing().equalTo(this).offset(-Margin);
    });

    const double side = RecommendPointItem::side();
    for (int i = 0; i < ItemCount; ++i) {
        auto *item = new RecommendPointItem();
        m_imageBgView->addSubview(item);
        // Null only for the very first item, which starts a row and so never reads it.
        RecommendPointItem *previous = m_allImages.isEmpty() ? nullptr : m_allImages.last();
        // The first item of the row above, which a new row hangs under.
        RecommendPointItem *rowAbove = i >= ItemsPerRow ? m_allImages.at(i - i % ItemsPerRow - ItemsPerRow) : nullptr;
        // Row and column both follow from i. Item 12 starts the third row and hangs under item 12
        // - 0 - 6 = 6, the first of the second row.
        const bool firstOfRow = i % ItemsPerRow == 0;
        const bool lastOfRow = i % ItemsPerRow == ItemsPerRow - 1;
        ui::constraints::make(item, [&](ui::ConstraintMaker &make) {
            make.width().height().equalTo(side);
            if (firstOfRow) {
                make.leading().equalTo(m_imageBgView);
                if (rowAbove)
                    make.top().equalTo(ui::bottomOf(rowAbove)).offset(Gap);
                else
                    make.top().equalTo(m_imageBgView);
            } else {
                make.leading().equalTo(ui::trailingOf(previous)).offset(Gap);
                // Only a row's first item is tied to the row above; the others take their height
                // position from their neighbour.
                make.centerY().equalTo(previous);
            }
            // An upper bound and not an equality, because the side is rounded down. On a 375-point
            // screen six sides of 43 and five gaps of 15 take 333 points, while the holder of a
            // full-width cell has 335.
            if (lastOfRow)
                make.trailing().lessThanOrEqualTo(m_imageBgView);
            // The last item closes the holder from below, which gives the holder its height: with
            // sides of 43, three rows and two gaps make 159 points.
            if (i == ItemCount - 1)
                make.bottom().equalTo(m_imageBgView);
        });
        m_allImages.append(item);
    }
    return m_imageBgView;
}

void RecommendPointCell::creatSubViews()
{
    ui::View *holder = imageBgView();

    m_label = new ui::Label();
    m_label->setFont(ui::Font::systemFont(TextFontSize));
    m_label->setNumberOfLines(0);
    kxconfig::setConfigText(m_label, kRecommendPointCellTextKey);
    // The text wraps at the screen width less both margins, which equals the holder's width when
    // the cell spans the screen.
    m_label->setPreferredMaxLayoutWidth(ui::Screen::bounds().width() - 2 * Margin);
    addSubview(m_label);
    ui::constraints::make(m_label, [&](ui::ConstraintMaker &make) {
        make.leading().trailing().equalTo(holder);
        make.top().equalTo(ui::bottomOf(holder)).offset(Gap);
        // Ties the text to the cell's bottom, so a longer text makes the cell higher.
        make.bottom().equalTo(this).offset(-Gap);
    });

    m_line = new ui::View();
    kxconfig::setConfigBackground(m_line, kRecommendPointCellLineKey);
    addSubview(m_line);
    ui::constraints::make(m_line, [&](ui::ConstraintMaker &make) {
        make.leading().trailing().bottom().equalTo(this);
        make.height().equalTo(kRecommendPointCellLineHeight);
    });
}

void RecommendPointCell::setData(const std::shared_ptr<HeroInfoData> &hero)
{
    m_data = hero;
    // Without a hero the stored record is cleared, but the icons and the text stay as they were.
    if (!hero)
        return;
    const ModelDataManager::SkillList points = ModelDataManager::shareManager().getHeroRecommendPointWithData(*hero);
    // Stops at the shorter of the two lists, so skills past the last item are not shown. The
    // badges count from 1.
    for (qsizetype i = 0; i < points.size() && i < m_allImages.size(); ++i) {
        m_allImages.at(i)->setNumber(QString::number(i + 1));
        m_allImages.at(i)->setImageUrl(points.at(i)->icon_ossdata);
    }
    setCellWithStory(hero->recommend_point_des, m_label);
}

void RecommendPointCell::setCellWithStory(const QString &text, ui::Label *label)
{
    herodbtext::setSpacedText(label, text, TextLineSpacing);
}

void RecommendPointCell::viewSwitchTheme()
{
    // Each view's own key is read back and set again, so the keys chosen at construction need not
    // be repeated here.
    for (ui::View *view : {static_cast<ui::View *>(this), m_imageBgView, m_line})
        kxconfig::setConfigBackground(view, kxconfig::configBackground(view));
    kxconfig::setConfigText(m_label, kxconfig::configText(m_label));
}

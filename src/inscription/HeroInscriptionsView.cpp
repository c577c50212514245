/*
 * Builds the panel that pages through one colour's inscriptions and keeps its tabs and pages in
 * step. showInscriptionsWithType puts a picker on the backdrop, and the constructor makes the
 * tabs, then one page per level, handing each page the same result block. Control between tabs and
 * pages runs both ways through the scroll view: a tab tap only moves the content offset, and the
 * scroll callback then works out from that offset which tab is selected. Frames are set in
 * layoutSubviews, so page positions and offsets both follow the current width.
 */
#include "inscription/HeroInscriptionsView.h"

#include "inscription/InscriptionBackdrop.h"
#include "inscription/InscriptionCollectionView.h"

#include "herodb/model/ModelDataManager.h"

#include "core/kxconfig.h"

#include "layout/Constraints.h"
#include "ui/Screen.h"
#include "ui/controls/Button.h"
#include "ui/scroll/ScrollView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QPointer>

#include <algorithm>

namespace {

const QString kPickerBackgroundKey = QStringLiteral("B14");
const QString kPickerPanelKey = QStringLiteral("B2");
const QString kPickerLineKey = QStringLiteral("L2");
const QString kPickerTabKey = QStringLiteral("T2");
const QString kPickerTabSelectedKey = QStringLiteral("T5");
const QString kPickerTabFormat = QStringLiteral("%1级");
constexpr double kPickerDesignWidth = 375;
constexpr double kPickerPanelWidth = 345;
// Height over width, 0.8: on a screen 375 wide the panel is 345 wide and 276 high.
constexpr double kPickerAspect = 552.0 / 690.0;
constexpr double kPickerLine = 0.5;
constexpr double kPickerTabFont = 14;

} // namespace

// Returns null, with nothing built, when there is no window. The result block is moved into the
// picker, which copies it to its pages.
HeroInscriptionsView *HeroInscriptionsView::showInscriptionsWithType(const QString &type,
                                                                     HeroInscriptionDetailView::Result result)
{
    ui::Window *window = InscriptionBackdrop::window();
    if (!window)
        return nullptr;
    auto *picker = new HeroInscriptionsView(type, std::move(result));
    const double width = ui::Screen::bounds().width() * kPickerPanelWidth / kPickerDesignWidth;
    ui::View *background = InscriptionBackdrop::show(window, picker, picker, [picker] { picker->clickeBlank(); },
                                                     ui::Size(width, width * kPickerAspect), CentreBelow);
    kxconfig::setConfigBackground(background, kPickerBackgroundKey);
    return picker;
}

HeroInscriptionsView::HeroInscriptionsView(const QString &type, HeroInscriptionDetailView::Result result)
    : m_result(std::move(result))
{
    // Must come first: the delegate, the first tab and the pages below all use the views made
    // here.
    buildOutlets();
    m_bgScrollView->setDelegate(this);
    // No scroll has happened yet, so the scroll callback has not marked a tab; the first page's
    // tab is selected by hand.
    m_indexButtons.first()->setSelected(true);
    // Always five lists, level 5 first: page p shows level 5 - p.
    const QList<ModelDataManager::InscriptionList> levels =
        ModelDataManager::shareManager().getAllInscriptionWithType(type);
    for (int p = 0; p < Levels; ++p) {
        auto *page = new InscriptionCollectionView();
        // value() yields an empty list for an index out of range, so a missing level would give an
        // empty page.
        page->setAllInscriptions(levels.value(p));
        page->setResult(m_result);
        m_bgScrollView->addSubview(page);
        m_pages.append(page);
    }
    addLine();
    setCornerRadius(CornerRadius);
    setClipsToBounds(true);
}

HeroInscriptionsView::~HeroInscriptionsView()
{
    // Detached while the picker is still whole, so that a late scroll callback cannot reach a
    // destroyed delegate.
    if (m_bgScrollView)
        m_bgScrollView->setDelegate(nullptr);
}

void HeroInscriptionsView::buildOutlets()
{
    kxconfig::setConfigBackground(this, kPickerPanelKey);
    m_titleView = new ui::View();
    addSubview(m_titleView);
    const QPointer<HeroInscriptionsView> self(this);
    for (int p = 0; p < Levels; ++p) {
        auto *tab = new ui::Button();
        // Tags count from 1 while pages count from 0, and titles run downwards: the first tab has
        // tag 1 and reads level 5, the last has tag 5 and reads level 1.
        tab->setTag(p + 1);
        tab->setTitle(kPickerTabFormat.arg(Levels - p), ui::ControlStateNormal);
        tab->titleLabel()->setFont(ui::Font::systemFont(kPickerTabFont));
        kxconfig::setConfigNText(tab, kPickerTabKey);
        kxconfig::setConfigSText(tab, kPickerTabSelectedKey);
        tab->addTarget(ui::TouchUpInside, this, [self, tab] {
            if (self)
                self->buttonClick(tab);
        });
        m_titleView->addSubview(tab);
        m_indexButtons.append(tab);
    }
    m_bgScrollView = new ui::ScrollView();
    m_bgScrollView->setPagingEnabled(true);
    m_bgScrollView->setShowsHorizontalScrollIndicator(false);
    m_bgScrollView->setShowsVerticalScrollIndicator(false);
    addSubview(m_bgScrollView);
}

// Runs after the tabs are added, so the line lies above them. It is held to the title strip's
// bottom edge by constraints, which is why layoutSubviews gives it no frame.
void HeroInscriptionsView::addLine()
{
    auto *line = new ui::View();
    kxconfig::setConfigBackground(line, kPickerLineKey);
    m_titleView->addSubview(line);
    ui::constraints::make(line, [this](ui::ConstraintMaker &make) {
        make.left().right().bottom().equalTo(m_titleView);
        make.height().equalTo(kPickerLine);
    });
}

// With bounds of 345 by 276, the tabs are 69 wide, each page is 345 by 236, and the content is
// 1725 wide. The height is clamped at zero for bounds shorter than the title strip.
void HeroInscriptionsView::layoutSubviews()
{
    const double w = bounds().width();
    m_titleView->setFrame(ui::Rect(0, 0, w, TitleHeight));
    const double tabWidth = w / Levels;
    for (int p = 0; p < m_indexButtons.size(); ++p)
        m_indexButtons.at(p)->setFrame(ui::Rect(p * tabWidth, 0, tabWidth, TitleHeight));
    // Pages side by side, each the strip's size: the content is five pages wide.
    const ui::Rect strip(0, TitleHeight, w, std::max(0.0, bounds().height() - TitleHeight));
    m_bgScrollView->setFrame(strip);
    for (int p = 0; p < m_pages.size(); ++p)
        m_pages.at(p)->setFrame(ui::Rect(p * strip.width(), 0, strip.width(), strip.height()));
    m_bgScrollView->setContentSize(ui::Size(strip.width() * m_pages.size(), strip.height()));
}

// The picker sits inside the backdrop, so taking the superview away closes both; without a
// superview nothing happens.
void HeroInscriptionsView::clickeBlank()
{
    if (ui::View *background = superview())
        background->removeFromSuperview();
}

// Selects the tapped tab at once and leaves clearing the others to scrollViewDidScroll. The tab
// with tag 3 goes to page 2, an offset of 690 when the strip is 345 wide.
void HeroInscriptionsView::buttonClick(ui::Button *tab)
{
    tab->setSelected(true);
    const int page = tab->tag() - 1;
    m_bgScrollView->setContentOffset(ui::Point(page * m_bgScrollView->bounds().width(), 0), true);
}

void HeroInscriptionsView::scrollViewDidScroll(ui::ScrollView &scrollView)
{
    const double width = scrollView.bounds().width();
    // Before the first layout the width can be zero, and the division below needs a positive one.
    if (width <= 0)
        return;
    // Rounds to the nearest page, so the selection changes halfway: at width 345 an offset of 172
    // gives page 0 and 173 gives page 1.
    const int index = int(scrollView.contentOffset().x / width + 0.5);
    for (int p = 0; p < m_indexButtons.size(); ++p)
        m_indexButtons.at(p)->setSelected(p == index);
}

bool HeroInscriptionsView::gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer &recognizer, const ui::Touch &touch)
{
    return InscriptionBackdrop::receivesTouch(recognizer, touch);
}

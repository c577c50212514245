/*
 * Builds a hero's skills page as one long scroll view whose sections are chained top to bottom by
 * constraints. viewDidLoad asks for the scroll view, and that first access creates it and fills it
 * from m_data, so the hero has to be set earlier. The skills come from ModelDataManager through a
 * list that is read once and kept. The scrolled height is not fixed anywhere: a small scroll view
 * subclass derives it from the bottom of the last section at layout time. A theme change sets the
 * stored backgrounds again without rebuilding the page.
 */
#include "herodb/HeroDetailSkillVC.h"

#include "herodb/model/ModelDataManager.h"
#include "herodb/RecommendPointCell.h"
#include "herodb/RecommendSummoner.h"
#include "herodb/SkillCell.h"
#include "inscription/DiscountCollectionReusableView.h"

#include "analytics/AnalyticsClient.h"
#include "core/KXAppEngine.h"
#include "core/kxconfig.h"

#include "layout/Constraints.h"
#include "ui/Screen.h"
#include "ui/scroll/ScrollView.h"

#include <QPointer>

namespace {

const QString kHeroDetailSkillEvent = QStringLiteral("heroWay_skill");
const QString kHeroDetailSkillTitleSkills = QStringLiteral("技能描述");
const QString kHeroDetailSkillTitlePoints = QStringLiteral("加点推荐");
const QString kHeroDetailSkillTitleSummoners = QStringLiteral("召唤师技能推荐");
const QString kHeroDetailSkillScrollKey = QStringLiteral("B3");
const QString kHeroDetailSkillContainerKey = QStringLiteral("S2");
const QString kHeroDetailSkillSummonerKey = QStringLiteral("S2");
const QString kHeroDetailSkillLineKey = QStringLiteral("L2");

// The scrolled content ends a margin below one of its views: the content
// size follows that view's solved frame at every layout pass.
class HeroDetailSkillScrollView : public ui::ScrollView {
public:
    void setContentEnd(ui::View *view, double margin)
    {
        m_end = view;
        m_margin = margin;
        // Asks for a layout pass, since the content size is worked out in layoutSubviews and not
        // here.
        setNeedsLayout();
    }

    void layoutSubviews() override
    {
        ui::ScrollView::layoutSubviews();
        // Null before setContentEnd and, being a QPointer, again once the view has been destroyed;
        // the content size then stays as it is.
        if (!m_end)
            return;
        // With the end view's bottom at 900 and a margin of 60 the content is 960 high. The width
        // is that of the scroll view's own bounds, so the page does not scroll sideways.
        const ui::Size size(bounds().width(), m_end->frame().maxY() + m_margin);
        if (size != contentSize())
            setContentSize(size);
    }

private:
    QPointer<ui::View> m_end;
    double m_margin = 0;
};

} // namespace

// Observing starts here, before the view or its content exists, so viewSwitchTheme has to cope
// with null views.
HeroDetailSkillVC::HeroDetailSkillVC()
{
    if (const auto theme = KXAppEngine::themeManager())
        theme->addThemeObserver(this);
}

HeroDetailSkillVC::~HeroDetailSkillVC()
{
    if (const auto theme = KXAppEngine::themeManager())
        theme->removeThemeObserver(this);
    // Built without a parent when nothing showed the page: it is ours to end.
    if (m_bgScrollView && !m_bgScrollView->superview())
        delete m_bgScrollView.data();
}

void HeroDetailSkillVC::setData(std::shared_ptr<HeroInfoData> data)
{
    m_data = std::move(data);
}

// The first call fixes the list for the life of the page, so a hero set afterwards does not change
// it. With no hero the lookup uses an empty id, and a lookup that returns no value is kept as an
// empty list, so it is not repeated either.
const HeroDetailSkillVC::SkillList &HeroDetailSkillVC::allSkills()
{
    if (!m_allSkills)
        m_allSkills = ModelDataManager::shareManager().getSkillByHeroID(m_data ? m_data->id : QString()).value_or(SkillList());
    return *m_allSkills;
}

void HeroDetailSkillVC::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    analytics::AnalyticsClient::shared().event(kHeroDetailSkillEvent);
    ui::ScrollView *scroll = bgScrollView();
    view()->addSubview(scroll);
    ui::constraints::make(scroll, [&](ui::ConstraintMaker &make) { make.edges().equalTo(view()); });
}

ui::ScrollView *HeroDetailSkillVC::bgScrollView()
{
    if (m_bgScrollView)
        return m_bgScrollView;
    auto *scroll = new HeroDetailSkillScrollView();
    // Sized as the page until its constraints place it, so the content's
    // edges at the scroll view's agree with the screen-wide title from the start.
    scroll->setFrame(ui::Rect(ui::Point(), ui::Screen::bounds().size));
    scroll->setAlwaysBounceVertical(true);
    kxconfig::setConfigBackground(scroll, kHeroDetailSkillScrollKey);
    // Stored before the content is built, so that a call to bgScrollView from within buildContent
    // would return this view instead of starting a second one.
    m_bgScrollView = scroll;
    buildContent(scroll);
    return scroll;
}

void HeroDetailSkillVC::buildContent(ui::ScrollView *scroll)
{
    using namespace ui;
    const double screenWidth = Screen::bounds().width();

    DiscountCollectionReusableView *skillsTitle = createTitleViewWithName(kHeroDetailSkillTitleSkills);
    scroll->addSubview(skillsTitle);
    m_titleViews.append(skillsTitle);
    constraints::make(skillsTitle, [&](ConstraintMaker &make) {
        make.left().top().right().equalTo(scroll);
        make.height().equalTo(TitleHeight);
        // Fixes the width of the scrolled content.
        make.width().equalTo(screenWidth);
    });

    m_skillsContainer = new View();
    kxconfig::setConfigBackground(m_skillsContainer, kHeroDetailSkillContainerKey);
    scroll->addSubview(m_skillsContainer);
    // No height is given: it follows from the chain of skill cells, whose first top and last
    // bottom are tied to the container. Breaking that chain would leave the sections below without
    // a position.
    constraints::make(m_skillsContainer, [&](ConstraintMaker &make) {
        make.leading().trailing().equalTo(scroll);
        make.top().equalTo(bottomOf(skillsTitle));
    });

    // Always four views: a hero with fewer skills leaves the rest unfilled,
    // one with more shows its first four.
    const SkillList &skills = allSkills();
    for (int i = 0; i < SkillViewCount; ++i) {
        auto *cell = new SkillCell();
        cell->setBackgroundColor(Qt::transparent);
        if (i < skills.size())
            cell->setData(skills.at(i));
        m_skillsContainer->addSubview(cell);
        // Read before this cell is appended at the end of the loop body; afterwards last() would
        // be the cell itself and it would be placed below itself.
        SkillCell *previous = m_skillCells.isEmpty() ? nullptr : m_skillCells.last();
        constraints::make(cell, [&](ConstraintMaker &make) {
            make.leading().equalTo(m_skillsContainer).offset(SkillInset);
            make.trailing().equalTo(m_skillsContainer).offset(-SkillInset);
            if (previous)
                make.top().equalTo(bottomOf(previous));
            else
                make.top().equalTo(m_skillsContainer);
            // The last cell (i = 3) closes the chain and stops 0.5 above the container's bottom,
            // which leaves exactly the strip that the line below fills.
            if (i == SkillViewCount - 1)
                make.bottom().equalTo(m_skillsContainer).offset(-LineHeight);
        });
        m_skillCells.append(cell);
    }

    m_skillsLine = createLine();
    m_skillsContainer->addSubview(m_skillsLine);
    constraints::make(m_skillsLine, [&](ConstraintMaker &make) {
        make.leading().trailing().bottom().equalTo(m_skillsContainer);
        make.height().equalTo(LineHeight);
    });

    DiscountCollectionReusableView *pointsTitle = createTitleViewWithName(kHeroDetailSkillTitlePoints);
    scroll->addSubview(pointsTitle);
    m_titleViews.append(pointsTitle);
    constraints::make(pointsTitle, [&](ConstraintMaker &make) {
        make.left().right().equalTo(scroll);
        make.top().equalTo(bottomOf(m_skillsContainer)).offset(SectionGap);
        make.height().equalTo(TitleHeight);
    });

    m_pointCell = new RecommendPointCell();
    m_pointCell->setData(m_data);
    scroll->addSubview(m_pointCell);
    // Only the top and the sides are set here; the next title hangs from the cell's bottom, so a
    // change in the cell's height moves everything beneath it.
    constraints::make(m_pointCell, [&](ConstraintMaker &make) {
        make.leading().trailing().equalTo(scroll);
        make.top().equalTo(bottomOf(pointsTitle));
    });

    DiscountCollectionReusableView *summonersTitle = createTitleViewWithName(kHeroDetailSkillTitleSummoners);
    scroll->addSubview(summonersTitle);
    m_titleViews.append(summonersTitle);
    constraints::make(summonersTitle, [&](ConstraintMaker &make) {
        make.left().right().equalTo(scroll);
        make.top().equalTo(bottomOf(m_pointCell)).offset(SectionGap);
        make.height().equalTo(TitleHeight);
    });

    m_summonerView = RecommendSummoner::loadView();
    m_summonerView->setSummonerId(m_data ? m_data->recommend_summoner_skill : QString());
    kxconfig::setConfigBackground(m_summonerView, kHeroDetailSkillSummonerKey);
    scroll->addSubview(m_summonerView);
    constraints::make(m_summonerView, [&](ConstraintMaker &make) {
        make.top().equalTo(bottomOf(summonersTitle));
        make.leading().trailing().equalTo(scroll);
    });
    // The cast holds because bgScrollView, the one caller, passes a HeroDetailSkillScrollView. The
    // summoner view is the lowest section; a section added under it has to become the content end
    // instead, or it would lie outside the scrolled height.
    static_cast<HeroDetailSkillScrollView *>(scroll)->setContentEnd(m_summonerView, BottomMargin);
}

// The title comes back without a parent and is not recorded in m_titleViews; the caller does both.
DiscountCollectionReusableView *HeroDetailSkillVC::createTitleViewWithName(const QString &name)
{
    auto *title = new DiscountCollectionReusableView();
    title->setTitle(name);
    return title;
}

ui::View *HeroDetailSkillVC::createLine()
{
    auto *line = new ui::View();
    kxconfig::setConfigBackground(line, kHeroDetailSkillLineKey);
    return line;
}

void HeroDetailSkillVC::viewSwitchTheme()
{
    // Each view gives back its own background key, which is then applied again under the new
    // theme, so the keys are not repeated here. Entries are null until bgScrollView has built the
    // content.
    for (ui::View *v : {static_cast<ui::View *>(m_bgScrollView.data()), m_skillsContainer, m_skillsLine,
                        static_cast<ui::View *>(m_summonerView)}) {
        if (v)
            kxconfig::setConfigBackground(v, kxconfig::configBackground(v));
    }
}

/*
 * Shows a fixed pair of icon buttons with names, placed by frames in layoutSubviews, while the
 * line at the bottom is held by constraints. setSummonerId looks up the skills and attaches each
 * record to its button; a tap reads the record back from the button and pushes the detail screen
 * with it. The view therefore keeps no skill list of its own, only the id string. The navigation
 * controller is looked up at the moment of the tap through the views above, so the view needs no
 * reference to its screen.
 */
#include "herodb/RecommendSummoner.h"

#include "herodb/HeroSummonerDetailVC.h"
#include "herodb/model/HeroSummonerInfoData.h"
#include "herodb/model/ModelDataManager.h"

#include "core/KXAppEngine.h"
#include "core/KXThemeManagerProtocol.h"
#include "core/kxconfig.h"
#include "core/kxviewlayout.h"
#include "core/kxwebbutton.h"
#include "core/kxwebimage.h"

#include "foundation/ClassRegistry.h"
#include "layout/Constraints.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controllers/ViewController.h"
#include "ui/controls/Button.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <memory>

namespace {

const QString kRecommendSummonerLineKey = QStringLiteral("L2");
const QString kRecommendSummonerNameKey = QStringLiteral("T6");
constexpr double kRecommendSummonerLineHeight = 0.5;
// The designer's slots: a button 20 pt in from the left, the next 40 pt
// after it, each name centred under its button.
constexpr double kRecommendSummonerLeft = 20;
constexpr double kRecommendSummonerSpacing = 40;
constexpr double kRecommendSummonerTop = 15;
constexpr double kRecommendSummonerNameGap = 6;
constexpr double kRecommendSummonerNameWidth = 80;
constexpr double kRecommendSummonerNameHeight = 16;

using RecommendSummonerRecord = std::shared_ptr<HeroSummonerInfoData>;

// The function-local static registers the class once, on the first call, however often loadView
// runs. loadView calls this before it asks for an instance, so the class is registered by then.
bool recommendSummonerRegistered()
{
    static const bool registered =
        fnd::ClassRegistry::registerClass<RecommendSummoner, ui::View>(QStringLiteral("RecommendSummoner"));
    return registered;
}

} // namespace

RecommendSummoner::RecommendSummoner()
    : ui::View(ui::Rect(0, 0, 0, ViewHeight))
{
    for (int i = 0; i < SlotCount; ++i) {
        auto *button = new ui::Button(ui::Rect(0, kRecommendSummonerTop, ButtonSide, ButtonSide));
        // The handler captures its own button, which is how showSummonerDetai knows the slot that
        // was tapped.
        button->addTarget(ui::TouchUpInside, this, [this, button] { showSummonerDetai(button); });
        addSubview(button);
        m_summoners.append(button);

        auto *name = new ui::Label(ui::Rect(0, 0, kRecommendSummonerNameWidth, kRecommendSummonerNameHeight));
        name->setFont(ui::Font::systemFont(NameFontSize));
        name->setTextAlignment(ui::TextAlignment::Center);
        kxconfig::setConfigText(name, kRecommendSummonerNameKey);
        addSubview(name);
        m_names.append(name);
    }
    // Called from the constructor, so this class's version runs even when a subclass overrides it.
    // It adds the line, which has to exist before the theme observer is registered.
    awakeFromNib();
    if (const auto theme = KXAppEngine::themeManager())
        theme->addThemeObserver(this);
}

RecommendSummoner::~RecommendSummoner()
{
    if (const auto theme = KXAppEngine::themeManager())
        theme->removeThemeObserver(this);
}

RecommendSummoner *RecommendSummoner::loadView()
{
    recommendSummonerRegistered();
    return kxviewlayout::instanceFromNib<RecommendSummoner>();
}

void RecommendSummoner::awakeFromNib()
{
    addLine();
}

void RecommendSummoner::addLine()
{
    m_line = new ui::View();
    kxconfig::setConfigBackground(m_line, kRecommendSummonerLineKey);
    addSubview(m_line);
    ui::constraints::make(m_line, [&](ui::ConstraintMaker &make) {
        make.leading().trailing().bottom().equalTo(this);
        make.height().equalTo(kRecommendSummonerLineHeight);
    });
}

void RecommendSummoner::layoutSubviews()
{
    ui::View::layoutSubviews();
    for (qsizetype i = 0; i < m_summoners.size(); ++i) {
        // The first button stands at 20 and the second at 20 + (50 + 40) = 110. The names are
        // wider than the buttons, so they start (50 - 80) / 2 = 15 points further left, at 5 and
        // 95, and do not overlap. They run from 71 to 87 points down, inside the height of 100.
        const double x = kRecommendSummonerLeft + double(i) * (ButtonSide + kRecommendSummonerSpacing);
        m_summoners.at(i)->setFrame(ui::Rect(x, kRecommendSummonerTop, ButtonSide, ButtonSide));
        m_names.at(i)->setFrame(ui::Rect(x + (ButtonSide - kRecommendSummonerNameWidth) / 2,
                                         kRecommendSummonerTop + ButtonSide + kRecommendSummonerNameGap,
                                         kRecommendSummonerNameWidth, kRecommendSummonerNameHeight));
    }
}

ui::Size RecommendSummoner::intrinsicContentSize() const
{
    // Only the height is fixed; the width is left to the container's constraints.
    return ui::Size(NoIntrinsicMetric, ViewHeight);
}

void RecommendSummoner::setSummonerId(const QString &summonerId)
{
    m_summonerId = summonerId;
    const ModelDataManager::SummonerList found = ModelDataManager::shareManager().summonersWithIds(summonerId);
    // Slots are filled by position in the found list, so an id without a skill leaves no gap: if
    // only the second id is known, its skill goes to the first button. Skills past the last slot
    // are not shown.
    for (qsizetype i = 0; i < found.size() && i < m_summoners.size(); ++i) {
        ui::Button *button = m_summoners.at(i);
        // The whole record goes with the button, so a tap needs no second lookup.
        // showSummonerDetai reads it back as a RecommendSummonerRecord, and std::any_cast matches
        // only that exact type, so both places must change together.
        kxviewlayout::setCustomObj(button, found.at(i));
        kxwebbutton::kx_setImageWithURL(button, kxwebimage::urlWithString(found.at(i)->small_image_url_ossdata),
                                        ui::ControlStateNormal, ui::Image());
        if (i < m_names.size())
            m_names.at(i)->setText(found.at(i)->skill_name);
    }
}

void RecommendSummoner::showSummonerDetai(ui::Button *sender)
{
    // Both steps may find nothing, for a view outside any controller or a controller outside a
    // navigation stack; the tap is then ignored before a screen is created.
    ui::ViewController *controller = viewController();
    ui::NavigationController *navigation = controller ? controller->navigationController() : nullptr;
    if (!navigation)
        return;
    // A slot without a skill hands the screen none: it opens on the first.
    RecommendSummonerRecord skill;
    // The pointer form of any_cast gives null for another type instead of throwing, so the skill
    // simply stays empty.
    if (const std::any *object = sender ? kxviewlayout::customObj(sender) : nullptr)
        if (const auto *record = std::any_cast<RecommendSummonerRecord>(object))
            skill = *record;
    auto *screen = new HeroSummonerDetailVC();
    screen->setData(skill);
    navigation->pushViewController(screen, true);
}

ui::ViewController *RecommendSummoner::viewController() const
{
    // Climbs from the superview and stops at the first view whose next responder is a controller.
    // A view without a superview gets null.
    for (ui::View *view = superview(); view; view = view->superview())
        if (auto *controller = dynamic_cast<ui::ViewController *>(view->nextResponder()))
            return controller;
    return nullptr;
}

void RecommendSummoner::viewSwitchTheme()
{
    // Sets each name's stored text key again; the buttons carry pictures and no theme key.
    for (ui::Label *name : m_names)
        kxconfig::setConfigText(name, kxconfig::configText(name));
    if (m_line)
        kxconfig::setConfigBackground(m_line, kxconfig::configBackground(m_line));
}

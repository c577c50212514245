/*
 * Builds one scrolling page for a hero and fills it from that hero's record in a single pass when
 * the view loads. The layout step creates the labels, buttons and containers and keeps them in
 * member lists; the fill steps then split the record's strings, look up skills and related heroes
 * through ModelDataManager, and write into those lists by index. So layout must come first,
 * filling second, and separator lines and theme registration last. After that the page reacts to
 * layout passes, which refit its height, to theme changes, which reapply the colour keys, and to
 * taps on related heroes.
 */
#include "herodb/HeroTrickVC.h"

#include "herodb/HeroDetailVC.h"
#include "herodb/model/ModelDataManager.h"
#include "herodb/SpacedText.h"
#include "herodb/UtilityTrickCell.h"

#include "core/KXAppEngine.h"
#include "core/KXCommons.h"
#include "core/kxconfig.h"
#include "core/kxviewlayout.h"
#include "core/kxwebimage.h"
#include "core/LineView.h"

#include "analytics/AnalyticsClient.h"
#include "image/ButtonLoading.h"
#include "layout/Constraints.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controls/Button.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <algorithm>
#include <functional>

namespace {

const QString kHeroTrickItemSeparator = QStringLiteral("/n");
const QString kHeroTrickNameSeparator = QStringLiteral("：");
const QString kHeroTrickLastNameEnd = QStringLiteral(":");
const QString kHeroTrickSkillSeparator = QStringLiteral(",");
// These are colour keys that kxconfig resolves, not colours, so applying them again is enough
// after a theme change. Titles and values share T1 but keep separate constants, so either can
// change alone.
const QString kHeroTrickPageKey = QStringLiteral("B5");
const QString kHeroTrickTitleKey = QStringLiteral("T1");
const QString kHeroTrickNameKey = QStringLiteral("T3");
const QString kHeroTrickValueKey = QStringLiteral("T1");
const QString kHeroTrickTextKey = QStringLiteral("T2");
const QString kHeroTrickLineKey = QStringLiteral("L2");
const QString kHeroTrickPropertyTitle = QStringLiteral("英雄属性");
// Indexed together with the blocks array in buildOutlets, so both must keep the order base,
// attack, defence.
const QString kHeroTrickBlockTitles[] = {QStringLiteral("基础属性"), QStringLiteral("攻击属性"),
                                         QStringLiteral("防御属性")};
const QString kHeroTrickComboTitle = QStringLiteral("技能连招");
// Indexed together with the tips array in buildOutlets: use, counter, team.
const QString kHeroTrickTipsTitles[] = {QStringLiteral("使用技巧"), QStringLiteral("对抗技巧"),
                                        QStringLiteral("团战思路")};
// Each caption names what its row shows: the counter rows show the list of
// the other name (see setHeroRelationship).
const QString kHeroTrickRelationCaptions[] = {QStringLiteral("最佳搭档"), QStringLiteral("被克制英雄"),
                                              QStringLiteral("克制英雄")};
constexpr double kHeroTrickStoryLineSpacing = 6;
constexpr double kHeroTrickTitleFontSize = 15;
constexpr double kHeroTrickBlockTitleFontSize = 13;
constexpr double kHeroTrickTextFontSize = 12;
// Distances are kept positive. Constraints on trailing and bottom edges negate them, because an
// offset there has to lead back into the section.
constexpr double kHeroTrickInset = 15;
constexpr double kHeroTrickSectionTop = 12;
constexpr double kHeroTrickSectionBottom = 12;
constexpr double kHeroTrickTitleGap = 8;
constexpr double kHeroTrickColumnGap = 4;
constexpr double kHeroTrickComboTop = 10;
constexpr double kHeroTrickComboInset = 10;
constexpr double kHeroTrickHeroButtonSize = 40;
constexpr double kHeroTrickHeroButtonGap = 15;
constexpr double kHeroTrickLineHeight = 0.5;

// The page scrolls: its content is laid out by constraints at the scroll
// view's width and takes the height that gives.
class HeroTrickPageScroll : public ui::ScrollView {
public:
    // Runs after the scroll view's own layout on each pass. It is empty until buildOutlets has put
    // the whole page together, hence the check before the call.
    std::function<void()> onLayout;

    void layoutSubviews() override
    {
        ui::ScrollView::layoutSubviews();
        if (onLayout)
            onLayout();
    }
};

// Makes a label already attached to its parent, so constraints against that parent can follow at
// once. Zero lines lifts the line limit, which the property columns need: they carry one line for
// each item.
ui::Label *heroTrickLabel(ui::View *parent, double fontSize, const QString &text = QString())
{
    auto *label = new ui::Label;
    label->setFont(ui::Font::systemFont(fontSize));
    label->setNumberOfLines(0);
    label->setText(text);
    parent->addSubview(label);
    return label;
}

} // namespace

HeroTrickVC::HeroTrickVC() = default;

// Undoes the registration made at the end of viewDidLoad, so the theme manager is not left with a
// pointer to a destroyed page. This also runs for a page whose view was not loaded.
HeroTrickVC::~HeroTrickVC()
{
    if (const auto theme = KXAppEngine::themeManager())
        theme->removeThemeObserver(this);
}

void HeroTrickVC::setData(std::shared_ptr<HeroInfoData> data)
{
    m_data = std::move(data);
}

// The setters called here write into labels and buttons that buildOutlets creates, so none of them
// may move ahead of it. addLine also depends on it, since it walks the sections collected there.
void HeroTrickVC::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    analytics::AnalyticsClient::shared().event(AnalyticsEvent);
    // The fill steps read m_data without checking it. A page opened with no hero gets a blank
    // record here, so they find empty strings instead of a null pointer.
    if (!m_data)
        m_data = std::make_shared<HeroInfoData>();
    buildOutlets();
    setContent();
    addSubviewsOnComboContainerView();
    setTrickForUsing();
    setTrickForCountering();
    setTrickForTeamBattle();
    setHeroRelationship();
    addLine();
    // Registered last, so a theme change can only reach a page whose labels exist.
    if (const auto theme = KXAppEngine::themeManager())
        theme->addThemeObserver(this);
}

// What the designed page holds: six sections one under the other in a
// scroll view (properties, combos, three tips, related heroes).
void HeroTrickVC::buildOutlets()
{
    auto *scroll = new HeroTrickPageScroll;
    m_scrollView = scroll;
    scroll->setFrame(view()->bounds());
    scroll->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    scroll->setBackgroundColor(Qt::transparent);
    view()->addSubview(scroll);
    // The height starts at zero and is set by the layout hook at the end of this method, once the
    // constraints can tell how tall the content is.
    m_contentView = new ui::View(ui::Rect(0, 0, view()->bounds().width(), 0));
    scroll->addSubview(m_contentView);

    // Each call hangs a new section under the one before it, so the order of the calls is the
    // order on the page. A section gets its top and sides here but no bottom: the code that fills
    // it must tie its last content to the section's bottom edge, or the section has no height to
    // pass on to the page.
    ui::View *previousSection = nullptr;
    const auto addSection = [&](const QString &title) {
        auto *section = new ui::View;
        m_contentView->addSubview(section);
        ui::View *above = previousSection;
        ui::constraints::make(section, [&](ui::ConstraintMaker &make) {
            make.leading().trailing().equalTo(m_contentView);
            if (above)
                make.top().equalTo(ui::bottomOf(above));
            else
                make.top().equalTo(m_contentView);
        });
        previousSection = section;
        m_containerViews.append(section);
        ui::Label *titleLabel = heroTrickLabel(section, kHeroTrickTitleFontSize, title);
        m_sectionTitles.append(titleLabel);
        ui::constraints::make(titleLabel, [&](ui::ConstraintMaker &make) {
            make.top().equalTo(section).offset(kHeroTrickSectionTop);
            make.leading().equalTo(section).offset(kHeroTrickInset);
        });
        return std::pair{section, titleLabel};
    };

    // Properties: three blocks, each a title and four columns.
    {
        const auto parts = addSection(kHeroTrickPropertyTitle);
        ui::View *section = parts.first;
        ui::Label *titleLabel = parts.second;
        ui::View *above = titleLabel;
        // Pointers to the member lists let one loop fill all three; the accessors and the fill
        // steps later see the same labels.
        QList<ui::Label *> *blocks[] = {&m_baseProperty, &m_attackProperty, &m_defenceProperty};
        for (int b = 0; b < 3; ++b) {
            QList<ui::Label *> &labels = *blocks[b];
            for (int i = 0; i < LabelsPerBlock; ++i)
                labels.append(heroTrickLabel(section, i < 4 ? kHeroTrickTextFontSize : kHeroTrickBlockTitleFontSize));
            // Labels 4 and 5 are the block's title row; the fill leaves them.
            ui::Label *blockTitle = labels.at(4);
            blockTitle->setText(kHeroTrickBlockTitles[b]);
            ui::constraints::make(blockTitle, [&](ui::ConstraintMaker &make) {
                make.top().equalTo(ui::bottomOf(above)).offset(kHeroTrickTitleGap);
                make.leading().equalTo(section).offset(kHeroTrickInset);
            });
            // Label 5 sits at the right end of the title row, level with the title. It is created
            // without text and setHeroPertyWithArray stops before it.
            ui::constraints::make(labels.at(5), [&](ui::ConstraintMaker &make) {
                make.centerY().equalTo(ui::centerYOf(blockTitle));
                make.trailing().equalTo(section).offset(-kHeroTrickInset);
            });
            // Two name and value pairs share the width, one in each half. In a section 320 wide
            // the centre is 160: column 0 starts at 15 and column 1 must end by 156, while column
            // 2 starts at 175 and column 3 must end by 316. Columns 1 and 3 follow directly after
            // their names, so long names leave less room for values.
            for (int i = 0; i < 4; ++i) {
                ui::Label *column = labels.at(i);
                ui::constraints::make(column, [&](ui::ConstraintMaker &make) {
                    make.top().equalTo(ui::bottomOf(blockTitle)).offset(kHeroTrickColumnGap);
                    if (i == 0)
                        make.leading().equalTo(section).offset(kHeroTrickInset);
                    else if (i == 2)
                        make.leading().equalTo(ui::centerXOf(section)).offset(kHeroTrickInset);
                    else
                        make.leading().equalTo(ui::trailingOf(labels.at(i - 1))).offset(kHeroTrickColumnGap);
                    if (i == 3 || i == 1)
                        make.trailing().lessThanOrEqualTo(i == 3 ? ui::trailingOf(section) : ui::centerXOf(section))
                            .offset(-kHeroTrickColumnGap);
                    if (b == 2)
                        make.bottom().lessThanOrEqualTo(section).offset(-kHeroTrickSectionBottom);
                });
            }
            // The next block starts under the taller column of this one.
            auto *blockEnd = new ui::View;
            section->addSubview(blockEnd);
            // A view of no size that marks where the block ends. Its top may not lie above the
            // bottom of any of the four columns, so the tallest one decides. In the last block it
            // also fixes the section's bottom, 12 below the columns.
            ui::constraints::make(blockEnd, [&](ui::ConstraintMaker &make) {
                make.leading().equalTo(section);
                make.width().height().equalTo(0);
                for (int i = 0; i < 4; ++i)
                    make.top().greaterThanOrEqualTo(ui::bottomOf(labels.at(i)));
                if (b == 2)
                    make.bottom().equalTo(section).offset(-kHeroTrickSectionBottom);
            });
            above = blockEnd;
        }
    }

    // Combos: the container takes the combo views.
    {
        const auto parts = addSection(kHeroTrickComboTitle);
        ui::View *section = parts.first;
        ui::Label *titleLabel = parts.second;
        m_comboContainerView = new ui::View;
        section->addSubview(m_comboContainerView);
        // Tied to the section at both top and bottom, so the height the combo views add later
        // carries through to the section and the page.
        ui::constraints::make(m_comboContainerView, [&](ui::ConstraintMaker &make) {
            make.top().equalTo(ui::bottomOf(titleLabel)).offset(kHeroTrickComboTop);
            make.leading().trailing().equalTo(section);
            make.bottom().equalTo(section).offset(-kHeroTrickSectionBottom);
        });
    }

    // The three tips texts.
    ui::Label **tips[] = {&m_useTrick, &m_counterTrick, &m_teamIdea};
    // The array holds the addresses of the three label members, so the assignment at the end of
    // each turn sets the member itself. The texts come later, from the setTrick methods.
    for (int t = 0; t < 3; ++t) {
        const auto parts = addSection(kHeroTrickTipsTitles[t]);
        ui::View *section = parts.first;
        ui::Label *titleLabel = parts.second;
        ui::Label *text = heroTrickLabel(section, kHeroTrickTextFontSize);
        ui::constraints::make(text, [&](ui::ConstraintMaker &make) {
            make.top().equalTo(ui::bottomOf(titleLabel)).offset(kHeroTrickTitleGap);
            make.leading().equalTo(section).offset(kHeroTrickInset);
            make.trailing().equalTo(section).offset(-kHeroTrickInset);
            make.bottom().equalTo(section).offset(-kHeroTrickSectionBottom);
        });
        *tips[t] = text;
    }

    // Related heroes: a caption and five buttons a row.
    {
        const auto parts = addSection(QString());
        ui::View *section = parts.first;
        ui::Label *titleLabel = parts.second;
        // The related heroes have no heading. The empty label stays as the anchor for the first
        // caption, which is why that caption takes no extra gap above it.
        titleLabel->setHidden(true);
        ui::View *above = titleLabel;
        QList<ui::Button *> *rows[] = {&m_bestPartners, &m_counterHeros, &m_beCounteredHeros};
        for (int r = 0; r < 3; ++r) {
            ui::Label *caption = heroTrickLabel(section, kHeroTrickBlockTitleFontSize, kHeroTrickRelationCaptions[r]);
            m_relationCaptions.append(caption);
            ui::constraints::make(caption, [&](ui::ConstraintMaker &make) {
                make.top().equalTo(ui::bottomOf(above)).offset(r == 0 ? 0 : kHeroTrickSectionTop);
                make.leading().equalTo(section).offset(kHeroTrickInset);
            });
            ui::Button *previous = nullptr;
            for (int i = 0; i < ButtonsPerRow; ++i) {
                auto *button = new ui::Button;
                section->addSubview(button);
                // The button is captured by value because the variable belongs to this turn of the
                // loop, while the tap comes long after it has ended.
                button->addTarget(ui::TouchUpInside, this, [this, button] { showHeroDetail(button); });
                // A row is laid out from the left with fixed sizes: 15 of inset, five buttons of
                // 40 and four gaps of 15 need 275 in width. Only the last row ties the section's
                // bottom.
                ui::constraints::make(button, [&](ui::ConstraintMaker &make) {
                    make.width().height().equalTo(kHeroTrickHeroButtonSize);
                    make.top().equalTo(ui::bottomOf(caption)).offset(kHeroTrickTitleGap);
                    if (previous)
                        make.leading().equalTo(ui::trailingOf(previous)).offset(kHeroTrickHeroButtonGap);
                    else
                        make.leading().equalTo(section).offset(kHeroTrickInset);
                    if (r == 2)
                        make.bottom().equalTo(section).offset(-kHeroTrickSectionBottom);
                });
                rows[r]->append(button);
                previous = button;
            }
            // All buttons in a row share their top and size, so the last one serves as the lower
            // edge for the next caption.
            above = previous;
        }
    }
    // Closes the chain of sections. Without a tie from the last section to the content view's
    // bottom, the fitting below would have no height to derive.
    ui::constraints::make(previousSection, [&](ui::ConstraintMaker &make) {
        make.bottom().equalTo(m_contentView);
    });

    // Has to follow the building of all sections, since it goes through the lists they filled.
    applyTheme();
    scroll->onLayout = [this] {
        if (!m_scrollView || !m_contentView)
            return;
        const double width = m_scrollView->bounds().width();
        // The width is required and a height of zero is only wished for at the lowest level, so
        // the result is the smallest height that satisfies the constraints at this width. A new
        // width, as after a rotation, wraps the texts differently and gives a new height.
        const double height =
            m_contentView
                ->systemLayoutSizeFittingSize(ui::Size(width, 0), ui::LayoutPriority::Required,
                                              ui::LayoutPriority::FittingSizeLevel)
                .height;
        const ui::Rect frame(0, 0, width, height);
        // Frame and content size are written only when they differ, so a pass that finds nothing
        // new changes nothing and layout can settle.
        if (m_contentView->frame() != frame)
            m_contentView->setFrame(frame);
        if (m_scrollView->contentSize() != frame.size)
            m_scrollView->setContentSize(frame.size);
    };
    // Asks for a pass now that the hook is in place, so the content gets its first real height.
    scroll->setNeedsLayout();
}

// Sets colours only and leaves texts alone, so it can be repeated at any time after the outlets
// are built.
void HeroTrickVC::applyTheme()
{
    kxconfig::setConfigBackground(view(), kHeroTrickPageKey);
    for (ui::Label *title : std::as_const(m_sectionTitles))
        kxconfig::setConfigText(title, kHeroTrickTitleKey);
    for (const QList<ui::Label *> *block : {&m_baseProperty, &m_attackProperty, &m_defenceProperty}) {
        // Labels 0 and 2 are the name columns and take T3. Labels 1 and 3 hold the values, and 4
        // and 5 the title row.
        for (qsizetype i = 0; i < block->size(); ++i)
            kxconfig::setConfigText(block->at(i), i == 0 || i == 2 ? kHeroTrickNameKey
                                                  : i >= 4       ? kHeroTrickTitleKey
                                                                 : kHeroTrickValueKey);
    }
    for (ui::Label *label : {m_useTrick, m_counterTrick, m_teamIdea}) {
        if (label)
            kxconfig::setConfigText(label, kHeroTrickTextKey);
    }
    for (ui::Label *caption : std::as_const(m_relationCaptions))
        kxconfig::setConfigText(caption, kHeroTrickNameKey);
}

// Before the view is loaded there is nothing to recolour; viewDidLoad applies the current theme
// itself through buildOutlets.
void HeroTrickVC::viewSwitchTheme()
{
    if (isViewLoaded())
        applyTheme();
}

void HeroTrickVC::setContent()
{
    setHeroPertyWithArray(m_baseProperty, m_data->left_basic_property, m_data->right_basic_property);
    setHeroPertyWithArray(m_attackProperty, m_data->left_attack_property, m_data->right_attack_property);
    setHeroPertyWithArray(m_defenceProperty, m_data->left_defence_property, m_data->right_defence_property);
}

void HeroTrickVC::setHeroPertyWithArray(const QList<ui::Label *> &labels, const QString &leftProperty,
                                        const QString &rightProperty)
{
    // Each half yields exactly two columns, names then values, so the sum has four entries in the
    // order of labels 0 to 3 and the index below stays in range.
    const QStringList columns = recombinationStringWithData(leftProperty) + recombinationStringWithData(rightProperty);
    for (qsizetype i = 0; i < labels.size() && i < 4; ++i)
        setCellWithStory(columns.at(i), labels.at(i));
}

// Turns a list of items into two parallel columns. For example, 攻击：170/n生命：3200 gives a names
// column with 攻击： over 生命: and a values column with 170 over 3200. Both lists get one entry for
// each item, which keeps the rows level.
QStringList HeroTrickVC::recombinationStringWithData(const QString &text)
{
    QStringList names;
    QStringList values;
    // "/n" is the pack's item mark; a real line break stays inside its item.
    for (const QString &item : text.split(kHeroTrickItemSeparator)) {
        // Only the first and the last piece count. An item without the full-width colon has a
        // single piece, which lands in both columns; with two such colons the middle piece is
        // dropped.
        const QStringList pieces = item.split(kHeroTrickNameSeparator);
        names.append(pieces.first());
        values.append(pieces.last());
    }
    return {names.join(kHeroTrickNameSeparator + QLatin1Char('\n')) + kHeroTrickLastNameEnd,
            values.join(QLatin1Char('\n'))};
}

void HeroTrickVC::setCellWithStory(const QString &text, ui::Label *label)
{
    herodbtext::setSpacedText(label, text, kHeroTrickStoryLineSpacing);
}

HeroTrickVC::ComboList HeroTrickVC::retureUtilityDicWithKey(const QString &key, const QString &value)
{
    if (key.isEmpty())
        return {};
    ModelDataManager &reader = ModelDataManager::shareManager();
    // The hero's skills are fetched once for the whole list. If the lookup gives nothing the list
    // is empty, and only the normal skill can still appear.
    const SkillList heroSkills = reader.getSkillByHeroID(m_data ? m_data->id : QString()).value_or(SkillList());
    SkillList skills;
    // Order and repeats follow the value string. With 12,,15 the result is skill 12, the normal
    // skill, then skill 15. An empty string splits into one empty id and so gives the normal skill
    // alone. An id the hero does not have is left out without a trace.
    for (const QString &id : value.split(kHeroTrickSkillSeparator)) {
        if (id.isEmpty()) {
            if (const auto normal = reader.normalSkill())
                skills.append(normal);
            continue;
        }
        for (const auto &skill : heroSkills) {
            if (skill && skill->id == id)
                skills.append(skill);
        }
    }
    return {ComboEntry(key, skills)};
}

void HeroTrickVC::addSubviewsOnComboContainerView()
{
    // Combo 1 above combo 2; a second combo of the same name replaces the first.
    ComboList combos;
    const std::pair<const QString *, const QString *> sources[] = {
        {&m_data->combo_1_name, &m_data->combo_1_skills},
        {&m_data->combo_2_name, &m_data->combo_2_skills},
    };
    for (const auto &[name, list] : sources) {
        if (KXCommons::judgeNil(*name))
            continue;
        for (const ComboEntry &entry : retureUtilityDicWithKey(*name, *list)) {
            // The first combo's place is kept and only its skills are replaced. If both combos are
            // called X, one entry X remains, holding the second combo's skills.
            auto same = std::find_if(combos.begin(), combos.end(),
                                     [&](const ComboEntry &kept) { return kept.first == entry.first; });
            if (same != combos.end())
                same->second = entry.second;
            else
                combos.append(entry);
        }
    }

    // Stacks the cells from top to bottom. The last one ties the container's bottom, which is how
    // the container gets its height.
    UtilityTrickCell *previous = nullptr;
    for (qsizetype i = 0; i < combos.size(); ++i) {
        auto *combo = UtilityTrickCell::initUtilityTrickCellWithData(combos.at(i).second, combos.at(i).first);
        m_comboContainerView->addSubview(combo);
        const bool last = i == combos.size() - 1;
        ui::constraints::make(combo, [&](ui::ConstraintMaker &make) {
            make.leading().equalTo(m_comboContainerView).offset(kHeroTrickComboInset);
            make.trailing().equalTo(m_comboContainerView).offset(-kHeroTrickComboInset);
            if (previous)
                make.top().equalTo(ui::bottomOf(previous)).offset(kHeroTrickComboTop);
            else
                make.top().equalTo(m_comboContainerView);
            if (last)
                make.bottom().equalTo(m_comboContainerView);
        });
        previous = combo;
    }
}

void HeroTrickVC::setTrickForUsing()
{
    setCellWithStory(m_data->use_tips, m_useTrick);
}

void HeroTrickVC::setTrickForCountering()
{
    setCellWithStory(m_data->against_tips, m_counterTrick);
}

void HeroTrickVC::setTrickForTeamBattle()
{
    setCellWithStory(m_data->team_tips, m_teamIdea);
}

// The two counter rows take the record field named for the opposite direction, and the captions
// are ordered to match. Swapping fields here means swapping the captions too.
void HeroTrickVC::setHeroRelationship()
{
    fillDicAndButtonsWithString(m_data->bestpartner, m_bestPartners);
    fillDicAndButtonsWithString(m_data->beconteredhero, m_counterHeros);
    fillDicAndButtonsWithString(m_data->conterhero, m_beCounteredHeros);
}

void HeroTrickVC::fillDicAndButtonsWithString(const QString &ids, const QList<ui::Button *> &buttons)
{
    const ModelDataManager::HeroList heroes = ModelDataManager::shareManager().getAssociatedHerosInfoByIds(ids);
    // The loop runs over the buttons, so heroes beyond the fifth are not shown. Hiding is not
    // undone here: the fill counts on fresh buttons, as it gets when the view loads.
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        ui::Button *button = buttons.at(i);
        if (i >= heroes.size()) {
            button->setHidden(true);
            continue;
        }
        img::ButtonLoading::setBackgroundImageWithURL(button, kxwebimage::urlWithString(heroes.at(i)->icon_small_ossdata),
                                                      ui::ControlStateNormal);
        // Ties the hero to its button for showHeroDetail. The type stored here must stay exactly
        // the one that method casts to, or taps will do nothing.
        kxviewlayout::setCustomObj(button, heroes.at(i));
    }
}

void HeroTrickVC::showHeroDetail(ui::Button *sender)
{
    const std::any *object = sender ? kxviewlayout::customObj(sender) : nullptr;
    // The pointer form of any_cast gives null for another type instead of throwing. A button
    // without a hero, a null hero or a page outside a navigation controller therefore ends in a
    // quiet return, before a detail screen is created.
    const auto *hero = object ? std::any_cast<std::shared_ptr<HeroInfoData>>(object) : nullptr;
    ui::NavigationController *navigation = navigationController();
    if (!hero || !*hero || !navigation)
        return;
    auto *detail = new HeroDetailVC;
    detail->setData(*hero);
    navigation->pushViewController(detail, true);
}

void HeroTrickVC::addLine()
{
    for (ui::View *section : std::as_const(m_containerViews))
        addLineToView(section);
}

// The line lies inside the section, over its bottom edge, so it takes no height of its own; the
// section's bottom gap keeps it clear of the content.
void HeroTrickVC::addLineToView(ui::View *view)
{
    auto *line = new LineView;
    line->setConfigBackground(kHeroTrickLineKey);
    view->addSubview(line);
    ui::constraints::make(line, [&](ui::ConstraintMaker &make) {
        make.leading().trailing().bottom().equalTo(view);
        make.height().equalTo(kHeroTrickLineHeight);
    });
}

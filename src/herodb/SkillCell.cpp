/*
 * Builds one skill's view in two stages. The constructor creates the subviews and their
 * constraints once, and setData later writes a skill into those same subviews, hiding tags and
 * lines that have no value. Vertical positions form a chain from the icon through the description
 * to the value columns, whose bottom is tied to the view, so the content gives the height. The
 * labels carry a colour key from their creation, and a theme switch only applies those keys again.
 * The view is a theme observer from its constructor to its destructor.
 */
#include "herodb/SkillCell.h"

#include "herodb/model/SkillInfoData.h"
#include "herodb/SpacedText.h"

#include "core/KXAppEngine.h"
#include "core/KXCommons.h"
#include "core/kxcolor.h"
#include "core/kxconfig.h"
#include "core/kxplaceholder.h"
#include "core/kxwebimage.h"

#include "layout/Constraints.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QStringList>

namespace {

const QString kSkillCellCdPrefix = QStringLiteral("CD:");
const QString kSkillCellCostPrefix = QStringLiteral("法术消耗:");
// A slash followed by the letter n, two ordinary characters in the record's text and not an
// escape; setData turns them into a real line break.
const QString kSkillCellLineMark = QStringLiteral("/n");
const QString kSkillCellNameKey = QStringLiteral("T1");
const QString kSkillCellMinorKey = QStringLiteral("T3");
const QString kSkillCellDescKey = QStringLiteral("T6");
// The platform's standard grey (half white), for tags the table does not know.
const QColor kSkillCellStandardGrey = QColor::fromRgbF(0.5f, 0.5f, 0.5f);

// These lengths go into the constraints as they stand; nothing here scales them with the screen's
// width.
constexpr double kSkillCellTop = 15;
constexpr double kSkillCellBottom = 15;
constexpr double kSkillCellNameGap = 10;
constexpr double kSkillCellTagGap = 8;
constexpr double kSkillCellTagSpacing = 5;
constexpr double kSkillCellTagWidth = 34;
constexpr double kSkillCellTagHeight = 16;
constexpr double kSkillCellTagCorner = 1;
constexpr double kSkillCellLineGap = 8;
constexpr double kSkillCellCostGap = 15;
constexpr double kSkillCellDescGap = 10;
constexpr double kSkillCellTableGap = 10;
// Below the label's own hugging (250), so the name is never stretched to
// meet both its top and its centre, and above the dropped top (100).
constexpr float kSkillCellNameCentrePriority = 200;
constexpr double kSkillCellNameFontSize = 16;
constexpr double kSkillCellTagFontSize = 11;
constexpr double kSkillCellMinorFontSize = 12;
constexpr double kSkillCellDescFontSize = 14;

// Makes a label, gives it its colour key and adds it to the parent, so it can be constrained as
// soon as it is returned. The key has to be set here, because applyTheme reads it back from the
// label. A line count of 0 leaves the number of lines open, as the description and both value
// columns need.
ui::Label *skillCellLabel(ui::View *parent, double fontSize, const QString &colorKey, int lines)
{
    auto *label = new ui::Label();
    label->setFont(ui::Font::systemFont(fontSize));
    label->setNumberOfLines(lines);
    kxconfig::setConfigText(label, colorKey);
    parent->addSubview(label);
    return label;
}

} // namespace

SkillCell::SkillCell()
{
    // The labels have to exist before the view registers, since a theme switch runs applyTheme
    // over all six of them.
    buildOutlets();
    if (const auto theme = KXAppEngine::themeManager())
        theme->addThemeObserver(this);
}

SkillCell::~SkillCell()
{
    // Unregistering keeps the manager from calling a destroyed view; the manager is asked for
    // again and may be null.
    if (const auto theme = KXAppEngine::themeManager())
        theme->removeThemeObserver(this);
}

// The designed layout: icon at the top left, the name beside it with the
// tags after it and the cool-down and cost lines under it; the description
// under the icon at full width, then the two value columns side by side.
void SkillCell::buildOutlets()
{
    using namespace ui;
    // Subviews are made from top to bottom because each set of constraints refers to views created
    // before it, and each view is added before it is constrained.
    m_skillImage = new ImageView();
    addSubview(m_skillImage);
    constraints::make(m_skillImage, [&](ConstraintMaker &make) {
        make.left().equalTo(0);
        make.top().equalTo(kSkillCellTop);
        make.size().equalTo(Size(IconSide, IconSide));
    });

    m_skillName = skillCellLabel(this, kSkillCellNameFontSize, kSkillCellNameKey, 1);
    constraints::make(m_skillName, [&](ConstraintMaker &make) {
        make.left().equalTo(rightOf(m_skillImage)).offset(kSkillCellNameGap);
        // The rule is kept in a member so that setData can change its priority without building
        // the layout again. At 750 it beats the centre rule's 200; at 100 it loses to it.
        m_nameLabelTopCS = make.top().equalTo(topOf(m_skillImage)).priority(NameTopPriority).rule();
        // Wins only once the top gives way: a name without the two lines
        // under it sits level with the icon's middle.
        make.centerY().equalTo(centerYOf(m_skillImage)).priority(kSkillCellNameCentrePriority);
    });

    // Each tag hangs on the view before it: the first starts 8 after the name, the second 5 after
    // the first, which is 8 + 34 + 5 = 47 after the name.
    View *previous = m_skillName;
    for (int i = 0; i < TagCount; ++i) {
        auto *tag = new Button(Button::Type::Custom);
        tag->titleLabel()->setFont(ui::Font::systemFont(kSkillCellTagFontSize));
        tag->setTitleColor(Qt::white, ControlStateNormal);
        tag->setUserInteractionEnabled(false);
        tag->setCornerRadius(kSkillCellTagCorner);
        tag->setClipsToBounds(true);
        // Stays hidden until setData has a text for it.
        tag->setHidden(true);
        addSubview(tag);
        constraints::make(tag, [&](ConstraintMaker &make) {
            make.left().equalTo(rightOf(previous)).offset(i == 0 ? kSkillCellTagGap : kSkillCellTagSpacing);
            make.centerY().equalTo(centerYOf(m_skillName));
            make.size().equalTo(Size(kSkillCellTagWidth, kSkillCellTagHeight));
        });
        m_attributeNames.append(tag);
        previous = tag;
    }

    m_cd = skillCellLabel(this, kSkillCellMinorFontSize, kSkillCellMinorKey, 1);
    constraints::make(m_cd, [&](ConstraintMaker &make) {
        make.left().equalTo(leftOf(m_skillName));
        make.top().equalTo(bottomOf(m_skillName)).offset(kSkillCellLineGap);
    });
    m_consumption = skillCellLabel(this, kSkillCellMinorFontSize, kSkillCellMinorKey, 1);
    constraints::make(m_consumption, [&](ConstraintMaker &make) {
        // The cost line starts from the cool-down label's right edge, so its place depends on that
        // label's width.
        make.left().equalTo(rightOf(m_cd)).offset(kSkillCellCostGap);
        make.top().equalTo(topOf(m_cd));
    });

    m_desc = skillCellLabel(this, kSkillCellDescFontSize, kSkillCellDescKey, 0);
    constraints::make(m_desc, [&](ConstraintMaker &make) {
        make.left().right().equalTo(this);
        // The wished place is 10 below the icon: 15 + 50 + 10 = 75 from the top. It is weaker than
        // the lower bounds that follow, so if the cool-down line ended at 70, the description
        // would move down to 80.
        make.top().equalTo(bottomOf(m_skillImage)).offset(kSkillCellDescGap).priorityHigh();
        // A long name with both lines may reach below the icon.
        make.top().greaterThanOrEqualTo(bottomOf(m_skillImage)).offset(kSkillCellDescGap);
        make.top().greaterThanOrEqualTo(bottomOf(m_cd)).offset(kSkillCellDescGap);
        make.top().greaterThanOrEqualTo(bottomOf(m_consumption)).offset(kSkillCellDescGap);
    });

    m_propertyName = skillCellLabel(this, kSkillCellMinorFontSize, kSkillCellMinorKey, 0);
    m_propertyValue = skillCellLabel(this, kSkillCellMinorFontSize, kSkillCellMinorKey, 0);
    constraints::make(m_propertyName, [&](ConstraintMaker &make) {
        make.left().equalTo(this);
        make.top().equalTo(bottomOf(m_desc)).offset(kSkillCellTableGap);
        make.width().equalTo(widthOf(this)).multipliedBy(0.5);
        // Closes the vertical chain. Without a tie to the view's bottom the content could not
        // determine the view's height.
        make.bottom().equalTo(this).offset(-kSkillCellBottom);
    });
    // Both columns as tall as the longer one, so their lines stay level.
    constraints::make(m_propertyValue, [&](ConstraintMaker &make) {
        make.left().equalTo(rightOf(m_propertyName));
        make.right().equalTo(this);
        make.top().equalTo(topOf(m_propertyName));
        make.height().equalTo(heightOf(m_propertyName));
    });
}

// The returned reference points into this view's own member, which is filled once and not
// replaced, so it is good for as long as the view lives.
const QHash<QString, QString> &SkillCell::colorDic()
{
    if (!m_colorDic) {
        m_colorDic = QHash<QString, QString>{
            {QStringLiteral("物理"), QStringLiteral("ed444a")},
            {QStringLiteral("控制"), QStringLiteral("02d390")},
            {QStringLiteral("法术"), QStringLiteral("7f5cee")},
            {QStringLiteral("真实"), QStringLiteral("ffba00")},
        };
    }
    return *m_colorDic;
}

// An unknown tag gives no value instead of an empty text, which lets setData tell it apart and use
// the grey: "物理" gives "ed444a", while "物理 " with a trailing space gives nothing.
std::optional<QString> SkillCell::colorWithKey(const QString &key)
{
    const auto &table = colorDic();
    const auto found = table.constFind(key);
    if (found == table.constEnd())
        return std::nullopt;
    return *found;
}

void SkillCell::setCellWithStory(const QString &text, ui::Label *label)
{
    herodbtext::setSpacedText(label, text, TextLineSpacing);
}

void SkillCell::setData(const std::shared_ptr<SkillInfoData> &skill)
{
    // With no skill the view keeps the previous one's look, and data() still returns that one.
    if (!skill)
        return;
    m_data = skill;

    // A lone second tag takes the first place.
    QStringList tags;
    // Walks over pointers so the texts are not copied just to be tested. With an empty first tag
    // and "控制" as the second, the list holds one entry, and the first button shows it in 02d390.
    for (const QString *tag : {&skill->skill_property_1, &skill->skill_property_2}) {
        if (!KXCommons::judgeNil(*tag))
            tags.append(*tag);
    }

    kxwebimage::kx_setImageWithURL(m_skillImage, skill->icon_ossdata, KXPlaceholderTypePictureSmall);

    // Runs over the buttons, not the tags, so that buttons left over from a skill with more tags
    // are hidden again.
    for (int i = 0; i < m_attributeNames.size(); ++i) {
        ui::Button *button = m_attributeNames.at(i);
        if (i >= tags.size()) {
            button->setHidden(true);
            continue;
        }
        const QString &tag = tags.at(i);
        button->setHidden(false);
        button->setTitle(tag, ui::ControlStateNormal);
        const std::optional<QString> hex = colorWithKey(tag);
        // A tag missing from the table and a colour text that cannot be read both end as an
        // invalid colour, and so as the standard grey.
        const QColor colour = hex ? kxcolor::kx_colorWithHexString(*hex) : QColor();
        button->setBackgroundColor(colour.isValid() ? colour : kSkillCellStandardGrey);
        button->setCornerRadius(kSkillCellTagCorner);
        button->setClipsToBounds(true);
    }

    const bool noCd = KXCommons::judgeNil(skill->skill_begin_cd);
    const bool noCost = KXCommons::judgeNil(skill->skill_sp);
    if (noCd && noCost && m_nameLabelTopCS)
        m_nameLabelTopCS->setPriority(NameTopDroppedPriority);

    m_cd->setHidden(noCd);
    if (!noCd)
        m_cd->setText(kSkillCellCdPrefix + skill->skill_begin_cd);
    m_consumption->setHidden(noCost);
    if (!noCost)
        m_consumption->setText(kSkillCellCostPrefix + skill->skill_sp);

    m_skillName->setText(skill->name);

    setCellWithStory(skill->skill_desc, m_desc);
    // Replacing edits a string in place, so it works on a copy and the shared record keeps its
    // marks. "a/nb" becomes two lines, and the same line numbers of both columns stand side by
    // side.
    setCellWithStory(QString(skill->basic_damage).replace(kSkillCellLineMark, QStringLiteral("\n")), m_propertyName);
    setCellWithStory(QString(skill->skill_cd).replace(kSkillCellLineMark, QStringLiteral("\n")), m_propertyValue);
}

void SkillCell::viewSwitchTheme()
{
    applyTheme();
}

void SkillCell::applyTheme()
{
    // Setting a label's own key again makes it take the colour from the current theme. The tag
    // buttons are left out because their white titles and table colours do not depend on a key.
    for (ui::Label *label : {m_skillName, m_cd, m_consumption, m_desc, m_propertyName, m_propertyValue})
        kxconfig::setConfigText(label, kxconfig::configText(label));
}

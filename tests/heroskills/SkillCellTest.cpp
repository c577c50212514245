// One skill view of the skills page: which tags show on which colours, the
// cool-down and cost lines with the name's top constraint, and the texts set
// with nothing but their paragraph style.

#include "herodb/SkillCell.h"
#include "herodb/model/SkillInfoData.h"

#include "HeroSkillsRecords.h"

#include "../widgets/ThemedWindowFixture.h"

#include "layout/ConstraintRule.h"
#include "layout/Constraints.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Label.h"

#include <QColor>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

// Puts one skill view at a time into a themed window, fills it from a record made in the test and
// checks what it shows. Tests go through place(), which adds the view, pins its top and sides,
// sets the record and only then lays out, so frames can be read as soon as it returns. The height
// is left to the contents. A view stays in the window until it is deleted, so the loops over cases
// delete theirs before the next one is placed. The colour table is checked on a view of its own,
// without a window.
class SkillCellTest : public ThemedWindowFixture {
protected:
    SkillCell *place(const std::shared_ptr<SkillInfoData> &skill)
    {
        auto *cell = new SkillCell();
        window->addSubview(cell);
        ui::constraints::make(cell, [&](ui::ConstraintMaker &make) {
            make.top().equalTo(window);
            make.left().equalTo(window).offset(15);
            make.right().equalTo(window).offset(-15);
        });
        cell->setData(skill);
        window->layoutIfNeeded();
        return cell;
    }
};

} // namespace

TEST_F(SkillCellTest, TagsTakeTheirColourByTheWholeTextAndALoneSecondTagTakesTheFirstButton)
{
    // The colour for a tag the table does not know. Later checks compare rgb(), which has eight
    // bits a channel, so float rounding does not matter.
    const QColor standardGrey = QColor::fromRgbF(0.5f, 0.5f, 0.5f);
    // The titles are listed by button, not by record field. For the lone second tag the one title
    // "控制" is expected on button 0 and button 1 must be hidden; "(null)" is skipped in the same
    // way as an empty text.
    const struct {
        const char *what;
        QString tag1, tag2;
        QStringList titles;
        QList<QColor> colours;
    } cases[] = {
        {"physical", "物理", "", {"物理"}, {QColor("#ed444a")}},
        {"control", "控制", "", {"控制"}, {QColor("#02d390")}},
        {"magic and true", "法术", "真实", {"法术", "真实"}, {QColor("#7f5cee"), QColor("#ffba00")}},
        {"a trailing blank is another tag", "物理 ", "", {"物理 "}, {standardGrey}},
        {"an unknown tag", "坦克", "控制", {"坦克", "控制"}, {standardGrey, QColor("#02d390")}},
        {"a lone second tag", "", "控制", {"控制"}, {QColor("#02d390")}},
        {"a null marker is no tag", "(null)", "法术", {"法术"}, {QColor("#7f5cee")}},
        {"no tag at all", "", "", {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        SkillCell *cell = place(heroskills::skill("1", "技能", c.tag1, c.tag2));
        ASSERT_EQ(cell->attributeNames().size(), SkillCell::TagCount);
        for (int i = 0; i < SkillCell::TagCount; ++i) {
            ui::Button *tag = cell->attributeNames().at(i);
            // Buttons past the expected titles need only be hidden, and stopping here also keeps
            // at(i) within both lists.
            if (i >= c.titles.size()) {
                EXPECT_TRUE(tag->isHidden()) << "button " << i;
                continue;
            }
            EXPECT_FALSE(tag->isHidden()) << "button " << i;
            EXPECT_EQ(tag->title(ui::ControlStateNormal), c.titles.at(i));
            EXPECT_EQ(tag->backgroundColor().rgb(), c.colours.at(i).rgb())
                << tag->backgroundColor().name().toStdString();
            EXPECT_EQ(tag->cornerRadius(), 1);
            EXPECT_TRUE(tag->clipsToBounds());
        }
        delete cell;
    }
}

TEST_F(SkillCellTest, ColourTableAnswersOnlyItsOwnKeys)
{
    // The lookup needs no record, window or layout, so a bare view will do.
    SkillCell cell;
    EXPECT_EQ(cell.colorWithKey("真实"), std::optional<QString>("ffba00"));
    EXPECT_EQ(cell.colorWithKey("物理"), std::optional<QString>("ed444a"));
    // A near miss gives no value at all, not a default colour; the grey for unknown tags is chosen
    // elsewhere. The stored values have no leading "#".
    EXPECT_EQ(cell.colorWithKey("物理 "), std::nullopt);
    EXPECT_EQ(cell.colorWithKey(""), std::nullopt);
    EXPECT_EQ(cell.colorDic().size(), 4);
}

TEST_F(SkillCellTest, EmptyLinesHideAndOnlyBothEmptyLetTheNameCentreOnTheIcon)
{
    // One filled line is enough to keep the name at the icon's top. In the last case the cost is a
    // single blank, which counts as empty, so both lines hide and the constraint's priority drops.
    const struct {
        const char *what;
        QString cd, sp;
        bool cdShown, costShown;
        float priority;
    } cases[] = {
        {"both lines", "8", "60", true, true, SkillCell::NameTopPriority},
        {"a cost only", "", "60", false, true, SkillCell::NameTopPriority},
        {"a cool-down only", "10", "", true, false, SkillCell::NameTopPriority},
        {"neither", "", " ", false, false, SkillCell::NameTopDroppedPriority},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto record = heroskills::skill("1", "重击");
        // The record maker fills in "8" and "60", so both fields are overwritten before the view
        // reads them.
        record->skill_begin_cd = c.cd;
        record->skill_sp = c.sp;
        SkillCell *cell = place(record);
        EXPECT_EQ(!cell->cd()->isHidden(), c.cdShown);
        EXPECT_EQ(!cell->consumption()->isHidden(), c.costShown);
        if (c.cdShown)
            EXPECT_EQ(cell->cd()->text(), "CD:" + c.cd);
        if (c.costShown)
            EXPECT_EQ(cell->consumption()->text(), "法术消耗:" + c.sp);
        ASSERT_TRUE(cell->nameLabelTopCS());
        // The next line takes front(), which must not be called on an empty list, so the test
        // stops here if the constraint was never made.
        ASSERT_FALSE(cell->nameLabelTopCS()->constraints().empty());
        EXPECT_EQ(cell->nameLabelTopCS()->constraints().front()->priority(), c.priority);
        const ui::Rect icon = cell->skillImage()->frame();
        const ui::Rect name = cell->skillName()->frame();
        if (c.priority == SkillCell::NameTopPriority)
            EXPECT_NEAR(name.minY(), icon.minY(), 0.5) << "the name at the icon's top";
        else
            EXPECT_NEAR(name.midY(), icon.midY(), 0.5) << "the name level with the icon's middle";
        // The name's top and centre rules compete for its position; if both held at full strength,
        // the label could be stretched to satisfy them.
        EXPECT_NEAR(name.height(), cell->skillName()->intrinsicContentSize().height, 0.5) << "the name not stretched";
        // Only shown lines are compared, since a hidden one takes no part in what the reader sees.
        for (ui::Label *line : {cell->cd(), cell->consumption()}) {
            if (!line->isHidden())
                EXPECT_LE(line->frame().maxY(), cell->desc()->frame().minY()) << "the lines above the description";
        }
        EXPECT_EQ(cell->skillName()->text(), "重击");
        delete cell;
    }
}

TEST_F(SkillCellTest, TextsCarryOnlyTheParagraphStyleAndSlashNBreaksTheValueColumns)
{
    // "/n" is two plain characters in the record, while "\n" is a real line break. The value
    // "200/n8秒\n40" mixes them and must come out as three lines, "200", "8秒" and "40".
    auto record = heroskills::skill("1", "重击");
    record->skill_desc = QStringLiteral("第一行\n第二行");
    record->basic_damage = QStringLiteral("基础伤害/n冷却/n消耗");
    record->skill_cd = QStringLiteral("200/n8秒\n40");
    SkillCell *cell = place(record);
    const struct {
        const char *what;
        ui::Label *label;
        QString text;
    } cases[] = {
        {"description: a real break stays", cell->desc(), "第一行\n第二行"},
        {"left column", cell->propertyName(), "基础伤害\n冷却\n消耗"},
        {"right column: both kinds of break", cell->propertyValue(), "200\n8秒\n40"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const ui::AttributedString &text = c.label->attributedText();
        EXPECT_EQ(text.string(), c.text);
        ui::TextRange range;
        // Asks for the attributes at the first character and how far they reach. A run as long as
        // the text proves that no later part is styled differently.
        const ui::TextAttributes attributes = text.attributesAt(0, &range);
        EXPECT_EQ(range.length, c.text.size()) << "one run over the whole text";
        ASSERT_TRUE(attributes.paragraphStyle.has_value());
        EXPECT_EQ(attributes.paragraphStyle->lineSpacing, 4);
        EXPECT_EQ(attributes.paragraphStyle->lineBreakMode, ui::LineBreakMode::CharWrap);
        // With the paragraph style taken off a copy, nothing may remain. A font or colour set in
        // the text would override the label's own, and the text would then not follow a theme
        // change.
        ui::TextAttributes rest = attributes;
        rest.remove(ui::TextAttribute::ParagraphStyle);
        EXPECT_TRUE(rest.isEmpty()) << "font and colour stay the label's";
    }
    EXPECT_EQ(cell->desc()->textColor(), tableColor(false, "T6"));
    EXPECT_GT(cell->propertyName()->frame().height(), 2.5 * 12.0)
        << "three lines tall";
}

TEST_F(SkillCellTest, AnUnfilledViewShowsNoTagAndKeepsNoRecord)
{
    // A null record is allowed: the view is still laid out, with an empty name and its tag buttons
    // hidden.
    SkillCell *cell = place(nullptr);
    EXPECT_EQ(cell->data(), nullptr);
    for (ui::Button *tag : cell->attributeNames())
        EXPECT_TRUE(tag->isHidden());
    EXPECT_TRUE(cell->skillName()->text().isEmpty());
}

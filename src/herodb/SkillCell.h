#pragma once

#include "core/KXThemeProtocol.h"

#include "ui/View.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class SkillInfoData;

namespace ui {
class Button;
class ConstraintRule;
class ImageView;
class Label;
}

// One skill on the hero's skills page: the icon, the name with up to two
// coloured attribute tags, the cool-down and cost lines, the description and
// a two-column table of values. A plain view on constraints whose height
// follows from its content; its width is its container's. Before setData it
// shows nothing. Follows the theme.
class SkillCell : public ui::View, public KXThemeProtocol {
    Q_OBJECT

public:
    SkillCell();
    ~SkillCell() override;

    // Fills the view from the skill (nothing happens for none).
    void setData(const std::shared_ptr<SkillInfoData> &skill);
    const std::shared_ptr<SkillInfoData> &data() const { return m_data; }

    // The colour text ("RRGGBB") the tag table holds for exactly this tag text.
    std::optional<QString> colorWithKey(const QString &key);
    // Tag text to colour text, made on first access.
    const QHash<QString, QString> &colorDic();

    // The text as an attributed text whose one attribute is a paragraph
    // style (line spacing 4, character wrapping); font and colour stay the label's.
    void setCellWithStory(const QString &text, ui::Label *label);

    ui::ImageView *skillImage() const { return m_skillImage; }
    ui::Label *skillName() const { return m_skillName; }
    // The tag buttons in order; setData fills at most two.
    const QList<ui::Button *> &attributeNames() const { return m_attributeNames; }
    ui::Label *cd() const { return m_cd; }
    ui::Label *consumption() const { return m_consumption; }
    ui::Label *desc() const { return m_desc; }
    ui::Label *propertyName() const { return m_propertyName; }
    ui::Label *propertyValue() const { return m_propertyValue; }
    // The name label's top: at NameTopPriority until a skill without cool-down
    // and cost drops it, and the name then centres on the icon.
    const std::shared_ptr<ui::ConstraintRule> &nameLabelTopCS() const { return m_nameLabelTopCS; }

    void viewSwitchTheme() override;

    static constexpr int TagCount = 2;
    static constexpr float NameTopPriority = 750;
    static constexpr float NameTopDroppedPriority = 100;
    static constexpr double IconSide = 50;
    static constexpr double TextLineSpacing = 4;

private:
    void buildOutlets();
    void applyTheme();

    std::shared_ptr<SkillInfoData> m_data;
    ui::ImageView *m_skillImage = nullptr;
    ui::Label *m_skillName = nullptr;
    QList<ui::Button *> m_attributeNames;
    ui::Label *m_cd = nullptr;
    ui::Label *m_consumption = nullptr;
    ui::Label *m_desc = nullptr;
    ui::Label *m_propertyName = nullptr;
    ui::Label *m_propertyValue = nullptr;
    std::shared_ptr<ui::ConstraintRule> m_nameLabelTopCS;
    std::optional<QHash<QString, QString>> m_colorDic;
};

#pragma once

#include "core/BaseTableViewCell.h"
#include "herodb/model/SkillInfoData.h"

#include "ui/controls/Image.h"

#include <QList>
#include <QString>

#include <any>
#include <functional>
#include <memory>

namespace ui {
class Button;
class Label;
}

// A hero's skills as one table row: a row of skill icon buttons, grey but for
// the selected skill, over the selected skill's name and description. A
// hero with fewer skills than buttons leaves the buttons past its skills
// hidden and without a record. Follows the theme.
class HeroSkillCell : public BaseTableViewCell {
    Q_OBJECT

public:
    using Record = std::shared_ptr<SkillInfoData>;
    using ClickedBlock = std::function<void(const Record &skill)>;

    explicit HeroSkillCell(const QString &reuseIdentifier = QString());
    ~HeroSkillCell() override;

    // A hero id text inside the any; anything else changes nothing.
    void setData(std::any record) override;
    // Loads the hero's skills and shows every icon in grey.
    void setData(const QString &heroId);
    // Selects the skill whose id equals the text: its icon in colour, its
    // name and description below; every other button grey. An id of no
    // skill leaves every button grey and the texts as they were.
    void setContentWithDataId(const QString &skillId);
    // The buttons' tap: hands the button's skill to clicked (when set).
    void buttonClick(ui::Button *sender);
    // The height the content needs at the screen's width, plus the separator.
    double getCellHeight();

    // A grey copy: blue weighted 30, green 59, red 11 (on the premultiplied
    // bytes), alpha kept, the picture's scale kept.
    static ui::Image grayscaleImageAt32Bits(const ui::Image &image);

    const ClickedBlock &clicked() const { return m_clicked; }
    void setClicked(ClickedBlock block) { m_clicked = std::move(block); }

    const QList<ui::Button *> &skillButton() const { return m_skillButton; }
    ui::Label *skillName() const { return m_skillName; }
    ui::Label *descript() const { return m_descript; }
    ui::View *decorateView() const { return m_decorateView; }
    ui::View *lineView() const { return m_lineView; }
    const QList<Record> &skills() const { return m_skills; }

    void viewSwitchTheme() override;

    static constexpr int ButtonCount = 4;
    static constexpr double ButtonSide = 50;

protected:
    void awakeFromNib() override;

private:
    void buildOutlets();
    void loadGrey(ui::Button *button, const Record &skill, bool withPlaceholder);

    QList<ui::Button *> m_skillButton;
    ui::Label *m_skillName = nullptr;
    ui::Label *m_descript = nullptr;
    ui::View *m_decorateView = nullptr;
    ui::View *m_lineView = nullptr;
    QList<Record> m_skills;
    ClickedBlock m_clicked;
};

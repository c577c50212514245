#pragma once

#include "core/KXThemeProtocol.h"
#include "herodb/model/HeroInfoData.h"
#include "herodb/model/SkillInfoData.h"

#include "ui/controllers/ViewController.h"
#include "ui/scroll/ScrollView.h"

#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

namespace ui {
class Button;
class Label;
class ScrollView;
class View;
}

// The properties-and-tips page of a hero's detail screen: three property
// blocks, the two skill combos, three tips texts and three rows of related
// heroes, whose icons open their own detail screens. Everything comes from
// the hero's record and the pack's tables; filled once when the view loads.
class HeroTrickVC : public ui::ViewController, public KXThemeProtocol {
    Q_OBJECT

public:
    using SkillList = QList<std::shared_ptr<SkillInfoData>>;
    // Combo name to its skills; at most one entry.
    using ComboEntry = QPair<QString, SkillList>;
    using ComboList = QList<ComboEntry>;

    HeroTrickVC();
    ~HeroTrickVC() override;

    // The hero; set before the view loads.
    void setData(std::shared_ptr<HeroInfoData> data);
    const std::shared_ptr<HeroInfoData> &data() const { return m_data; }

    // Six labels a block; the first four get left names, left values, right
    // names and right values.
    const QList<ui::Label *> &baseProperty() const { return m_baseProperty; }
    const QList<ui::Label *> &attackProperty() const { return m_attackProperty; }
    const QList<ui::Label *> &defenceProperty() const { return m_defenceProperty; }
    ui::View *comboContainerView() const { return m_comboContainerView; }
    ui::Label *useTrick() const { return m_useTrick; }
    ui::Label *counterTrick() const { return m_counterTrick; }
    ui::Label *teamIdea() const { return m_teamIdea; }
    // Five buttons a row.
    const QList<ui::Button *> &bestPartners() const { return m_bestPartners; }
    const QList<ui::Button *> &counterHeros() const { return m_counterHeros; }
    const QList<ui::Button *> &beCounteredHeros() const { return m_beCounteredHeros; }
    // The caption over each relationship row, in the order of the rows above.
    const QList<ui::Label *> &relationCaptions() const { return m_relationCaptions; }
    // The sections, each with a line along its bottom.
    const QList<ui::View *> &containerViews() const { return m_containerViews; }
    ui::ScrollView *scrollView() const { return m_scrollView; }

    void setContent();
    void setHeroPertyWithArray(const QList<ui::Label *> &labels, const QString &leftProperty,
                               const QString &rightProperty);
    // Items split at "/n", each a name and value around "：": the names
    // column (each line ending "：" but the last, which ends ":") and the
    // values column, in that order.
    static QStringList recombinationStringWithData(const QString &text);
    // The text with a 6-point line spacing and character wrapping; the
    // label's own font and colour stay.
    static void setCellWithStory(const QString &text, ui::Label *label);

    void addSubviewsOnComboContainerView();
    // The combo's skills from the hero's skill list by id, an empty id the
    // normal skill; no name gives no entry.
    ComboList retureUtilityDicWithKey(const QString &key, const QString &value);

    void setTrickForUsing();
    void setTrickForCountering();
    void setTrickForTeamBattle();
    void setHeroRelationship();
    // The heroes of the ids on the buttons in order; a button without a hero hides.
    void fillDicAndButtonsWithString(const QString &ids, const QList<ui::Button *> &buttons);
    // Pushes the tapped button's hero's detail screen.
    void showHeroDetail(ui::Button *sender);
    void addLine();
    void addLineToView(ui::View *view);

    void viewSwitchTheme() override;

    static constexpr int LabelsPerBlock = 6;
    static constexpr int ButtonsPerRow = 5;
    static inline const QString AnalyticsEvent = QStringLiteral("heroWay_property");

protected:
    void viewDidLoad() override;

private:
    void buildOutlets();
    void applyTheme();

    std::shared_ptr<HeroInfoData> m_data;
    QPointer<ui::ScrollView> m_scrollView;
    ui::View *m_contentView = nullptr;
    QList<ui::Label *> m_baseProperty;
    QList<ui::Label *> m_attackProperty;
    QList<ui::Label *> m_defenceProperty;
    ui::View *m_comboContainerView = nullptr;
    ui::Label *m_useTrick = nullptr;
    ui::Label *m_counterTrick = nullptr;
    ui::Label *m_teamIdea = nullptr;
    QList<ui::Button *> m_bestPartners;
    QList<ui::Button *> m_counterHeros;
    QList<ui::Button *> m_beCounteredHeros;
    QList<ui::Label *> m_relationCaptions;
    QList<ui::Label *> m_sectionTitles;
    QList<ui::View *> m_containerViews;
};

#pragma once

#include "core/KXThemeProtocol.h"
#include "herodb/model/HeroInfoData.h"
#include "herodb/model/SkillInfoData.h"

#include "ui/controllers/ViewController.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class DiscountCollectionReusableView;
class RecommendPointCell;
class RecommendSummoner;
class SkillCell;

namespace ui {
class ScrollView;
class View;
}

// The skills page, the first page of the hero detail screen: under three
// section titles the hero's first four skills, the recommended order of
// skill points and the recommended summoner skills, in one vertical scroll
// view built once when the view loads. Reads the data pack only.
class HeroDetailSkillVC : public ui::ViewController, public KXThemeProtocol {
    Q_OBJECT

public:
    using SkillList = QList<std::shared_ptr<SkillInfoData>>;

    HeroDetailSkillVC();
    ~HeroDetailSkillVC() override;

    // The hero the page shows; set before the view loads.
    void setData(std::shared_ptr<HeroInfoData> data);
    const std::shared_ptr<HeroInfoData> &data() const { return m_data; }

    // The page's only child, built with its whole content on first access.
    ui::ScrollView *bgScrollView();
    // The hero's skills in the order of its skill file, read once.
    const SkillList &allSkills();

    // A section title of the pages' header look, showing the text.
    DiscountCollectionReusableView *createTitleViewWithName(const QString &name);
    // A plain view in the line colour "L2".
    ui::View *createLine();

    // What bgScrollView built; empty or null before it.
    const QList<DiscountCollectionReusableView *> &titleViews() const { return m_titleViews; }
    ui::View *skillsContainer() const { return m_skillsContainer; }
    const QList<SkillCell *> &skillCells() const { return m_skillCells; }
    ui::View *skillsLine() const { return m_skillsLine; }
    RecommendPointCell *pointCell() const { return m_pointCell; }
    RecommendSummoner *summonerView() const { return m_summonerView; }

    void viewSwitchTheme() override;

    static constexpr int SkillViewCount = 4;
    static constexpr double TitleHeight = 52;
    static constexpr double SectionGap = 15;
    static constexpr double SkillInset = 15;
    static constexpr double LineHeight = 0.5;
    static constexpr double BottomMargin = 60;

protected:
    void viewDidLoad() override;

private:
    void buildContent(ui::ScrollView *scroll);

    std::shared_ptr<HeroInfoData> m_data;
    QPointer<ui::ScrollView> m_bgScrollView;
    std::optional<SkillList> m_allSkills;
    QList<DiscountCollectionReusableView *> m_titleViews;
    ui::View *m_skillsContainer = nullptr;
    QList<SkillCell *> m_skillCells;
    ui::View *m_skillsLine = nullptr;
    RecommendPointCell *m_pointCell = nullptr;
    RecommendSummoner *m_summonerView = nullptr;
};

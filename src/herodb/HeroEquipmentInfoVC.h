#pragma once

#include "core/KXThemeProtocol.h"
#include "herodb/model/HeroInfoData.h"

#include "ui/controllers/ViewController.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>

class EquipmentInfoData;

namespace ui {
class Button;
class ImageView;
class LayoutConstraint;
class ScrollView;
class View;
}

// The equipment page of a hero's detail screen: the builds for a game going
// well (顺风) and badly (逆风) side by side, early items over middle ones;
// the hero's best builds; its usual level-four and level-five inscriptions.
// Items open their detail, inscriptions the simulator. Everything comes from
// the hero's record and the pack, once, when the view loads. Follows the theme.
class HeroEquipmentInfoVC : public ui::ViewController, public KXThemeProtocol {
    Q_OBJECT

public:
    using Record = std::shared_ptr<EquipmentInfoData>;

    HeroEquipmentInfoVC();
    ~HeroEquipmentInfoVC() override;

    // The hero; set by the host before the view loads.
    void setData(std::shared_ptr<HeroInfoData> data);
    const std::shared_ptr<HeroInfoData> &data() const { return m_data; }

    // The steps viewDidLoad runs, in this order.
    void setUpUI();
    void addsubViewTolegendEpView();
    void setContentUsedata();
    void addsubViewToInscriptionsView();
    void addLine();

    // Time type 0 and 1: early and middle items when ahead; 2 and 3: when
    // behind. Any other type changes nothing.
    void setContentWithEuqipmentTimeType(int timeType);
    // Best-build name to its "," joined item ids, made on first use and kept;
    // build 1 first. A second build of the same name takes the first's place.
    using BestBuilds = QList<std::pair<QString, QString>>;
    const BestBuilds &bestEquipmentInfoDic();
    ui::View *inscriptionItemWithArray(const QStringList &inscriptionIds, const QString &title);
    ui::View *creatTitleViewWithTitle(const QString &title);
    void addLineToView(ui::View *view);

    // Pushes the item attached to the button in a new detail screen.
    void goToEquipmentDetail(ui::Button *sender);
    void openEquipmentDetail(const Record &record);
    // Pushes a new inscription simulator.
    void goToInscriptionSmulator();

    ui::ScrollView *scrollView() const { return m_scrollView; }
    ui::View *contentView() const { return m_contentView; }
    ui::View *shunfengContainer() const { return m_shunfengContainer; }
    ui::View *nifengContainer() const { return m_nifengContainer; }
    ui::ImageView *shunfengImage() const { return m_shunfengImage; }
    ui::ImageView *nifengImage() const { return m_nifengImage; }
    const QList<ui::Button *> &fwPreEquip() const { return m_fwPreEquip; }
    const QList<ui::Button *> &fwMiddleEquips() const { return m_fwMiddleEquips; }
    const QList<ui::Button *> &awPreEquip() const { return m_awPreEquip; }
    const QList<ui::Button *> &awMiddleEquips() const { return m_awMiddleEquips; }
    const std::shared_ptr<ui::LayoutConstraint> &fwMidleButtonToSuperViewBottomCS() const
    {
        return m_fwMidleButtonToSuperViewBottomCS;
    }
    const std::shared_ptr<ui::LayoutConstraint> &awMidleButtonToSuperViewBottomCS() const
    {
        return m_awMidleButtonToSuperViewBottomCS;
    }
    const std::shared_ptr<ui::LayoutConstraint> &awToSuperViewBottomCS() const { return m_awToSuperViewBottomCS; }
    const QStringList &fwMidleEps() const { return m_fwMidleEps; }
    ui::View *legendEpView() const { return m_legendEpView; }
    ui::View *inscriptionsView() const { return m_inscriptionsView; }
    const QList<ui::View *> &containerViews() const { return m_containerViews; }

    void viewSwitchTheme() override;

    // Buttons in each row of a section, and what the rows' rules raise to.
    static constexpr int PreButtonCount = 3;
    static constexpr int MiddleButtonCount = 6;
    static constexpr float RaisedPriority = 950;
    static constexpr float DesignedPriority = 250;
    static constexpr double InscriptionItemHeight = 100;
    static double inscriptionItemWidth();

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void buildOutlets();
    // The scroll view's content follows what the constraints laid out.
    void layoutContent();
    friend class HeroEquipmentInfoRootView;
    ui::View *buildSection(const QString &earlyTitle, const QString &middleTitle, QList<ui::Button *> &pre,
                           QList<ui::Button *> &middle, ui::ImageView *&titleImage,
                           std::shared_ptr<ui::LayoutConstraint> &middleToBottom);

    std::shared_ptr<HeroInfoData> m_data;
    ui::ScrollView *m_scrollView = nullptr;
    ui::View *m_contentView = nullptr;
    ui::View *m_sectionsView = nullptr;
    ui::View *m_shunfengContainer = nullptr;
    ui::View *m_nifengContainer = nullptr;
    ui::ImageView *m_shunfengImage = nullptr;
    ui::ImageView *m_nifengImage = nullptr;
    QList<ui::Button *> m_fwPreEquip;
    QList<ui::Button *> m_fwMiddleEquips;
    QList<ui::Button *> m_awPreEquip;
    QList<ui::Button *> m_awMiddleEquips;
    std::shared_ptr<ui::LayoutConstraint> m_fwMidleButtonToSuperViewBottomCS;
    std::shared_ptr<ui::LayoutConstraint> m_awMidleButtonToSuperViewBottomCS;
    std::shared_ptr<ui::LayoutConstraint> m_awToSuperViewBottomCS;
    QStringList m_fwMidleEps;
    ui::View *m_legendEpView = nullptr;
    ui::View *m_inscriptionsView = nullptr;
    std::optional<BestBuilds> m_bestEquipmentInfoDic;
    QList<ui::View *> m_containerViews;
};

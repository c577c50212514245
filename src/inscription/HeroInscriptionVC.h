#pragma once

#include "core/BaseViewController.h"

#include "foundation/Error.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <optional>

class HeroInscriptionInfoData;
class KXPopupMenu;

namespace ui {
class Button;
class ImageView;
class Label;
}

// The inscription simulator: the player fills the thirty slots of a page
// (ten a colour) with inscriptions of the slot's colour and sees the page's
// total level and its summed attributes, general and adventure apart. The
// page is saved as a named plan, reopened from the plan list, emptied, or
// saved as a picture to the photo library. Made empty by the hero equipment
// page and by its class name "HeroInscriptionVC" (the router's links), and
// with a stored plan by the plan list.
class HeroInscriptionVC : public BaseViewController {
    Q_OBJECT

public:
    enum class Group { General = 0, Adventure = 1 };

    // An empty page: the four attribute lists made empty, nothing placed.
    HeroInscriptionVC();
    // The page of a stored plan, filled from the store on every appearance.
    explicit HeroInscriptionVC(const QVariantMap &plan);
    ~HeroInscriptionVC() override;

    // --- The page --------------------------------------------------------------
    const QList<ui::Button *> &blueButtons() const { return m_blueButtons; }
    const QList<ui::Button *> &greenButtons() const { return m_greenButtons; }
    const QList<ui::Button *> &redButtons() const { return m_redButtons; }
    // The record a slot holds; none for an empty slot.
    static std::shared_ptr<HeroInscriptionInfoData> inscriptionOf(const ui::View *slot);
    ui::ImageView *bgImage() const { return m_bgImage; }
    ui::Label *totalDegree() const { return m_totalDegree; }
    ui::View *attributeContainerView() const { return m_attributeContainerView; }
    ui::Button *generalTItleView() const { return m_generalTItleView; }
    ui::Label *generalAttributeNameLabel() const { return m_generalAttributeNameLabel; }
    ui::Label *generalAttributeValueLabel() const { return m_generalAttributeValueLabel; }
    ui::Button *adventureTitleView() const { return m_adventureTitleView; }
    ui::Label *adventureAttributeNameLabel() const { return m_adventureAttributeNameLabel; }
    ui::Label *adventureAttributeValueLabel() const { return m_adventureAttributeValueLabel; }
    ui::View *bottomView() const { return m_bottomView; }
    ui::Button *resetButton() const { return m_resetButton; }
    ui::Button *saveButton() const { return m_saveButton; }
    ui::Button *menuButton() const { return m_menuButton; }
    KXPopupMenu *menu() const;

    // The summed attribute lines of the page, names and values at equal
    // indexes, general and adventure attributes apart.
    const QStringList &generalAllKeys() const { return m_generalAllKeys; }
    const QStringList &generalAllValues() const { return m_generalAllValues; }
    const QStringList &adventureAllKeys() const { return m_adventureAllKeys; }
    const QStringList &adventureAllValues() const { return m_adventureAllValues; }
    // Whether leaving asks first: set by a tap on a slot or on reset, cleared
    // by a save.
    bool isModified() const { return m_isModified; }

    // --- Plans -------------------------------------------------------------------
    const std::optional<QVariantMap> &saveDic() const { return m_saveDic; }
    const QString &identifier() const { return m_identifier; }
    const QString &firstInsription() const { return m_firstInsription; }

    // --- Operations ----------------------------------------------------------------
    void showBlueInscriptions(ui::Button *slot);
    void showGreenInscriptions(ui::Button *slot);
    void showRedInscriptions(ui::Button *slot);
    // Way 1 fills the tapped slot, any other way every slot of its colour.
    void UpdataDataWithChoiceWay(int way, const std::shared_ptr<HeroInscriptionInfoData> &inscription,
                                 ui::Button *slot, const QList<ui::Button *> &buttons);
    void reLoadAllData();
    // Adds one value to the sums of its group; see the .cpp for the rule.
    void updateDataWithKey(const QString &displayName, const QString &value, Group group);
    void setButtonsBgImage();
    void setDefaultBgimageWithButtons(const QList<ui::Button *> &buttons, const QString &imageName);
    void resetData();
    void onBack();
    void showMenu();
    // The view as drawn, less the bottom bar's height, at the screen's scale.
    QImage createImage();
    // The photo library's answer to a saved screenshot: a toast.
    void image(const QImage &image, const std::optional<fnd::Error> &error);
    void saveData();
    QVariantMap dealSaveData();
    void judgeIdentifier();
    void fillContentWithSaveIdentifier(const QString &identifier);
    // A 1 x 1 point picture of the colour.
    static QImage createImageWithColor(const QColor &color);
    static void setCellWithStory(const QString &text, ui::Label *label);

    // Registers the class under its name; harmless to repeat.
    static bool registerByName();

    static inline const QString Title = QStringLiteral("铭文模拟器");
    static constexpr int SlotsPerColour = 10;
    static constexpr int MenuPlansTag = 0;
    static constexpr int MenuScreenshotTag = 1;
    static constexpr int MaxTitleLength = 20;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void buildSlots();
    void buildAttributes();
    void buildBottomBar();
    void configNaviItem();
    void setUpUI();
    void setUpLayer(ui::Button *button);
    void initArray();
    void filterWithData(const HeroInscriptionInfoData &inscription);
    void filterGeneralAttributeWithData(const HeroInscriptionInfoData &inscription);
    void filterAdventureAttributeWithData(const HeroInscriptionInfoData &inscription);
    void setLabelContent();
    void showInscriptions(ui::Button *slot, const QList<ui::Button *> &buttons, const QString &type);
    void placeInSlot(ui::Button *slot, const std::shared_ptr<HeroInscriptionInfoData> &inscription);
    void closeMenu();
    void menuChose(qint64 tag);
    // The stored plan a save replaces: the one this screen stored last, else
    // the one it was opened from.
    std::optional<QVariantMap> replacedPlan() const;
    bool confirmSave(const QString &name);
    QStringList &keysOf(Group group) { return group == Group::General ? m_generalAllKeys : m_adventureAllKeys; }
    QStringList &valuesOf(Group group) { return group == Group::General ? m_generalAllValues : m_adventureAllValues; }

    QList<ui::Button *> m_blueButtons;
    QList<ui::Button *> m_greenButtons;
    QList<ui::Button *> m_redButtons;
    ui::ImageView *m_bgImage = nullptr;
    ui::Label *m_totalDegree = nullptr;
    ui::View *m_attributeContainerView = nullptr;
    ui::Button *m_generalTItleView = nullptr;
    ui::Label *m_generalAttributeNameLabel = nullptr;
    ui::Label *m_generalAttributeValueLabel = nullptr;
    ui::Button *m_adventureTitleView = nullptr;
    ui::Label *m_adventureAttributeNameLabel = nullptr;
    ui::Label *m_adventureAttributeValueLabel = nullptr;
    ui::View *m_bottomView = nullptr;
    ui::Button *m_resetButton = nullptr;
    ui::Button *m_saveButton = nullptr;
    ui::Button *m_menuButton = nullptr;
    QPointer<ui::View> m_menu;

    QStringList m_generalAllKeys;
    QStringList m_generalAllValues;
    QStringList m_adventureAllKeys;
    QStringList m_adventureAllValues;
    bool m_isModified = false;
    std::optional<QVariantMap> m_saveDic;
    QString m_identifier;
    QString m_firstInsription;
    // Set by this screen's first successful save.
    bool m_hasStored = false;
};

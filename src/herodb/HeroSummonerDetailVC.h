#pragma once

#include "core/BaseViewController.h"
#include "herodb/model/HeroSummonerInfoData.h"

#include <QList>

#include <memory>

namespace ui {
class Button;
class ImageView;
class Label;
class View;
}

// Every summoner skill of the data pack as selectable items (icon, name,
// selection frame) in rows of four, over the detail of the selected skill:
// a large picture in a frame, the icon, the name, the unlock level and the
// description. Opened by name with no skill (the first is selected), or
// from a hero's recommended summoner skills with the tapped one.
class HeroSummonerDetailVC : public BaseViewController {
    Q_OBJECT

public:
    using Record = std::shared_ptr<HeroSummonerInfoData>;

    HeroSummonerDetailVC();
    ~HeroSummonerDetailVC() override;

    // The skill selected when the screen opens; set before the view loads.
    void setData(Record data);
    const Record &data() const { return m_data; }

    // Registers the class under its name; harmless to repeat.
    static bool registerByName();

    // The marks' colour keys and the theme's pictures again.
    void viewSwitchTheme() override;

    // The steps of viewDidLoad, public as the screen's own operations.
    void dealImageBorder();
    void setAllSummoner();
    // An item button's tap: moves the marks to it and shows its skill.
    void reloadData(ui::Button *sender);
    void setContentUsingData(const Record &skill);

    ui::ImageView *backgroundImageView() const { return m_backgroundImageView; }
    ui::ImageView *frontImageView() const { return m_frontImageView; }
    ui::ImageView *bgImageView() const { return m_bgImageView; }
    ui::ImageView *icon() const { return m_icon; }
    ui::Label *name() const { return m_name; }
    ui::Label *unlockDegree() const { return m_unlockDegree; }
    ui::Label *desc() const { return m_desc; }
    // The item views; each holds one button, one label and one image view.
    const QList<ui::View *> &views() const { return m_views; }
    const QList<Record> &allSummoners() const { return m_allSummoners; }
    const QList<ui::Button *> &allButtons() const { return m_allButtons; }
    const QList<ui::Label *> &allLables() const { return m_allLables; }
    const QList<ui::ImageView *> &allImageViews() const { return m_allImageViews; }

    static constexpr int ItemViewCount = 12;
    static constexpr int ItemsPerRow = 4;

protected:
    void viewDidLoad() override;

private:
    void buildOutlets();

    Record m_data;
    ui::ImageView *m_backgroundImageView = nullptr;
    ui::ImageView *m_frontImageView = nullptr;
    ui::ImageView *m_bgImageView = nullptr;
    ui::ImageView *m_icon = nullptr;
    ui::Label *m_name = nullptr;
    ui::Label *m_unlockDegree = nullptr;
    ui::Label *m_desc = nullptr;
    QList<ui::View *> m_views;
    QList<Record> m_allSummoners;
    QList<ui::Button *> m_allButtons;
    QList<ui::Label *> m_allLables;
    QList<ui::ImageView *> m_allImageViews;
};

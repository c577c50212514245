#pragma once

#include "core/KXThemeProtocol.h"

#include "ui/View.h"

#include <QList>
#include <QString>

namespace ui {
class Button;
class Label;
class ViewController;
}

// The summoner skills recommended for a hero: two icon buttons with their
// names under them and a line along the bottom. A tap opens the
// summoner-skill screen on that button's skill, pushed on the navigation
// controller of the screen the view is in. Its height is its own
// (intrinsic); the width follows its container. Follows the theme.
class RecommendSummoner : public ui::View, public KXThemeProtocol {
    Q_OBJECT

public:
    RecommendSummoner();
    ~RecommendSummoner() override;

    // A new summoner view as its designer laid it out; the caller owns it.
    static RecommendSummoner *loadView();

    // Stores the "," joined ids and fills the buttons and names in the order
    // of the skills found; ids without a skill are skipped.
    void setSummonerId(const QString &summonerId);
    const QString &summonerId() const { return m_summonerId; }

    // One button per slot and its name label, paired by position.
    const QList<ui::Button *> &summoners() const { return m_summoners; }
    const QList<ui::Label *> &names() const { return m_names; }

    // The buttons' tap: pushes a HeroSummonerDetailVC with the button's skill
    // (none for an unfilled slot), animated; nothing without a controller.
    void showSummonerDetai(ui::Button *sender);
    // The nearest view controller whose view is this view or one above it.
    ui::ViewController *viewController() const;

    ui::View *line() const { return m_line; }

    ui::Size intrinsicContentSize() const override;
    void layoutSubviews() override;
    void viewSwitchTheme() override;

    static constexpr int SlotCount = 2;
    static constexpr double ViewHeight = 100;
    static constexpr double ButtonSide = 50;
    static constexpr double NameFontSize = 12;

protected:
    virtual void awakeFromNib();
    void addLine();

private:
    QString m_summonerId;
    QList<ui::Button *> m_summoners;
    QList<ui::Label *> m_names;
    ui::View *m_line = nullptr;
};

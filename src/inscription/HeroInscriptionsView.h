#pragma once

#include "inscription/HeroInscriptionDetailView.h"

#include "ui/GestureRecognizer.h"
#include "ui/View.h"
#include "ui/scroll/ScrollViewDelegate.h"

#include <QList>
#include <QString>

namespace ui {
class Button;
class ScrollView;
}

class InscriptionCollectionView;

// The inscription picker: a panel over the whole window on a dimmed
// background (tag BackgroundTag, "B14") that pages through one colour's
// inscriptions, a page per level from 5 down to 1, with a tab for each. A
// tile opens the detail pop-up, whose choice goes to the result block; the
// picker stays open until the dimmed area itself is tapped.
class HeroInscriptionsView : public ui::View, public ui::ScrollViewDelegate, public ui::GestureRecognizerDelegate {
    Q_OBJECT

public:
    // Builds the picker for the colour ("1" blue, "2" green, "3" red; any
    // other shows five empty pages) on the application delegate's window;
    // nothing without a window.
    static HeroInscriptionsView *showInscriptionsWithType(const QString &type, HeroInscriptionDetailView::Result result);
    HeroInscriptionsView(const QString &type, HeroInscriptionDetailView::Result result);
    ~HeroInscriptionsView() override;

    ui::ScrollView *bgScrollView() const { return m_bgScrollView; }
    const QList<ui::Button *> &indexButtons() const { return m_indexButtons; }
    ui::View *titleView() const { return m_titleView; }
    const QList<InscriptionCollectionView *> &pages() const { return m_pages; }
    const HeroInscriptionDetailView::Result &result() const { return m_result; }

    void clickeBlank();
    void buttonClick(ui::Button *tab);
    void scrollViewDidScroll(ui::ScrollView &scrollView) override;
    bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer &recognizer, const ui::Touch &touch) override;
    void layoutSubviews() override;

    static constexpr int BackgroundTag = 1;
    static constexpr int Levels = 5;
    static constexpr double CentreBelow = 20;
    static constexpr double TitleHeight = 40;
    static constexpr double CornerRadius = 4;

private:
    void buildOutlets();
    void addLine();

    ui::View *m_titleView = nullptr;
    ui::ScrollView *m_bgScrollView = nullptr;
    QList<ui::Button *> m_indexButtons;
    QList<InscriptionCollectionView *> m_pages;
    HeroInscriptionDetailView::Result m_result;
};

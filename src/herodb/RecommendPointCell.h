#pragma once

#include "core/KXThemeProtocol.h"

#include "ui/View.h"

#include <QList>
#include <QString>

#include <memory>

class HeroInfoData;
class RecommendPointItem;

namespace ui {
class Label;
}

// The hero's recommended order of skill points: fifteen numbered skill icons
// in rows of six, six and three, the explanatory text under them and a line
// along the bottom. A plain view on constraints (its height follows from the
// items and the text); follows the theme.
class RecommendPointCell : public ui::View, public KXThemeProtocol {
    Q_OBJECT

public:
    RecommendPointCell();
    ~RecommendPointCell() override;

    // Stores the hero, fills the items in the resolved order and sets the
    // text. Items past a shorter list keep what an earlier call gave them.
    void setData(const std::shared_ptr<HeroInfoData> &hero);
    const std::shared_ptr<HeroInfoData> &data() const { return m_data; }

    // The text as an attributed text of one paragraph style: line spacing 4,
    // character wrapping; font and colour stay the label's.
    void setCellWithStory(const QString &text, ui::Label *label);

    // The holder of the fifteen items, made on first access.
    ui::View *imageBgView();
    // The fifteen items in order.
    const QList<RecommendPointItem *> &allImages() const { return m_allImages; }
    ui::Label *label() const { return m_label; }
    ui::View *line() const { return m_line; }

    void viewSwitchTheme() override;

    static constexpr int ItemCount = 15;
    static constexpr int ItemsPerRow = 6;
    static constexpr double Margin = 20;
    static constexpr double Gap = 15;
    static constexpr double TextFontSize = 14;
    static constexpr double TextLineSpacing = 4;

private:
    void creatSubViews();

    std::shared_ptr<HeroInfoData> m_data;
    ui::View *m_imageBgView = nullptr;
    QList<RecommendPointItem *> m_allImages;
    ui::Label *m_label = nullptr;
    ui::View *m_line = nullptr;
};

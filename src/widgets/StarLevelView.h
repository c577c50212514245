#pragma once

#include "widgets/StarView.h"

#include "ui/View.h"

class BaseLabel;

// The star row with the caption "星级" in front of it, as the level
// simulator of the game guide builds it from a star count.
class StarLevelView : public ui::View {
    Q_OBJECT

public:
    StarLevelView(const ui::Rect &frame, std::shared_ptr<StarModel> model, StarView::StarNumBlock block);

    // A new row as wide as the screen and 40 points high. (A class operation
    // despite its name; scripts call it by that name.)
    static StarLevelView *initWithModel(std::shared_ptr<StarModel> model, StarView::StarNumBlock block);

    BaseLabel *captionLabel() const { return m_captionLabel; }
    StarView *starView() const { return m_starView; }

    static constexpr double RowHeight = 40;

private:
    BaseLabel *m_captionLabel = nullptr;
    StarView *m_starView = nullptr;
};

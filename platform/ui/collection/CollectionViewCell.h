#pragma once

#include "ui/collection/CollectionReusableView.h"
#include "ui/table/CellBackgroundViews.h"

namespace ui {

// One item of a grid: content goes into contentView(); the background views
// sit behind it, the selected one shown while selected or highlighted.
class CollectionViewCell : public CollectionReusableView {
    Q_OBJECT

public:
    explicit CollectionViewCell(const Rect &frame = Rect());
    ~CollectionViewCell() override;

    View *contentView() const { return m_contentView; }
    // Owned once set; setting another deletes the previous one.
    View *backgroundView() const { return m_backgrounds.background(); }
    void setBackgroundView(View *view);
    View *selectedBackgroundView() const { return m_backgrounds.selected(); }
    void setSelectedBackgroundView(View *view);

    bool isSelected() const { return m_selected; }
    // Subclasses that restyle call the base first.
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted);

    void prepareForReuse() override;
    void layoutSubviews() override;

private:
    void updateBackgrounds();

    View *m_contentView;
    CellBackgroundViews m_backgrounds{*this};
    bool m_selected = false;
    bool m_highlighted = false;
};

} // namespace ui

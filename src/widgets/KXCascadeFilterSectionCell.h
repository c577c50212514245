#pragma once

#include "widgets/KXCascadeFilterSection.h"

#include "ui/collection/CollectionViewCell.h"

namespace ui {
class ImageView;
class Label;
} // namespace ui

// A title in a cascading filter's bar, followed by a small arrow that points
// up while its section is open.
class KXCascadeFilterSectionCell : public ui::CollectionViewCell {
    Q_OBJECT

public:
    explicit KXCascadeFilterSectionCell(const ui::Rect &frame = ui::Rect());
    ~KXCascadeFilterSectionCell() override;

    ui::Label *titleLabel() const { return m_titleLabel; }
    ui::ImageView *arrowImageView() const { return m_arrowImageView; }

    // The committed leaf's name when there is one, else the section's title.
    void configWithSection(const KXCascadeFilterSection::Pointer &section);
    void setSelected(bool selected) override;

    static constexpr double TitleFontSize = 15;
    static constexpr double ArrowGap = 4;

protected:
    virtual void awakeFromNib();

private:
    ui::Label *m_titleLabel = nullptr;
    ui::ImageView *m_arrowImageView = nullptr;
};

#pragma once

#include "core/KXThemeProtocol.h"
#include "ui/collection/CollectionViewCell.h"

class BaseLabel;

// One title of a title segment bar: 15 points in "T3", or 18 points in "T7"
// while selected; the colour follows the theme.
class TitleItemCell : public ui::CollectionViewCell, public KXThemeProtocol {
    Q_OBJECT

public:
    explicit TitleItemCell(const ui::Rect &frame = ui::Rect());
    ~TitleItemCell() override;

    BaseLabel *content() const { return m_content; }
    void configItemWith(const QString &title);
    void setSelected(bool selected) override;
    void viewSwitchTheme() override;

    static constexpr double FontSize = 15;
    static constexpr double SelectedFontSize = 18;

protected:
    virtual void awakeFromNib();
    void layoutSubviews() override;

private:
    BaseLabel *m_content = nullptr;
};

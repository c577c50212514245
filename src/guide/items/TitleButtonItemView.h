#pragma once

#include "guide/items/BaseItemView.h"

#include <QString>

namespace ui {
class Button;
}

// An item that is only its title on a stretched background picture (a
// button that takes no touches itself, so the item's tap still carries it).
// A post shows its title, any other record its name.
class TitleButtonItemView : public BaseItemView {
    Q_OBJECT

public:
    // Lengths are design lengths of the 375-point screen, scaled when the view is made.
    struct Style {
        double width = 0;
        double height = 0;
        double cornerRadius = 0;  // points; 0 leaves the corners square and the content unclipped
        double titleInset = 0;    // design length from the left edge; 0 centres the title
        QString backgroundPicture;
    };

    explicit TitleButtonItemView(const Style &style);
    ~TitleButtonItemView() override;

    void setData(Record record) override;

    ui::Button *cellBtn() const { return m_cellBtn; }

private:
    ui::Button *m_cellBtn;
};

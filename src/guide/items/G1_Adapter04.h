#pragma once

#include "guide/items/TitleButtonItemView.h"

// A list item of one column: the title, left-aligned, on a rounded bar.
class G1_Adapter04 : public TitleButtonItemView {
    Q_OBJECT

public:
    G1_Adapter04();
    ~G1_Adapter04() override;
};

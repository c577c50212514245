#pragma once

#include "guide/items/TitleButtonItemView.h"

// A grid item of two columns: the title, left-aligned, on a tile.
class G1_Adapter05 : public TitleButtonItemView {
    Q_OBJECT

public:
    G1_Adapter05();
    ~G1_Adapter05() override;
};

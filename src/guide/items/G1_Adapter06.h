#pragma once

#include "guide/items/TitleButtonItemView.h"

// A grid item of three columns: the title, centred, on a tile.
class G1_Adapter06 : public TitleButtonItemView {
    Q_OBJECT

public:
    G1_Adapter06();
    ~G1_Adapter06() override;
};

#pragma once

#include "im/MyModel.h"

#include <QtGlobal>

// A navigation row of a contacts page; its texts come with the row's reuse identifier.
class MyNaviCellModel : public MyModel {
public:
    qint64 type = 0;
};

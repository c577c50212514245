#pragma once

#include "network/KBaseContent.h"

// One listed item of a template list; type1 and type2 name its types in the
// two catalogs.
class KXTempleteItemData : public KBaseContent {
public:
    QString id, name, title, pic, image_url, level, desc, type1, type2;

    KX_RECORD(KXTempleteItemData, KBaseContent, id, name, title, pic, image_url, level, desc, type1, type2)
};

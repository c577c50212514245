#pragma once

#include "push/VZSystemMessageListDataDataLink.h"

#include <memory>

// One picture of an "image" announcement, with its own link.
class VZSystemMessageListDataData : public KBaseContent {
public:
    QString title;
    QString image;
    std::shared_ptr<VZSystemMessageListDataDataLink> link;

    KX_RECORD(VZSystemMessageListDataData, KBaseContent, title, image, link)
};

/*
 * Declares a reply record that pairs the message and code texts with one shared counters record.
 */
#pragma once

#include "community/model/VZDynamicDataData.h"

#include "network/KBaseContent.h"

// The reply of "topic.getdynamic".
class VZDynamicData : public KBaseContent {
public:
    QString message;
    QString code;
    std::shared_ptr<VZDynamicDataData> data;

    KX_RECORD(VZDynamicData, KBaseContent, message, code, data)
};

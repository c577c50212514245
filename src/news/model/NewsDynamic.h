#pragma once

#include "news/model/NewsDynamicData.h"

#include "network/KBaseContent.h"

#include <memory>

// The reply of "news.getdynamic": a news item's live counters.
class NewsDynamic : public KBaseContent {
public:
    QString message;
    QString code;
    std::shared_ptr<NewsDynamicData> data;

    KX_RECORD(NewsDynamic, KBaseContent, message, code, data)
};

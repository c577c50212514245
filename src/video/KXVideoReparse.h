#pragma once

#include "network/KBaseContent.h"
#include "video/KXVideoReparseData.h"

// The reply of the re-parse request, envelope and all.
class KXVideoReparse : public KBaseContent {
public:
    QString code;
    QString message;
    std::shared_ptr<KXVideoReparseData> data;

    KX_RECORD(KXVideoReparse, KBaseContent, code, message, data)
};

#pragma once

#include "network/KXViewDataParse.h"

// One entry of the guide tab: its caption and icon, and what a tap opens by
// flag ("1" the template nextTemplet, "2" the native screen, else the web
// page). The id also keys the entry's mark state in the user defaults.
class KXGuideData : public KXViewDataParse {
public:
    QString id, name, icon, flag, nextTemplet, nativeView, webUrl, paramId, paramTitle, isNew;

    // The native-view name arrives as the server's activity name and is kept
    // as this application's class name.
    void parse(const QVariant &source) override;

    KX_RECORD(KXGuideData, KXViewDataParse, id, name, icon, flag, nextTemplet, nativeView, webUrl, paramId,
              paramTitle, isNew)
};

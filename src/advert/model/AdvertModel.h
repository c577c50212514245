#pragma once

#include "network/KBaseContent.h"

#include <QVariantMap>

#include <memory>

// An advertisement of the ad network, as placed in a list row. Rows that are
// kept in keyed archives keep their advertisement inside them, so it has a
// keyed-archive form of its own.
class AdvertModel : public KBaseContent {
public:
    QString landingPage; // where a tap leads
    QString cta;         // the action text ("install" for an application)
    QString currentTime; // when it was loaded, whole seconds since 1970

    // The archive form: every field under its key.
    QVariantMap encodeWithCoder() const;
    // The advertisement an archive entry holds; null when the entry is no
    // dictionary (a damaged or foreign archive).
    static std::shared_ptr<AdvertModel> initWithCoder(const QVariant &coder);

    KX_RECORD(AdvertModel, KBaseContent, landingPage, cta, currentTime)
};

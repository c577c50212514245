#pragma once

#include "network/KBaseContent.h"

#include <QVariant>
#include <QVariantMap>

#include <memory>

// An advertisement of the ad network, as placed in a list row. Its texts and
// picture come inside "pubContent", Base64 of a JSON object; rows that are
// kept in keyed archives keep their advertisement inside them.
class AdvertModel : public KBaseContent {
public:
    // Whether the load, impression and click trackers were called; never archived.
    bool isPosted120 = false;
    bool isPosted18 = false;
    bool isPosted8 = false;
    QString pubContent; // never filled: its contents go into the fields below
    QString namespace_;
    QString landingPage;   // where a tap leads
    QVariant eventTracking; // event code -> {"urls": [tracker addresses]}, as sent
    QString title, descrip, url, cta, rating; // url: the picture; cta: "install" for an application
    QString currentTime; // when it was loaded, whole seconds since 1970
    int index = 0;

    void didParse(const SourceValues &source) override;

    // The tracker addresses of one event ("120" loaded, "18" shown, "8" tapped);
    // nothing when the advert has no such list.
    std::optional<QStringList> trackerURLs(const QString &event) const;

    // The archive form: the archived fields under their keys.
    QVariantMap encodeWithCoder() const;
    // The advertisement an archive entry holds; null when the entry is no
    // dictionary (a damaged or foreign archive).
    static std::shared_ptr<AdvertModel> initWithCoder(const QVariant &coder);

    // A JSON text as a dictionary; nothing (and "json解析失败：…" logged)
    // when it is no JSON object.
    static std::optional<QVariantMap> dictionaryWithJsonString(const QString &json);

    KX_RECORD(AdvertModel, KBaseContent, namespace_, landingPage, eventTracking)
};

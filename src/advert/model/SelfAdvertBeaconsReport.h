#pragma once

#include "network/KBaseContent.h"

#include <QVariant>
#include <QVariantMap>

#include <memory>

// One report address of an own advert: where and how the beacon sender calls
// it when the advert is loaded, shown or tapped.
class SelfAdvertBeaconsReport : public KBaseContent {
public:
    // The form fields of a "url_post" report: the JSON object as received,
    // nothing when the server sent none or no object.
    QVariant query_string_parameters;
    // Request headers; always a map (empty when the server sent none).
    QVariantMap header;
    QString type; // "url_post", "url_get" or "url_header"
    QString uri;  // may hold "${time}" and "${microtime}"

    void didParse(const SourceValues &source) override;

    QVariant encodeWithCoder() const;
    static std::shared_ptr<SelfAdvertBeaconsReport> initWithCoder(const QVariant &archived);

    KX_RECORD_KEEPING_EXTRINFO(SelfAdvertBeaconsReport, KBaseContent, query_string_parameters, type, uri)
};

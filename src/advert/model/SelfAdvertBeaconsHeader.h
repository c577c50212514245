#pragma once

#include "network/KBaseContent.h"

#include <QVariant>

#include <memory>

// The header a report carries, as a record; the report itself keeps the map.
class SelfAdvertBeaconsHeader : public KBaseContent {
public:
    QString User_Agent; // from "User-Agent"

    void didParse(const SourceValues &source) override;

    QVariant encodeWithCoder() const;
    static std::shared_ptr<SelfAdvertBeaconsHeader> initWithCoder(const QVariant &archived);

    KX_RECORD_KEEPING_EXTRINFO(SelfAdvertBeaconsHeader, KBaseContent, User_Agent)
};

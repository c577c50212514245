#pragma once

#include "network/KBaseContent.h"

#include <QVariant>

#include <memory>

// The form fields of a posted report, as a record; the report itself keeps
// the map, whose "time" and "microtime" the sender fills in.
class SelfAdvertBeaconsQuery_string_parameters : public KBaseContent {
public:
    QString game;
    QString params; // from "params[adsId]"
    QString userId, osVersion, api, platform, platformVersion, OS, apiVersion, microtime, time;

    void didParse(const SourceValues &source) override;

    QVariant encodeWithCoder() const;
    static std::shared_ptr<SelfAdvertBeaconsQuery_string_parameters> initWithCoder(const QVariant &archived);

    KX_RECORD_KEEPING_EXTRINFO(SelfAdvertBeaconsQuery_string_parameters, KBaseContent, game, params, userId,
                               osVersion, api, platform, platformVersion, OS, apiVersion, microtime, time)
};

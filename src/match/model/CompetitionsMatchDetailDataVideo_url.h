#pragma once

#include "network/KBaseContent.h"

// One video source of the match detail: video_type "1" live, "2" a
// recording; url the standard stream (empty: no stream yet); show_status 0
// before the end of the match means the stream is off.
class CompetitionsMatchDetailDataVideo_url : public KBaseContent {
public:
    QString detailcomp_id;
    QString video_id;
    QString tab_name;
    QString url;
    QString name;
    QString fhd;
    QString type;
    QString video_type;
    QString hd;
    QString sd;
    QString source_url;
    QString show_status;
    QString topic_id;

    KX_RECORD_KEEPING_EXTRINFO(CompetitionsMatchDetailDataVideo_url, KBaseContent, detailcomp_id, video_id,
        tab_name, url, name, fhd, type, video_type, hd, sd, source_url, show_status, topic_id)
};

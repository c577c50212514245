#pragma once

#include "guide/model/VZSubjectDetailBlockData.h"

#include "network/KBaseContent.h"

// A page of play-guide items grouped as blocks, the reply of "topic.playblock".
class VZSubjectDetailBlock : public KBaseContent {
public:
    QString code;
    std::shared_ptr<VZSubjectDetailBlockData> data;
    QString message;

    KX_RECORD(VZSubjectDetailBlock, KBaseContent, code, data, message)
};

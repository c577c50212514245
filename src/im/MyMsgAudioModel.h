#pragma once

#include "im/MyMsgBaseModel.h"

// A voice row: the recording, its whole seconds and the play marks.
class MyMsgAudioModel : public MyMsgBaseModel {
public:
    QByteArray data;
    bool isReaded = false;
    quint64 duration = 0; // whole seconds
    bool isPlaying = false;
    bool isPlayed = false;
};

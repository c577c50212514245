#pragma once

#include <QImage>

// Receiver of the picture preview's send.
class MyImageViewDelegate {
public:
    virtual ~MyImageViewDelegate() = default;
    virtual void sendImageAction(const QImage &picture, bool isSendOriPic) = 0;
    virtual void releasePicker() = 0;
};

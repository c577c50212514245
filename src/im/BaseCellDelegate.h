#pragma once

class MyMsgBaseModel;

// Receiver of a bubble row's taps. A delegate answers only the calls it
// overrides: respondsTo...() tells the row whether to send them at all.
class BaseCellDelegate {
public:
    virtual ~BaseCellDelegate() = default;

    // The avatar was tapped; `inMsg` says whose (the peer's when true).
    virtual void goUserInfo(bool inMsg) { (void)inMsg; }
    // A failed message was tapped outside its avatar.
    virtual void sendFailedMessage(MyMsgBaseModel &model) { (void)model; }

    virtual bool respondsToGoUserInfo() const { return false; }
    virtual bool respondsToSendFailedMessage() const { return false; }
};

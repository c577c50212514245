#pragma once

#include <QtGlobal>

struct AudioRecord;

// Receiver of a hold-to-talk button's recording. Every call is optional: a
// delegate answers only those it overrides, and respondsTo...() tells the
// button whether to send them at all.
class CustomRecordBtnDelegate {
public:
    virtual ~CustomRecordBtnDelegate() = default;

    // A recorder is ready; recording starts next.
    virtual void customRecordBtnOnRecordDeviceReady() {}
    virtual void customRecordBtnStartRecord() {}
    // Each second under a minute, the first (0) at once.
    virtual void customRecordBtnReordWithRecordTime(qint64 seconds) { (void)seconds; }
    // Each tenth of a second: the level, 0 to 1.
    virtual void customRecordBtnPeakPowerMeter(double level) { (void)level; }
    virtual void customRecordBtnFishishedRecord(const AudioRecord &record) { (void)record; }

    virtual bool respondsToOnRecordDeviceReady() const { return false; }
    virtual bool respondsToStartRecord() const { return false; }
    virtual bool respondsToReordWithRecordTime() const { return false; }
    virtual bool respondsToPeakPowerMeter() const { return false; }
    virtual bool respondsToFishishedRecord() const { return false; }
};

#pragma once

#include "im/AudioRecord.h"

#include "foundation/WeakDelegate.h"
#include "ui/controls/Button.h"

#include <memory>

class CustomRecordBtnDelegate;

namespace fnd {
class Timer;
}
namespace ui {
class GestureRecognizer;
class LongPressGestureRecognizer;
class TapGestureRecognizer;
} // namespace ui

// The hold-to-talk key of the chat input bar: held, it records through the
// process-wide audio manager and reports the seconds and the level to its
// delegate; lifted, or left by the finger, it hands the recording on. A
// tap, or a press let go before recording started, records nothing and
// says it was too short; a minute ends the recording by itself.
class CustomRecordBtn : public ui::Button {
    Q_OBJECT

public:
    explicit CustomRecordBtn(const ui::Rect &frame = ui::Rect());
    ~CustomRecordBtn() override;

    fnd::Timer *refreshTimer = nullptr;        // 1 s: the seconds
    fnd::Timer *peakPowerMeterTimer = nullptr; // 0.1 s: the level
    bool recordFailed = false;

    CustomRecordBtnDelegate *delegate() const;
    // Not owned; a delegate that is a QObject is let go when it is destroyed.
    void setDelegate(CustomRecordBtnDelegate *delegate);
    // The recording being finished, made on first use.
    AudioRecord &audioRecord();
    bool hasAudioRecord() const { return bool(m_audioRecord); }

    void longPressAction(ui::GestureRecognizer &press);
    void tapGesture(ui::GestureRecognizer &tap);
    void updateRecordTime();
    void updateVoiceTime();

    ui::LongPressGestureRecognizer *longPressRecognizer() const { return m_longPress; }

private:
    void askAndStart();
    void startRecording();
    void finishRecording();
    void clearRecording();
    void stopTimers();
    void showPressed();
    void showIdle();
    void endOutside(ui::GestureRecognizer &press);

    fnd::WeakDelegate<CustomRecordBtnDelegate> m_delegate;
    std::unique_ptr<AudioRecord> m_audioRecord;
    ui::LongPressGestureRecognizer *m_longPress = nullptr;
    ui::TapGestureRecognizer *m_tap = nullptr;
    bool m_endingOutside = false;
};

/*
 * Drives a recording from a long press. The press asks for microphone permission, and the answer,
 * arriving later, starts the recorder and two timers that feed the delegate. Lifting the finger,
 * leaving the key or reaching the time limit all lead to finishRecording(), which collects the
 * file, hands it to the delegate and clears up. recordFailed links the press to the delayed start:
 * a press that ended too early sets it, and the start then gives up.
 */
#include "im/CustomRecordBtn.h"

#include "im/CustomRecordBtnDelegate.h"
#include "im/KXAudioManager.h"

#include "foundation/Dispatch.h"
#include "foundation/Timer.h"
#include "media/AudioSession.h"
#include "ui/LongPressGestureRecognizer.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/controls/ImageNamed.h"
#include "ui/overlays/Toast.h"

#include <QFile>
#include <QPointer>

namespace {

const QString kIdleTitle = QStringLiteral("按住说话");
const QString kPressedTitle = QStringLiteral("松开结束");
const QString kIdleBackground = QStringLiteral("语音框");
const QString kPressedBackground = QStringLiteral("语音框按下");
const QString kTooShort = QStringLiteral("录音时间太短");
const QString kTooLong = QStringLiteral("说话时间太长");
const QString kStartFailed = QStringLiteral("启动录音失败");
const QString kMicrophoneRefused = QStringLiteral("请在“设置-隐私-麦克风”中允许访问麦克风。");
constexpr double kMinimumPress = 0.5;
constexpr int kRefreshMs = 1000;
constexpr int kMeterMs = 100;
constexpr qint64 kLongestSeconds = 60;

// A file that cannot be opened yields an empty array, not an error.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

CustomRecordBtn::CustomRecordBtn(const ui::Rect &frame) : ui::Button(Type::Custom, frame)
{
    m_longPress = new ui::LongPressGestureRecognizer;
    m_longPress->setMinimumPressDuration(kMinimumPress);
    m_longPress->addTarget(this, [this](ui::GestureRecognizer &press) { longPressAction(press); });
    addGestureRecognizer(m_longPress);
    m_tap = new ui::TapGestureRecognizer;
    m_tap->addTarget(this, [this](ui::GestureRecognizer &tap) { tapGesture(tap); });
    // The tap waits for the long press to fail, so a press held for half a second or more does not
    // also bring up the "too short" message.
    m_tap->requireGestureRecognizerToFail(m_longPress);
    addGestureRecognizer(m_tap);
    showIdle();
}

CustomRecordBtn::~CustomRecordBtn()
{
    stopTimers();
}

CustomRecordBtnDelegate *CustomRecordBtn::delegate() const
{
    return m_delegate.get();
}

void CustomRecordBtn::setDelegate(CustomRecordBtnDelegate *delegate)
{
    m_delegate.set(delegate);
}

AudioRecord &CustomRecordBtn::audioRecord()
{
    if (!m_audioRecord)
        m_audioRecord = std::make_unique<AudioRecord>();
    return *m_audioRecord;
}

void CustomRecordBtn::showPressed()
{
    // Both states are set because a key under the finger may be drawn highlighted.
    for (ui::ControlStates state : {ui::ControlStates(ui::ControlStateNormal), ui::ControlStates(ui::ControlStateHighlighted)}) {
        setTitle(kPressedTitle, state);
        setBackgroundImage(ui::imageNamed(kPressedBackground), state);
    }
}

void CustomRecordBtn::showIdle()
{
    // Only the normal state goes back; the highlighted one keeps the pressed look after the first
    // press.
    setTitle(kIdleTitle, ui::ControlStateNormal);
    setBackgroundImage(ui::imageNamed(kIdleBackground), ui::ControlStateNormal);
}

void CustomRecordBtn::tapGesture(ui::GestureRecognizer &)
{
    ui::Toast::showError(kTooShort);
}

void CustomRecordBtn::longPressAction(ui::GestureRecognizer &press)
{
    const ui::Point where = press.locationInView(this);
    // The comparisons are strict, so a point exactly on the edge counts as outside. This is tested
    // before the state, so a press that ends outside goes to endOutside() as well.
    const bool inside = where.x > 0 && where.x < bounds().width() && where.y > 0 && where.y < bounds().height();
    if (!inside) {
        endOutside(press);
        return;
    }
    using State = ui::GestureRecognizer::State;
    switch (press.state()) {
    case State::Began:
        // Clears what an earlier short press left behind; it has to come before askAndStart(),
        // whose answer reads the flag.
        recordFailed = false;
        askAndStart();
        showPressed();
        break;
    case State::Ended:
    case State::Cancelled:
    case State::Failed:
        if (KXAudioManager::sharedInstance().isRecordind()) {
            finishRecording();
        } else {
            // The press ended while no recording was running, perhaps with the permission answer
            // still to come. The flag makes startRecording() return when that answer arrives, so
            // nothing records without a finger on the key.
            recordFailed = true;
            ui::Toast::showError(kTooShort);
        }
        showIdle();
        break;
    default: break;
    }
}

// The finger left the key: the press ends here and the recording goes as it
// is. Disabling the recogniser reports the cancel back here, outside again,
// which this one handling covers.
void CustomRecordBtn::endOutside(ui::GestureRecognizer &press)
{
    if (m_endingOutside)
        return;
    m_endingOutside = true;
    press.setEnabled(false);
    if (KXAudioManager::sharedInstance().isRecordind())
        finishRecording();
    press.setEnabled(true);
    // Lowered only after both switches, so a report caused by either one is ignored.
    m_endingOutside = false;
    showIdle();
}

void CustomRecordBtn::askAndStart()
{
    // The answer may outlive the button, so the callback holds a guarded pointer and tests it
    // again on the main thread before starting.
    QPointer<CustomRecordBtn> self(this);
    media::AudioSession::sharedInstance().requestRecordPermission([self](bool granted) {
        if (!granted) {
            fnd::Dispatch::main([] { ui::Toast::showError(kMicrophoneRefused); });
            return;
        }
        fnd::Dispatch::main(
            [self] {
                if (self)
                    self->startRecording();
            },
            self);
    });
}

void CustomRecordBtn::startRecording()
{
    if (recordFailed)
        return;
    KXAudioManager &manager = KXAudioManager::sharedInstance();
    if (!manager.initRecord()) {
        ui::Toast::showError(kStartFailed);
        return;
    }
    // Whatever an earlier recording left is dropped first: the record, so old bytes are not handed
    // on, and the timers, whose pointers are about to be overwritten.
    m_audioRecord.reset();
    stopTimers();
    refreshTimer = new fnd::Timer(this);
    refreshTimer->start(kRefreshMs, true, [this] { updateRecordTime(); });
    peakPowerMeterTimer = new fnd::Timer(this);
    peakPowerMeterTimer->start(kMeterMs, true, [this] { updateVoiceTime(); });
    // Reports second 0 now instead of after the first full interval.
    refreshTimer->fire();
    if (CustomRecordBtnDelegate *d = delegate(); d && d->respondsToOnRecordDeviceReady())
        d->customRecordBtnOnRecordDeviceReady();
    // Looked at again because the flag is public and the delegate has just run. The timers are
    // already going, so giving up here has to clear them.
    if (recordFailed) {
        clearRecording();
        return;
    }
    if (!manager.startRecord()) {
        clearRecording();
        ui::Toast::showError(kStartFailed);
        return;
    }
    if (CustomRecordBtnDelegate *d = delegate(); d && d->respondsToStartRecord())
        d->customRecordBtnStartRecord();
}

void CustomRecordBtn::updateRecordTime()
{
    const qint64 seconds = KXAudioManager::sharedInstance().recordTime();
    // 59 is the last second reported; at 60 the press is cancelled instead.
    if (seconds < kLongestSeconds) {
        if (CustomRecordBtnDelegate *d = delegate(); d && d->respondsToReordWithRecordTime())
            d->customRecordBtnReordWithRecordTime(seconds);
        return;
    }
    // Cancelling the press finishes the recording through longPressAction.
    for (ui::GestureRecognizer *recognizer : std::vector<ui::GestureRecognizer *>(gestureRecognizers())) {
        if (dynamic_cast<ui::LongPressGestureRecognizer *>(recognizer)) {
            // Switched off to cancel the press and on again at once, so that the next press is
            // recognised.
            recognizer->setEnabled(false);
            recognizer->setEnabled(true);
        }
    }
    ui::Toast::showError(kTooLong);
}

void CustomRecordBtn::updateVoiceTime()
{
    const double level = KXAudioManager::sharedInstance().peakPowerMeter();
    if (CustomRecordBtnDelegate *d = delegate(); d && d->respondsToPeakPowerMeter())
        d->customRecordBtnPeakPowerMeter(level);
}

void CustomRecordBtn::finishRecording()
{
    // The delegate call below reads what this block writes, so the block must have run by the time
    // stopRecordWithBlock() returns; otherwise audioRecord() would make an empty record.
    KXAudioManager::sharedInstance().stopRecordWithBlock([this](const QString &path, qint64 seconds) {
        AudioRecord &record = audioRecord();
        record.filePath = path;
        record.audioData = fileBytes(path);
        // Clamped before the cast: -1 as an unsigned 64-bit number would be an enormous duration.
        record.duration = quint64(std::max<qint64>(0, seconds));
    });
    if (CustomRecordBtnDelegate *d = delegate(); d && d->respondsToFishishedRecord())
        d->customRecordBtnFishishedRecord(audioRecord());
    clearRecording();
}

void CustomRecordBtn::clearRecording()
{
    m_audioRecord.reset();
    stopTimers();
}

void CustomRecordBtn::stopTimers()
{
    // Deleted later: a timer may be the one ticking now.
    for (fnd::Timer **timer : {&refreshTimer, &peakPowerMeterTimer}) {
        if (*timer) {
            (*timer)->stop();
            (*timer)->deleteLater();
            *timer = nullptr;
        }
    }
}

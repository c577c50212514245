#pragma once

#include <QObject>

class QWidget;

// Start-up measurements ask the program when its first frame is on screen:
// with KX_MARK_FIRST_FRAME set, the first paint of the watched widget is
// followed (once the frame is flushed) by one line on standard error,
// "first-frame cpu_s=<seconds>", the process's processor time until then.
// The start-up benchmark's empty window uses the same mark.
class FirstFrameMark : public QObject {
public:
    static constexpr const char *EnvironmentVariable = "KX_MARK_FIRST_FRAME";
    static bool requested();
    // Watches the widget when the mark is asked for; it owns the watcher.
    static void watch(QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit FirstFrameMark(QObject *parent);
    bool m_painted = false;
};

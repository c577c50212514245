#pragma once

#include <QObject>

#include <functional>

class QWidget;

// Work the first screen does not need, put off until that screen is out:
// it runs once the loop, after the widget's first paint, has nothing else
// to do (what the frame's own turn queued goes first). Work for a
// widget that goes away unpainted never runs, so what it prepares must
// also be made on first use.
class AfterFirstFrame : public QObject {
public:
    static void run(QWidget *widget, std::function<void()> work);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    AfterFirstFrame(QWidget *widget, std::function<void()> work);

    std::function<void()> m_work;
};

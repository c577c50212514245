#pragma once

// Internal: the recognisers taking part in the current touch sequence and the
// rules between them (who may begin, who must wait for whose failure, who
// fails when another wins).

#include "ui/GestureRecognizer.h"

#include <QObject>
#include <QPointer>

#include <vector>

namespace ui {

class TouchDispatcher;

class GestureArena : public QObject {
public:
    explicit GestureArena(TouchDispatcher *dispatcher);

    void touchesBegan(const TouchSet &touches, const Event &event);
    void touchesMoved(const TouchSet &touches, const Event &event);
    void touchesEnded(const TouchSet &touches, const Event &event);
    void touchesCancelled(const TouchSet &touches, const Event &event);
    // Every touch is up: finished recognisers go back to Possible.
    void sequenceEnded();
    // Ctrl+wheel over a chain of views (deepest first): the first pinch
    // recogniser that takes it.
    bool wheelPinch(const std::vector<View *> &chain, double factor, const Point &windowLocation, double timestamp);

    // A recogniser asks to change state (GestureRecognizer::setState). While
    // a touch event is being handed out the request waits until every
    // recogniser has seen the event, so rules between recognisers (and the
    // delegates asked about them) meet everyone's measures of the same move.
    void request(GestureRecognizer *recognizer, GestureRecognizer::State state);
    // Changes state at once.
    void transition(GestureRecognizer *recognizer, GestureRecognizer::State state);
    void withdraw(GestureRecognizer *recognizer);

private:
    using State = GestureRecognizer::State;
    enum class Phase { Moved, Ended, Cancelled };

    void deliver(const TouchSet &touches, const Event &event, Phase phase);
    void holdRequests();
    void resolveRequests();
    bool mayBegin(GestureRecognizer *recognizer) const;
    bool waitsForFailure(GestureRecognizer *recognizer) const;
    void commit(GestureRecognizer *recognizer, State state);
    void fail(GestureRecognizer *recognizer);
    // Those holding a state back that wait for no failure any more go on
    // with it (or fail): those depending on `gone`, or all when null.
    void releaseWaiting(GestureRecognizer *gone);
    void resetFinished();
    bool participates(const GestureRecognizer *recognizer) const;
    static bool simultaneous(GestureRecognizer *a, GestureRecognizer *b);
    static bool dependsOn(const GestureRecognizer *waiting, const GestureRecognizer *other);
    std::vector<GestureRecognizer *> live() const;

    TouchDispatcher *m_dispatcher;
    std::vector<QPointer<GestureRecognizer>> m_participants;
    bool m_touchesDown = false;
    struct Request {
        QPointer<GestureRecognizer> recognizer;
        State state;
    };
    int m_holding = 0;
    std::vector<Request> m_requests;
};

} // namespace ui

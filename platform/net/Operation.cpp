#include "net/Operation.h"

#include <QCoreApplication>

#include <atomic>

namespace net {
namespace {

std::atomic<quint64> g_nextIdentifier{1};

} // namespace

// An operation nobody owns hangs off the application, so one still running
// when the application quits is destroyed with it, and its transfer with it,
// instead of being left behind unreachable.
Operation::Operation(QObject *parent)
    : QObject(parent ? parent : QCoreApplication::instance()), m_identifier(g_nextIdentifier++)
{
}

Operation::~Operation() = default;

void Operation::start()
{
    if (m_state != State::Ready)
        return;
    m_state = State::Executing;
    main();
}

void Operation::cancel()
{
    if (m_cancelled || m_state == State::Finished)
        return;
    m_cancelled = true;
    if (m_state == State::Ready)
        emit cancelledWhileReady();
}

void Operation::finish()
{
    if (m_state == State::Finished)
        return;
    m_state = State::Finished;
    emit finished();
    deleteLater();
}

} // namespace net

#include "net/Operation.h"

#include <atomic>

namespace net {
namespace {

std::atomic<quint64> g_nextIdentifier{1};

} // namespace

Operation::Operation(QObject *parent) : QObject(parent), m_identifier(g_nextIdentifier++) {}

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

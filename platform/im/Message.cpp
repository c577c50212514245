/*
 * Marks a message deleted only while its session lives and the store accepts the change.
 */
#include "im/Message.h"

#include "im/Session.h"

namespace im {

bool Message::remove()
{
    const std::shared_ptr<Session> session = m_session.lock();
    if (!session || !session->store().setStatus(m_msgId, Deleted))
        return false;
    m_status = Deleted;
    return true;
}

} // namespace im

#include "im/MyUserModel.h"

#include <QCollator>
#include <QHash>

bool MyUserModel::isEqual(const MyModel *other) const
{
    if (other == this)
        return true;
    const auto *record = dynamic_cast<const MyUserModel *>(other);
    if (!record || user.isNull() || record->user.isNull())
        return false;
    return record->user == user;
}

std::size_t MyUserModel::hash() const { return qHash(user); }

const QCollatorSortKey &MyUserModel::userSortKey(const QCollator &collator) const
{
    // By value: a `user` set to an equal text keeps its key.
    if (!m_userSortKey || m_userSortKeyCollator != &collator || m_userSortKeyOf != user) {
        m_userSortKey = collator.sortKey(user);
        m_userSortKeyOf = user;
        m_userSortKeyCollator = &collator;
    }
    return *m_userSortKey;
}

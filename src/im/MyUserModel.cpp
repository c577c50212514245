#include "im/MyUserModel.h"

#include <QCollator>
#include <QHash>

namespace {

// The C locale's collator compares case-insensitively when asked but makes
// its keys from the text as it is: folding the case first keeps the keys'
// order the same as its compare().
QString sortKeyText(const QCollator &collator, const QString &text)
{
    if (collator.caseSensitivity() == Qt::CaseInsensitive && collator.locale().language() == QLocale::C)
        return text.toCaseFolded();
    return text;
}

} // namespace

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
        m_userSortKey = collator.sortKey(sortKeyText(collator, user));
        m_userSortKeyOf = user;
        m_userSortKeyCollator = &collator;
    }
    return *m_userSortKey;
}

#pragma once

#include "im/MyModel.h"

#include <QCollatorSortKey>
#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <memory>
#include <optional>

class QCollator;

// One chat user, identified by the chat id `user` alone: records of the
// same user are equal and hash alike whatever else they hold.
class MyUserModel : public MyModel {
public:
    QString user;
    QString nickName;
    QString sortedPy;
    quint64 sex = 0;
    QString birthDay;
    QString signature;

    // The same object, or a user record (of any subclass) with the same
    // non-null `user`; a null pointer or another class is unequal.
    bool isEqual(const MyModel *other) const;
    std::size_t hash() const;

    // The collation key of `user`, kept from the last call: a list sorted
    // again does not make its keys again. Made anew when `user` has changed
    // since or another collator asks.
    const QCollatorSortKey &userSortKey(const QCollator &collator) const;

private:
    mutable std::optional<QCollatorSortKey> m_userSortKey;
    mutable QString m_userSortKeyOf;
    mutable const QCollator *m_userSortKeyCollator = nullptr;
};

// For sets and maps keyed by user records.
struct MyUserModelHash {
    std::size_t operator()(const std::shared_ptr<MyUserModel> &model) const { return model ? model->hash() : 0; }
};
struct MyUserModelEqual {
    bool operator()(const std::shared_ptr<MyUserModel> &a, const std::shared_ptr<MyUserModel> &b) const
    {
        return a == b || (a && a->isEqual(b.get()));
    }
};

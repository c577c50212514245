#pragma once

#include <memory>
#include <vector>

class MyUserModel;

// Lists of chat users sorted by their chat id `user`, Chinese ids by their
// full pinyin (cached in each record's sortedPy, as the ids' collation keys
// are kept on the records).
namespace addition {

using UserList = std::vector<std::shared_ptr<MyUserModel>>;

// -1, 0 or 1: whether m1 goes before, with or after m2. A record whose
// pinyin is empty is equal to every other; so the order is not a strict
// one, and the sorts below use a merge of their own that any answer keeps
// within bounds. Fills an empty sortedPy first.
int innerSortModel1(MyUserModel &m1, MyUserModel &m2, bool ascend);

// A sorted copy.
UserList sortedUserModelsByNameAscend(const UserList &list, bool ascend);
// Sorts the list itself.
void sortedUserModelsByNameAscend(UserList *list, bool ascend);

} // namespace addition

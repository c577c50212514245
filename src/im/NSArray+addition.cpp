#include "im/NSArray+addition.h"

#include "im/MyUserModel.h"
#include "im/NSString+PingYin.h"

#include <QCollator>
#include <QCollatorSortKey>

#include <algorithm>
#include <optional>

namespace {

QCollator &userCollator()
{
    thread_local QCollator collator = [] {
        QCollator c;
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

bool startsWithLetter(const QString &s)
{
    if (s.isEmpty())
        return false;
    const char16_t u = s.front().unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}

void fillPinyin(MyUserModel &m)
{
    if (m.sortedPy.isEmpty())
        m.sortedPy = PingYin::pinyinFullString(m.user);
}

// The rules before the collation: nullopt when the collation decides.
std::optional<int> ruleOrder(const MyUserModel &m1, const MyUserModel &m2, bool ascend)
{
    if (m1.sortedPy.isEmpty() || m2.sortedPy.isEmpty())
        return 0;
    const bool letter1 = startsWithLetter(m1.user);
    const bool letter2 = startsWithLetter(m2.user);
    if (letter1 != letter2 && m1.sortedPy.front() == m2.sortedPy.front()) {
        const int letterFirst = letter1 ? -1 : 1;
        return ascend ? letterFirst : -letterFirst;
    }
    return std::nullopt;
}

int sign(int n) { return (n > 0) - (n < 0); }

// The records of one sort with their collation keys, made once per sort.
struct Keyed {
    const addition::UserList &models;
    std::vector<QCollatorSortKey> keys;

    int order(size_t a, size_t b, bool ascend) const
    {
        const auto &ma = models[a];
        const auto &mb = models[b];
        if (!ma || !mb)
            return 0;
        if (const std::optional<int> rule = ruleOrder(*ma, *mb, ascend))
            return *rule;
        return sign(ascend ? keys[a].compare(keys[b]) : keys[b].compare(keys[a]));
    }
};

// A stable merge sort of positions that takes the right one only when it
// goes strictly before the left one: whatever the order answers, every
// index stays in bounds and every element is kept once.
std::vector<size_t> mergeSort(const Keyed &keyed, bool ascend)
{
    const size_t n = keyed.models.size();
    std::vector<size_t> items(n), buffer(n);
    for (size_t i = 0; i < n; ++i)
        items[i] = i;
    for (size_t width = 1; width < n; width *= 2) {
        for (size_t lo = 0; lo < n; lo += 2 * width) {
            const size_t mid = std::min(lo + width, n);
            const size_t hi = std::min(lo + 2 * width, n);
            size_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi)
                buffer[k++] = keyed.order(items[j], items[i], ascend) < 0 ? items[j++] : items[i++];
            while (i < mid)
                buffer[k++] = items[i++];
            while (j < hi)
                buffer[k++] = items[j++];
        }
        items.swap(buffer);
    }
    return items;
}

} // namespace

namespace addition {

int innerSortModel1(MyUserModel &m1, MyUserModel &m2, bool ascend)
{
    fillPinyin(m1);
    fillPinyin(m2);
    if (const std::optional<int> rule = ruleOrder(m1, m2, ascend))
        return *rule;
    QCollator &c = userCollator();
    return sign(ascend ? c.compare(m1.user, m2.user) : c.compare(m2.user, m1.user));
}

void sortedUserModelsByNameAscend(UserList *list, bool ascend)
{
    if (!list || list->size() < 2)
        return;
    QCollator &c = userCollator();
    Keyed keyed{*list, {}};
    keyed.keys.reserve(list->size());
    for (auto &model : *list) {
        if (model)
            fillPinyin(*model);
        keyed.keys.push_back(c.sortKey(model ? model->user : QString()));
    }
    const std::vector<size_t> order = mergeSort(keyed, ascend);
    UserList sorted;
    sorted.reserve(list->size());
    for (const size_t i : order)
        sorted.push_back((*list)[i]);
    list->swap(sorted);
}

UserList sortedUserModelsByNameAscend(const UserList &list, bool ascend)
{
    UserList copy = list;
    sortedUserModelsByNameAscend(&copy, ascend);
    return copy;
}

} // namespace addition

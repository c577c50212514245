/*
 * Orders chat user records by `user` and gives them back as a sorted list. A sort first makes sure
 * each record has its pinyin, then gathers one Entry per record, merge-sorts the entries and
 * finally moves the record pointers into the order of the entries' indices. The pinyin only
 * decides between an id that starts with a Latin letter and one that does not; the rest is left to
 * a collator that ignores case. innerSortModel1 answers by the same rules for a single pair, so a
 * change to ruleOrder belongs in entryOrder too.
 */
#include "im/NSArray+addition.h"

#include "im/MyUserModel.h"
#include "im/NSString+PingYin.h"

#include <QCollator>
#include <QCollatorSortKey>

#include <algorithm>
#include <optional>

namespace {

// Its settings must stay as they are after the first use: the keys kept on the records are made
// again for another collator, not for a changed one.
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

// A filled sortedPy is taken as it is, so code that changes `user` has to clear it for the pinyin
// to follow.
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
    // Ascending, "Bob" goes before "宝": both pinyins start with B, and only the first id starts
    // with a letter. With different first pinyin letters the collation decides.
    if (letter1 != letter2 && m1.sortedPy.front() == m2.sortedPy.front()) {
        const int letterFirst = letter1 ? -1 : 1;
        return ascend ? letterFirst : -letterFirst;
    }
    return std::nullopt;
}

int sign(int n) { return (n > 0) - (n < 0); }

// What the order of one record reads, gathered once per sort so that the
// merge compares small entries side by side, not records behind pointers.
struct Entry {
    // Points into the record, so the record must live, and its key must not be remade, until the
    // sort ends.
    const QCollatorSortKey *key = nullptr; // null for a null record
    char16_t pinyinFront = 0;
    bool hasPinyin = false;
    bool letter = false;
    size_t index = 0;
};

// Needs fillPinyin to have run on the record, since hasPinyin and pinyinFront are read from
// sortedPy here and not looked up again.
Entry entryOf(const MyUserModel *m, size_t index)
{
    Entry e;
    e.index = index;
    if (!m)
        return e;
    e.key = &m->userSortKey(userCollator());
    e.hasPinyin = !m->sortedPy.isEmpty();
    e.pinyinFront = e.hasPinyin ? m->sortedPy.front().unicode() : 0;
    e.letter = startsWithLetter(m->user);
    return e;
}

// ruleOrder, then the collation, on entries.
int entryOrder(const Entry &a, const Entry &b, bool ascend)
{
    if (!a.key || !b.key || !a.hasPinyin || !b.hasPinyin)
        return 0;
    if (a.letter != b.letter && a.pinyinFront == b.pinyinFront) {
        const int letterFirst = a.letter ? -1 : 1;
        return ascend ? letterFirst : -letterFirst;
    }
    // Descending swaps the operands, so equal ids still give 0 and keep their places.
    return sign(ascend ? a.key->compare(*b.key) : b.key->compare(*a.key));
}

// A stable merge sort that takes the right entry only when it goes
// strictly before the left one: whatever the order answers, every entry
// is kept once.
void mergeSort(std::vector<Entry> &items, bool ascend)
{
    const size_t n = items.size();
    std::vector<Entry> buffer(n);
    for (size_t width = 1; width < n; width *= 2) {
        for (size_t lo = 0; lo < n; lo += 2 * width) {
            // The clamps cover a short tail: with 5 entries and width 1, the last run has lo 4 and
            // mid and hi 5, and is copied alone.
            const size_t mid = std::min(lo + width, n);
            const size_t hi = std::min(lo + 2 * width, n);
            size_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi)
                buffer[k++] = entryOrder(items[j], items[i], ascend) < 0 ? items[j++] : items[i++];
            while (i < mid)
                buffer[k++] = items[i++];
            while (j < hi)
                buffer[k++] = items[j++];
        }
        // Each pass reads what the last one wrote, and the swap leaves the result in items however
        // many passes ran.
        items.swap(buffer);
    }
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
    // A list this short returns before fillPinyin, so a lone record's sortedPy may stay empty.
    if (!list || list->size() < 2)
        return;
    std::vector<Entry> entries;
    entries.reserve(list->size());
    for (size_t i = 0; i < list->size(); ++i) {
        MyUserModel *model = (*list)[i].get();
        if (model)
            fillPinyin(*model);
        entries.push_back(entryOf(model, i));
    }
    mergeSort(entries, ascend);
    UserList sorted;
    sorted.reserve(list->size());
    // Moving is right only because each index comes up once; a second move from the same place
    // would put a null pointer in the list.
    for (const Entry &e : entries)
        sorted.push_back(std::move((*list)[e.index]));
    list->swap(sorted);
}

// The copy shares its records with `list`, so their sortedPy and sort keys are filled although the
// list itself is const.
UserList sortedUserModelsByNameAscend(const UserList &list, bool ascend)
{
    UserList copy = list;
    sortedUserModelsByNameAscend(&copy, ascend);
    return copy;
}

} // namespace addition

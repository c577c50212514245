#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <type_traits>
#include <variant>
#include <vector>

class KBaseContent;

// A JSON array as a record keeps it: in source order, each element a text, a
// record or a nested array (empty elements were dropped while filling). An
// array that was never filled is unset (`isNull()`), as a field of a record
// built from something that was not a dictionary; one that was filled from
// nothing is set and empty.
class KXArray {
public:
    using Record = std::shared_ptr<KBaseContent>;
    class Item;

    KXArray() = default;

    bool isNull() const { return m_null; }
    bool isEmpty() const;
    qsizetype size() const;

    const Item &at(qsizetype index) const;
    std::vector<Item>::const_iterator begin() const;
    std::vector<Item>::const_iterator end() const;

    void append(const QString &text);
    void append(Record record);
    void append(KXArray nested);
    // Empty and set, as a parse leaves an array before it fills it.
    void setEmpty();
    // Back to unset.
    void reset();

    // The elements that are texts, in order.
    QStringList texts() const;

private:
    std::vector<Item> m_items;
    bool m_null = true;
};

class KXArray::Item {
public:
    explicit Item(QString text) : m_value(std::move(text)) {}
    explicit Item(Record record) : m_value(std::move(record)) {}
    explicit Item(KXArray nested) : m_value(std::move(nested)) {}

    bool isText() const { return std::holds_alternative<QString>(m_value); }
    bool isRecord() const { return std::holds_alternative<Record>(m_value); }
    bool isArray() const { return std::holds_alternative<KXArray>(m_value); }

    // The empty text, a null record and an unset array for the other kinds.
    QString text() const;
    Record record() const;
    const KXArray &array() const;

private:
    std::variant<QString, Record, KXArray> m_value;
};

// Defined once Item is complete, as std::vector requires.
inline bool KXArray::isEmpty() const { return m_items.empty(); }
inline qsizetype KXArray::size() const { return qsizetype(m_items.size()); }
inline const KXArray::Item &KXArray::at(qsizetype index) const { return m_items.at(size_t(index)); }
inline std::vector<KXArray::Item>::const_iterator KXArray::begin() const { return m_items.cbegin(); }
inline std::vector<KXArray::Item>::const_iterator KXArray::end() const { return m_items.cend(); }
inline void KXArray::append(const QString &text) { m_null = false; m_items.emplace_back(text); }
inline void KXArray::append(Record record) { m_null = false; m_items.emplace_back(std::move(record)); }
inline void KXArray::append(KXArray nested) { m_null = false; m_items.emplace_back(std::move(nested)); }
inline void KXArray::setEmpty() { m_items.clear(); m_null = false; }
inline void KXArray::reset() { m_items.clear(); m_null = true; }

// An array field of a record, typed by what its dictionaries become: a record
// class (`KXArrayOf<VZNotifyListData>`), or QString for an array of plain
// values, where a dictionary is kept as its text.
template <class T>
class KXArrayOf : public KXArray {
public:
    using Element = T;

    // The element at `index` when it is a T record; null otherwise.
    std::shared_ptr<T> recordAt(qsizetype index) const
        requires(!std::is_same_v<T, QString>)
    {
        if (index < 0 || index >= size())
            return nullptr;
        return std::dynamic_pointer_cast<T>(at(index).record());
    }

    // The top-level elements that are T records, in order.
    std::vector<std::shared_ptr<T>> records() const
        requires(!std::is_same_v<T, QString>)
    {
        std::vector<std::shared_ptr<T>> out;
        for (const Item &item : *this) {
            if (auto record = std::dynamic_pointer_cast<T>(item.record()))
                out.push_back(std::move(record));
        }
        return out;
    }
};

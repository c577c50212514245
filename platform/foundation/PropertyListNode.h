#pragma once

#include <QString>
#include <QVariant>

#include <cstdint>
#include <optional>
#include <string_view>

namespace fnd {

// A borrowed value of a parsed property list (see PropertyListDocument),
// valid while the document lives: readers that know what they want take it
// from the nodes without building the QVariant tree first. An invalid node
// stands for a key the dictionary lacks.
class PropertyListNode {
public:
    enum class Type { None, Bool, Integer, Real, String, Date, Data, Array, Dict, Other };

    PropertyListNode() = default;
    explicit PropertyListNode(void *node) : m_node(node) {}

    bool isValid() const { return m_node != nullptr; }
    Type type() const;

    bool boolean() const;
    // Integers are kept as 64-bit signed values, as the QVariant tree keeps them.
    qint64 integer() const;
    double real() const;
    QString text() const;

    uint32_t count() const; // array elements
    PropertyListNode at(uint32_t index) const;

    // Calls visit(key as UTF-8, value) for each entry of a dictionary, in order.
    template <class Visit>
    void forEachEntry(Visit &&visit) const
    {
        void *iterator = beginEntries();
        char *key = nullptr;
        PropertyListNode value;
        while (nextEntry(iterator, &key, &value)) {
            visit(std::string_view(key), value);
            freeKey(key);
        }
        endEntries(iterator);
    }

    // The value as PropertyList reads it (dict -> QVariantMap, ...); nothing,
    // with the place in `problem`, for a value the tree has no type for.
    std::optional<QVariant> toVariant(QString *problem = nullptr) const;
    // Whether toVariant would succeed, checked without building anything.
    bool holdsOnlyTreeTypes() const;

private:
    void *beginEntries() const;
    bool nextEntry(void *iterator, char **key, PropertyListNode *value) const;
    static void freeKey(char *key);
    static void endEntries(void *iterator);

    void *m_node = nullptr;
};

} // namespace fnd

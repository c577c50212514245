#pragma once

#include "network/KXArray.h"
#include "network/KXForEach.h"
#include "network/KXJSONReader.h"
#include "network/KXPlistReader.h"
#include "network/KXRecordFields.h"

#include "foundation/AtomicFile.h"
#include "foundation/ClassRegistry.h"
#include "foundation/Error.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <type_traits>

// The root of every record the servers send and the application stores: a
// dictionary in, text fields out, and the same dictionary back. A record class
// declares its members and names them once in KX_RECORD; parsing, writing back
// (jsonDictionary) and storing (writeToPath / createWithPath) all follow that
// one list:
//
//   class FeedItem : public KBaseContent {
//   public:
//       QString id, title, comment_count;            // scalars, always text
//       std::shared_ptr<FeedItemAuthor> author;      // a nested record
//       KXArrayOf<FeedItemImages> images;            // an array of records
//       KXArrayOf<QString> tags;                     // an array of plain values
//       double cellHeight = 0;                       // local: written, never read
//
//       KX_RECORD(FeedItem, KBaseContent, id, title, comment_count, author, images, tags, cellHeight)
//   };
//
// Records read leniently and never fail: a missing key, null, blank text or a
// null marker ("null", "(null)", "<null>") is the empty text "", a number its
// decimal text, a flag "1" or "0". A record built from something that is not a
// dictionary has every field unset (null texts, null records, unset arrays).
class KBaseContent {
public:
    KBaseContent() = default;
    virtual ~KBaseContent() = default;
    KBaseContent(const KBaseContent &) = default;
    KBaseContent &operator=(const KBaseContent &) = default;

    static std::shared_ptr<KBaseContent> create();
    // Parses only when the source is a dictionary (QVariantMap or QVariantHash).
    static std::shared_ptr<KBaseContent> createWithDictionary(const QVariant &source);
    // The same from a reply as QJsonDocument decoded it, straight into the
    // fields: the record equals createWithDictionary of the value's QVariant
    // (parsed only when the value is an object).
    static std::shared_ptr<KBaseContent> createWithJSON(const QJsonValue &source);
    // A property-list file holding a dictionary, as writeToPath leaves it;
    // anything else (missing, damaged, foreign) gives a record with no field set.
    static std::shared_ptr<KBaseContent> createWithPath(const QString &path);
    // By the name a record class registered with (its C++ name), for classes
    // named in server data and scripts; null when no record class has that name.
    static std::shared_ptr<KBaseContent> createWithClassName(const QString &className,
                                                             const QVariant &dictionary);

    // Maps every field of the class chain, the root class's first. Override it
    // only for what neither the table nor didParse can say, and call the base
    // version first: such a record reads replies through the QVariant tree.
    virtual void parse(const QVariant &source);

    // What the record's source holds under a key, as its QVariant tree would
    // hold it (invalid when the key is missing), whatever it was read from.
    using SourceValues = std::function<QVariant(const QString &key)>;
    // The last step of every parse, from a dictionary, a reply or a stored
    // file alike, for what a field table cannot say: a key read under another
    // name, a leftover dropped, a value brought to one form. Unlike a parse
    // override it keeps the record on the readers that skip the QVariant
    // tree. Does nothing unless a record class overrides it.
    virtual void didParse(const SourceValues &source);

    // One entry per declared field of the chain plus "extrInfo": texts as they
    // are, nested records as dictionaries, arrays as lists (records inside as
    // dictionaries), and "" for anything unset or empty.
    QVariantMap jsonDictionary() const;
    // jsonDictionary as a binary property list, written atomically: server
    // texts may hold control characters, which XML cannot spell. Values a
    // property list cannot hold (nulls kept in extrInfo) are stored as "";
    // a text with a NUL inside fails the write.
    bool writeToPath(const QString &path, fnd::Error *error = nullptr,
                     fnd::AtomicFile::Access access = fnd::AtomicFile::Access::Keep) const;

    // What parse did not map (records declared with KX_RECORD_KEEPING_EXTRINFO),
    // or the source itself when parse was handed something that is not a dictionary.
    const QVariant &extrInfo() const { return m_extrInfo; }
    void setExtrInfo(const QVariant &value) { m_extrInfo = value; }

    // The conversion of one scalar value (it takes the value, not a key).
    static QString getDicValueForKey(const QVariant &value);
    // getDicValueForKey of the value's QVariant, without making it for the
    // common kinds (texts, flags, integers, nulls).
    static QString getDicValueForJSON(const QJsonValue &value);
    // getDicValueForKey of a text: "" for blank text and the null markers.
    static QString getDicValueForText(QString text);

    // Appends the elements of a JSON array: a nested array as a nested
    // KXArray, a dictionary as a record made by `makeElement` (as its text
    // when there is none), anything else as its text unless it is empty.
    using ElementFactory = std::function<std::shared_ptr<KBaseContent>(const QVariant &)>;
    static void addDicValues(const QVariant &source, KXArray &target, const ElementFactory &makeElement);
    // The element class by registered name; a name that is no record class
    // ("NSString", unknown names) keeps dictionaries as text.
    static void addDicValues(const QVariant &source, KXArray &target, const QString &className);
    // addDicValues of the value's QVariant, read from the JSON value itself.
    using JSONElementFactory = std::shared_ptr<KBaseContent> (*)(const QJsonValue &);
    static void addJSONValues(const QJsonValue &source, KXArray &target, JSONElementFactory makeElement);

    // The field table of this class / of the record's own class.
    static const kxrecord::Fields &fields();
    virtual const kxrecord::Fields &recordFields() const { return fields(); }

    // The steps shared by the create functions of every record class.
    void parseIfDictionary(const QVariant &source);
    void parseIfJSONObject(const QJsonValue &source);
    bool parseFile(const QString &path);

    // An array field's value in jsonDictionary: a list, or nothing when unset or empty.
    static QVariant arrayValue(const KXArray &array);

    // Registers KBaseContent itself, so "is X a record class" can be asked by name.
    static void registerRootClass();

protected:
    // For parse overrides of records that keep leftovers: a key they mapped themselves.
    void dropLeftover(const QString &key);

private:
    // parse's table walk over a JSON object; a chain with a parse override
    // goes through parse instead.
    void parseJSONObject(const QJsonObject &source);
    void keepJSONLeftovers(const QJsonObject &source, const QStringList &taken);

    QVariant m_extrInfo;
};

namespace kxrecord {

template <class T>
struct IsRecordPointer : std::false_type {};
template <class R>
struct IsRecordPointer<std::shared_ptr<R>> : std::is_base_of<KBaseContent, R> {};

template <class T>
struct IsArrayField : std::false_type {};
template <class E>
struct IsArrayField<KXArrayOf<E>> : std::true_type {};

template <class>
inline constexpr bool kUnsupportedFieldType = false;

template <class R>
std::shared_ptr<KBaseContent> makeRecord(const QVariant &dictionary)
{
    auto record = std::make_shared<R>();
    record->parseIfDictionary(dictionary);
    return record;
}

template <class R>
std::shared_ptr<KBaseContent> makeRecordFromJSON(const QJsonValue &object)
{
    auto record = std::make_shared<R>();
    record->parseIfJSONObject(object);
    return record;
}

template <class R>
std::shared_ptr<KBaseContent> makeRecordFromElement(const JSONElement &object)
{
    auto record = std::make_shared<R>();
    KXJSONReader::parseRecord(*record, object);
    return record;
}

template <class R>
std::shared_ptr<KBaseContent> makeRecordFromNode(const fnd::PropertyListNode &dictionary)
{
    auto record = std::make_shared<R>();
    KXPlistReader::parseRecord(*record, dictionary);
    return record;
}

template <class E>
KXPlistReader::ElementFactory nodeReaderFactory()
{
    if constexpr (std::is_same_v<E, QString>)
        return nullptr;
    else
        return &makeRecordFromNode<E>;
}

template <class E>
KBaseContent::ElementFactory elementFactory()
{
    if constexpr (std::is_same_v<E, QString>) {
        return {};
    } else {
        static_assert(std::is_base_of_v<KBaseContent, E>,
                      "an array field holds records (KXArrayOf<SomeRecord>) or plain values (KXArrayOf<QString>)");
        return &makeRecord<E>;
    }
}

template <class E>
KBaseContent::JSONElementFactory jsonElementFactory()
{
    if constexpr (std::is_same_v<E, QString>)
        return nullptr;
    else
        return &makeRecordFromJSON<E>;
}

template <class E>
KXJSONReader::ElementFactory elementReaderFactory()
{
    if constexpr (std::is_same_v<E, QString>)
        return nullptr;
    else
        return &makeRecordFromElement<E>;
}

// A table entry for the member `memberName` of record class C; its kind
// follows the member's type.
template <class C, class M>
Field field(const char *memberName, M C::*member)
{
    static_assert(std::is_base_of_v<KBaseContent, C>, "fields are members of record classes");
    Field f;
    f.key = keyForMember(memberName);
    if constexpr (std::is_same_v<M, QString>) {
        f.kind = Kind::Text;
        f.read = [member](KBaseContent &r, const QVariant &value) {
            static_cast<C &>(r).*member = KBaseContent::getDicValueForKey(value);
            return true;
        };
        f.readJson = [member](KBaseContent &r, const QJsonValue &value) {
            static_cast<C &>(r).*member = KBaseContent::getDicValueForJSON(value);
            return true;
        };
        f.readElement = [member](KBaseContent &r, const JSONElement &value) {
            static_cast<C &>(r).*member = KXJSONReader::text(value);
            return true;
        };
        f.readNode = [member](KBaseContent &r, const fnd::PropertyListNode &value) {
            static_cast<C &>(r).*member = KXPlistReader::text(value);
            return true;
        };
        f.write = [member](const KBaseContent &r) -> QVariant {
            const QString &text = static_cast<const C &>(r).*member;
            return text.isNull() ? QVariant() : QVariant(text);
        };
        f.isUnset = [member](const KBaseContent &r) { return (static_cast<const C &>(r).*member).isNull(); };
    } else if constexpr (IsRecordPointer<M>::value) {
        using R = typename M::element_type;
        f.kind = Kind::Record;
        f.read = [member](KBaseContent &r, const QVariant &value) {
            auto nested = std::make_shared<R>();
            nested->parseIfDictionary(value);
            static_cast<C &>(r).*member = std::move(nested);
            return true;
        };
        f.readJson = [member](KBaseContent &r, const QJsonValue &value) {
            auto nested = std::make_shared<R>();
            nested->parseIfJSONObject(value);
            static_cast<C &>(r).*member = std::move(nested);
            return true;
        };
        f.readElement = [member](KBaseContent &r, const JSONElement &value) {
            auto nested = std::make_shared<R>();
            KXJSONReader::parseRecord(*nested, value);
            static_cast<C &>(r).*member = std::move(nested);
            return true;
        };
        f.readNode = [member](KBaseContent &r, const fnd::PropertyListNode &value) {
            auto nested = std::make_shared<R>();
            KXPlistReader::parseRecord(*nested, value);
            static_cast<C &>(r).*member = std::move(nested);
            return true;
        };
        f.write = [member](const KBaseContent &r) -> QVariant {
            const auto &nested = static_cast<const C &>(r).*member;
            return nested ? QVariant(nested->jsonDictionary()) : QVariant();
        };
        f.isUnset = [member](const KBaseContent &r) { return !(static_cast<const C &>(r).*member); };
    } else if constexpr (IsArrayField<M>::value) {
        f.kind = Kind::Array;
        f.read = [member](KBaseContent &r, const QVariant &value) {
            KXArray &array = static_cast<C &>(r).*member;
            array.setEmpty();
            KBaseContent::addDicValues(value, array, elementFactory<typename M::Element>());
            return !array.isEmpty();
        };
        f.readJson = [member](KBaseContent &r, const QJsonValue &value) {
            KXArray &array = static_cast<C &>(r).*member;
            array.setEmpty();
            KBaseContent::addJSONValues(value, array, jsonElementFactory<typename M::Element>());
            return !array.isEmpty();
        };
        f.readElement = [member](KBaseContent &r, const JSONElement &value) {
            KXArray &array = static_cast<C &>(r).*member;
            array.setEmpty();
            KXJSONReader::addValues(value, array, elementReaderFactory<typename M::Element>());
            return !array.isEmpty();
        };
        f.readNode = [member](KBaseContent &r, const fnd::PropertyListNode &value) {
            KXArray &array = static_cast<C &>(r).*member;
            array.setEmpty();
            KXPlistReader::addValues(value, array, nodeReaderFactory<typename M::Element>());
            return !array.isEmpty();
        };
        f.write = [member](const KBaseContent &r) {
            return KBaseContent::arrayValue(static_cast<const C &>(r).*member);
        };
        f.isUnset = [member](const KBaseContent &r) { return (static_cast<const C &>(r).*member).isNull(); };
    } else if constexpr (std::is_same_v<M, QVariant>) {
        f.kind = Kind::Raw;
        f.read = [member](KBaseContent &r, const QVariant &value) {
            static_cast<C &>(r).*member = value;
            return true;
        };
        f.readJson = [member](KBaseContent &r, const QJsonValue &value) {
            static_cast<C &>(r).*member = value.toVariant();
            return true;
        };
        f.readElement = [member](KBaseContent &r, const JSONElement &value) {
            static_cast<C &>(r).*member = KXJSONReader::variant(value);
            return true;
        };
        f.readNode = [member](KBaseContent &r, const fnd::PropertyListNode &value) {
            static_cast<C &>(r).*member = KXPlistReader::variant(value);
            return true;
        };
        f.write = [member](const KBaseContent &r) { return static_cast<const C &>(r).*member; };
        f.isUnset = [member](const KBaseContent &r) { return !(static_cast<const C &>(r).*member).isValid(); };
    } else if constexpr (std::is_arithmetic_v<M>) {
        f.kind = Kind::Local;
        f.write = [member](const KBaseContent &r) { return QVariant::fromValue(static_cast<const C &>(r).*member); };
        f.isUnset = [](const KBaseContent &) { return false; };
    } else {
        static_assert(kUnsupportedFieldType<M>,
                      "a record field is a QString, a std::shared_ptr to a record, a KXArrayOf<...>, "
                      "a QVariant or a number; keep other local state out of the field list");
    }
    return f;
}

// The same for a member read from and written to `key` rather than its name.
template <class C, class M>
Field field(const char *memberName, M C::*member, const char *key)
{
    Field f = field(memberName, member);
    f.key = QString::fromUtf8(key);
    return f;
}

// Registers a record class by its name when the program starts (any linked
// file that includes the class's header does it), so server data and scripts
// can create it by name.
template <class T>
struct Registration {
    Registration()
    {
        KBaseContent::registerRootClass();
        fnd::ClassRegistry::registerClass<T, typename T::KxRecordBase>(T::fields().className());
    }
};

} // namespace kxrecord

// Declares a record class's fields, in the order the server's keys are read:
// KX_RECORD(Class, Base, member...). Each member's key is its name (one
// trailing underscore dropped), or the key given with it: (member, "key"). Adds fields(), create(), createWithDictionary(),
// createWithJSON() and createWithPath() typed for the class, and registers it by name.
#define KX_RECORD(Class, Base, ...) KX_RECORD_DEFINE_(Class, Base, false, __VA_ARGS__)
// The same for a record that keeps the keys it does not map in extrInfo.
#define KX_RECORD_KEEPING_EXTRINFO(Class, Base, ...) KX_RECORD_DEFINE_(Class, Base, true, __VA_ARGS__)

// A member written as (member, "key") reads and writes that key in place of
// its name, for the few server keys that are no fit C++ name or differ from
// it in case (`ID` for "id"); a plain member keeps its name as its key.
#define KX_RECORD_FIELD_(member) KX_RECORD_CAT_(KX_RECORD_FIELD_, KX_RECORD_IS_KEYED_(member))(member)
#define KX_RECORD_FIELD_0(member) kxrecord::field(#member, &KxSelf::member),
#define KX_RECORD_FIELD_1(keyed) KX_RECORD_KEYED_FIELD_ keyed
#define KX_RECORD_KEYED_FIELD_(member, key) kxrecord::field(#member, &KxSelf::member, key),
#define KX_RECORD_CAT_(a, b) KX_RECORD_CAT2_(a, b)
#define KX_RECORD_CAT2_(a, b) a##b
#define KX_RECORD_IS_KEYED_(x) KX_RECORD_SECOND_(KX_RECORD_PROBE_ x, 0, )
#define KX_RECORD_PROBE_(...) ~, 1
#define KX_RECORD_SECOND_(...) KX_RECORD_SECOND2_(__VA_ARGS__)
#define KX_RECORD_SECOND2_(a, b, ...) b
#define KX_RECORD_DEFINE_(Class, Base, keeps, ...)                                                \
public:                                                                                          \
    using KxRecordBase = Base;                                                                   \
    static const kxrecord::Fields &fields()                                                      \
    {                                                                                            \
        using KxSelf [[maybe_unused]] = Class; /* unused by a record without fields */         \
        /* &Class::parse names the class's own override, if it has one */                        \
        constexpr bool kxDeclaresParse = std::is_same_v<decltype(&Class::parse),                 \
                                                        void (Class::*)(const QVariant &)>;      \
        static const kxrecord::Fields table(#Class, &Base::fields(),                             \
                                            {KX_FOR_EACH(KX_RECORD_FIELD_, __VA_ARGS__)}, keeps,  \
                                            kxDeclaresParse);                                    \
        return table;                                                                            \
    }                                                                                            \
    const kxrecord::Fields &recordFields() const override { return fields(); }                   \
    static std::shared_ptr<Class> create() { return std::make_shared<Class>(); }                 \
    static std::shared_ptr<Class> createWithDictionary(const QVariant &source)                   \
    {                                                                                            \
        auto record = create();                                                                  \
        record->parseIfDictionary(source);                                                       \
        return record;                                                                           \
    }                                                                                            \
    static std::shared_ptr<Class> createWithJSON(const QJsonValue &source)                       \
    {                                                                                            \
        auto record = create();                                                                  \
        record->parseIfJSONObject(source);                                                       \
        return record;                                                                           \
    }                                                                                            \
    static std::shared_ptr<Class> createWithPath(const QString &path)                            \
    {                                                                                            \
        auto record = create();                                                                  \
        record->parseFile(path);                                                                 \
        return record;                                                                           \
    }                                                                                            \
                                                                                                 \
private:                                                                                         \
    static inline const kxrecord::Registration<Class> kxRegistration_{};                         \
                                                                                                 \
public:

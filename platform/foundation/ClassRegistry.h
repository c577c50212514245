#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace fnd {

// Creates objects from class names found in server data and scripts, limited
// to the classes the application registered. A class is registered with its
// bases, so "is X a kind of Y" and "make an X as a Y" follow the C++ hierarchy:
//
//   ClassRegistry::registerClass<NewsScreen, BaseScreen, QObject>("NewsScreen");
//   std::unique_ptr<BaseScreen> s = ClassRegistry::create<BaseScreen>("NewsScreen");
//   ClassRegistry::isKindOf("NewsScreen", "BaseScreen");   // true once BaseScreen is registered
//
// Bases are linked through their own registrations, so a class need list only
// its direct bases. Abstract (or not default-constructible) classes can be
// registered for the hierarchy; they are never created. Thread-safe.
class ClassRegistry {
public:
    // False (and nothing changes) when the name is empty or already taken by
    // another type. Registering the same type under the same name again is harmless.
    template <class T, class... Bases>
    static bool registerClass(const QString &name);

    // A new instance of the named class as a Base; null when the name is
    // unknown, the class cannot be created, or it is not a kind of Base.
    template <class Base>
    static std::unique_ptr<Base> create(const QString &name);

    // True when the class is the base class or derives from it through
    // registered classes. Unknown names are a kind of nothing.
    static bool isKindOf(const QString &className, const QString &baseName);
    static bool contains(const QString &className);
    // Names registered for the type, or the empty text.
    template <class T>
    static QString nameOf() { return nameOfType(typeid(T)); }

private:
    using Factory = void *(*)();          // a new T, as T*
    using Upcast = void *(*)(void *);     // T* to one direct base, as that base*
    struct BaseLink {
        std::type_index type;
        Upcast upcast;
    };

    static bool add(const QString &name, std::type_index type, Factory factory, std::vector<BaseLink> bases);
    // Creates the named class and walks its base links to `target`; the
    // returned pointer is of type target*, or null.
    static void *createAs(const QString &name, std::type_index target);
    static QString nameOfType(std::type_index type);
};

template <class T, class... Bases>
bool ClassRegistry::registerClass(const QString &name)
{
    static_assert((std::is_base_of_v<Bases, T> && ...), "each listed base must be a base of the class");
    static_assert(((!std::is_same_v<Bases, T>) && ...), "a class is not its own base");
    Factory factory = nullptr;
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
        factory = []() -> void * { return new T(); };
    std::vector<BaseLink> bases{
        BaseLink{typeid(Bases), [](void *p) -> void * { return static_cast<Bases *>(static_cast<T *>(p)); }}...};
    return add(name, typeid(T), factory, std::move(bases));
}

template <class Base>
std::unique_ptr<Base> ClassRegistry::create(const QString &name)
{
    static_assert(std::has_virtual_destructor_v<Base>,
                  "objects are owned through the base, which needs a virtual destructor");
    return std::unique_ptr<Base>(static_cast<Base *>(createAs(name, typeid(Base))));
}

} // namespace fnd

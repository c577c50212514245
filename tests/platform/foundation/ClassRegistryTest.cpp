#include "foundation/ClassRegistry.h"

#include <QObject>
#include <gtest/gtest.h>

using fnd::ClassRegistry;

namespace {

int g_alive = 0;

struct Animal {
    Animal() { ++g_alive; }
    virtual ~Animal() { --g_alive; }
    virtual QString sound() const = 0;
};
struct Dog : Animal {
    QString sound() const override { return "woof"; }
};
struct Puppy : Dog {
    QString sound() const override { return "yip"; }
};
struct Cat : Animal {
    QString sound() const override { return "meow"; }
};
// A second base laid out first, so reaching Animal needs a pointer adjustment.
struct Named {
    virtual ~Named() = default;
    QString name = "robot";
};
struct RobotDog : Named, Dog {
    QString sound() const override { return "beep"; }
};
struct NeedsArgument : Animal {
    explicit NeedsArgument(int) {}
    QString sound() const override { return "?"; }
};
struct Unregistered : Animal {
    QString sound() const override { return "-"; }
};
class Screen : public QObject {
public:
    using QObject::QObject;
};

class ClassRegistryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(ClassRegistry::registerClass<Animal>("RegistryAnimal"));
        ASSERT_TRUE((ClassRegistry::registerClass<Dog, Animal>("RegistryDog")));
        ASSERT_TRUE((ClassRegistry::registerClass<Puppy, Dog>("RegistryPuppy")));
        ASSERT_TRUE((ClassRegistry::registerClass<Cat, Animal>("RegistryCat")));
        ASSERT_TRUE((ClassRegistry::registerClass<RobotDog, Named, Dog>("RegistryRobotDog")));
        ASSERT_TRUE((ClassRegistry::registerClass<NeedsArgument, Animal>("RegistryNeedsArgument")));
        ASSERT_TRUE((ClassRegistry::registerClass<Screen, QObject>("RegistryScreen")));
    }
    void SetUp() override { g_alive = 0; }
};

} // namespace

TEST_F(ClassRegistryTest, KindOfFollowsRegisteredBases)
{
    struct Case {
        const char *desc;
        const char *name;
        const char *base;
        bool expected;
    };
    const Case cases[] = {
        {"a class is a kind of itself", "RegistryDog", "RegistryDog", true},
        {"direct base", "RegistryDog", "RegistryAnimal", true},
        {"base of a base", "RegistryPuppy", "RegistryAnimal", true},
        {"second base of a multiple inheritance", "RegistryRobotDog", "RegistryAnimal", true},
        {"base is not a kind of its subclass", "RegistryAnimal", "RegistryDog", false},
        {"siblings", "RegistryCat", "RegistryDog", false},
        {"unknown class", "RegistryWolf", "RegistryAnimal", false},
        {"unknown base", "RegistryDog", "RegistryWolf", false},
        {"empty names", "", "", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ClassRegistry::isKindOf(c.name, c.base), c.expected) << c.desc;
}

TEST_F(ClassRegistryTest, CreatesRegisteredClassesThroughAnyOfTheirBases)
{
    struct Case {
        const char *desc;
        const char *name;
        const char *sound; // nullptr: nothing is created
    };
    const Case asAnimal[] = {
        {"direct subclass", "RegistryDog", "woof"},
        {"grandchild", "RegistryPuppy", "yip"},
        {"pointer adjusted past a first base", "RegistryRobotDog", "beep"},
        {"abstract class", "RegistryAnimal", nullptr},
        {"no default constructor", "RegistryNeedsArgument", nullptr},
        {"unknown name", "Unregistered", nullptr},
        {"not a kind of the asked base", "RegistryScreen", nullptr},
    };
    for (const Case &c : asAnimal) {
        std::unique_ptr<Animal> animal = ClassRegistry::create<Animal>(c.name);
        if (!c.sound) {
            EXPECT_EQ(animal, nullptr) << c.desc;
            EXPECT_EQ(g_alive, 0) << c.desc << ": a refused creation builds nothing";
            continue;
        }
        ASSERT_NE(animal, nullptr) << c.desc;
        EXPECT_EQ(animal->sound().toStdString(), c.sound) << c.desc;
        EXPECT_EQ(g_alive, 1) << c.desc;
        animal.reset();
        EXPECT_EQ(g_alive, 0) << c.desc << ": deleted through the base";
    }

    auto robot = ClassRegistry::create<Named>("RegistryRobotDog");
    ASSERT_NE(robot, nullptr);
    EXPECT_EQ(robot->name, "robot");
    EXPECT_NE(dynamic_cast<RobotDog *>(robot.get()), nullptr);
    EXPECT_EQ(ClassRegistry::create<Dog>("RegistryCat"), nullptr);
}

TEST_F(ClassRegistryTest, CreatesQObjectScreensByName)
{
    std::unique_ptr<QObject> screen = ClassRegistry::create<QObject>("RegistryScreen");
    ASSERT_NE(screen, nullptr);
    EXPECT_NE(qobject_cast<QObject *>(screen.get()), nullptr);
    EXPECT_NE(dynamic_cast<Screen *>(screen.get()), nullptr);
}

TEST_F(ClassRegistryTest, NamesAndTypesMatchOneToOne)
{
    struct Case {
        const char *desc;
        bool result;
        bool expected;
    };
    const Case cases[] = {
        {"same class under the same name again", ClassRegistry::registerClass<Cat, Animal>("RegistryCat"), true},
        {"name taken by another class", ClassRegistry::registerClass<Unregistered, Animal>("RegistryCat"), false},
        {"class already known by another name", ClassRegistry::registerClass<Cat, Animal>("RegistryKitten"), false},
        {"empty name", ClassRegistry::registerClass<Unregistered, Animal>(""), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.result, c.expected) << c.desc;
    EXPECT_EQ(ClassRegistry::create<Animal>("RegistryCat")->sound(), "meow");
    EXPECT_FALSE(ClassRegistry::contains("RegistryKitten"));
    EXPECT_EQ(ClassRegistry::nameOf<Puppy>(), "RegistryPuppy");
    EXPECT_EQ(ClassRegistry::nameOf<Unregistered>(), "");
}

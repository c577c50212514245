#pragma once

#include "core/BaseViewController.h"

#include <QString>
#include <QStringList>

// The inscription simulator: the player fills an inscription page's slots and
// sees the page's summed attributes. Made with no plan loaded, by the hero
// equipment page and by its class name, "HeroInscriptionVC", for links the
// native-view router maps to it. So far the screen is its title; the page's
// working lists and its have-data flag are ready for the slots to fill.
class HeroInscriptionVC : public BaseViewController {
    Q_OBJECT

public:
    // An empty page: the four attribute lists made empty, nothing placed.
    HeroInscriptionVC();
    ~HeroInscriptionVC() override;

    // The summed attribute lines of the page, names and values at equal
    // indexes, general and adventure attributes apart.
    const QStringList &generalAllKeys() const { return m_generalAllKeys; }
    const QStringList &generalAllValues() const { return m_generalAllValues; }
    const QStringList &adventureAllKeys() const { return m_adventureAllKeys; }
    const QStringList &adventureAllValues() const { return m_adventureAllValues; }
    // Whether the page holds anything the player has done; off for a new page.
    bool isModified() const { return m_isModified; }

    // Registers the class under its name; harmless to repeat.
    static bool registerByName();

    static inline const QString Title = QStringLiteral("铭文模拟器");

protected:
    void viewDidLoad() override;

private:
    QStringList m_generalAllKeys;
    QStringList m_generalAllValues;
    QStringList m_adventureAllKeys;
    QStringList m_adventureAllValues;
    bool m_isModified = false;
};

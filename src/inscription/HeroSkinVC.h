#pragma once

#include "core/BaseViewController.h"

#include <QString>
#include <QStringList>

namespace ui {
class Label;
}

// One hero's skins, pushed from the hero detail header. So far it lists the
// skin names of the pack's skin file for the hero; the first skin's name is
// what the gallery opens on. Other subsystems make it by its class name,
// "HeroSkinVC" (KXNamedScreen), with the hero's id under "heroId".
class HeroSkinVC : public BaseViewController {
    Q_OBJECT
    Q_PROPERTY(QString heroId READ heroId WRITE setData)

public:
    HeroSkinVC();
    ~HeroSkinVC() override;

    // The hero's id text (not the record): loads the hero's skins at once.
    void setData(const QString &heroId);
    QString heroId() const { return m_heroId; }
    // The "skin_name" of the first skin; empty when the hero has none.
    QString skinName() const { return m_skinName; }
    // Every skin's name, in the file's order.
    const QStringList &skinNames() const { return m_skinNames; }
    // One label per skin name once the view is loaded.
    const QList<ui::Label *> &nameLabels() const { return m_nameLabels; }

    // Registers the class under its name; harmless to repeat.
    static bool registerByName();

    static inline const QString EventName = QStringLiteral("heroWay_skin");

protected:
    void viewDidLoad() override;

private:
    QString m_heroId;
    QString m_skinName;
    QStringList m_skinNames;
    QList<ui::Label *> m_nameLabels;
};

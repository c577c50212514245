#pragma once

#include "network/KBaseContent.h"

#include <QString>

// Translates the screen names that server data and the data pack's view
// templates carry (Android activity names, abstract template names, or
// class names of this application) into the class names of this
// application's screens. Records that hold such names (view templates, guide
// entries) derive from it and translate while they are parsed; the guide
// framework later creates the screen by name. Nothing is created here, and no
// check is made that a class of the answered name exists.
class KXViewDataParse : public KBaseContent {
public:
    // A native-view name: the shared activities by table, then this edition's
    // own (the table the edition registers); any other name, a class name
    // included, comes back as it is.
    static QString changeNativeView(const QString &name);

    // This edition's activity names lead to screens of libraries above this
    // one (the hero database's): the edition registers its table at start-up
    // (HeroScreens::registerAll). The table answers a class name, or the name
    // unchanged when it is not one of its own. Null removes it.
    using EditionViews = QString (*)(const QString &name);
    static void setEditionViews(EditionViews table);
    // A template name of the view-template configuration.
    static QString changeTempleteView(const QString &name);

    // The package code of the sibling edition inside two activity names.
    static inline const QString SiblingPackageCode = QStringLiteral("sola");

    KX_RECORD(KXViewDataParse, KBaseContent)
};

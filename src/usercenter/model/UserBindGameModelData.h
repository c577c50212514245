#pragma once

#include "network/KBaseContent.h"

#include <QVariant>

// One field of the game-role binding form, and while a form is edited that
// row's state: currentText is the value sent, showfield the text shown.
// Every key reads as text except valuesplit, kept as the file has it.
class UserBindGameModelData : public KBaseContent {
public:
    QString id;
    QString gototemplate;
    QString inputrequired;
    QString simpledata;
    QString gamealias;
    QString apiname;
    QString sourcekeyfield;
    QString alias;
    QString datasourcetable;
    QString subdatasourcetable;
    QString showorder;
    QString inputtype;
    QString name;
    QString bindinputfield;
    QString inputregex;
    QString inputlen;
    QString inputtips;
    QString showfield;
    QString currentText;
    QString subsourcekeyfield;
    QString subparentfield;
    QVariant valuesplit;
    QString maxchoosenum;
    QString inputdefaulttext;

    KX_RECORD(UserBindGameModelData, KBaseContent, id, gototemplate, inputrequired, simpledata, gamealias, apiname,
              sourcekeyfield, alias, datasourcetable, subdatasourcetable, showorder, inputtype, name, bindinputfield,
              inputregex, inputlen, inputtips, showfield, currentText, subsourcekeyfield, subparentfield, valuesplit,
              maxchoosenum, inputdefaulttext)
};

#pragma once

#include "network/KBaseContent.h"

// The display names of the two currencies, by currency key.
class MoneyTypeData : public KBaseContent {
public:
    QString a;
    QString b;

    KX_RECORD_KEEPING_EXTRINFO(MoneyTypeData, KBaseContent, a, b)
};

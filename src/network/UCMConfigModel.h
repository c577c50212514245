#pragma once

#include <QString>

// One row of the configuration diagnostics screen: a key and its value.
class UCMConfigModel {
public:
    QString title;
    QString content;
};

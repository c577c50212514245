#pragma once

#include <QString>

// The fixed marker both request stacks send as `sign`. The servers expect it
// on every request; it is never computed from the request, so it is a
// setting of the system configuration rather than a constant in the code.
class KXRequestSign {
public:
    // The system-configuration value; "" (with the configuration's error
    // line) when the key is missing.
    static QString value();

    static inline const QString SystemKey = QStringLiteral("RequestSign");
};

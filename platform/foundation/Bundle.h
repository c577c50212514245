#pragma once

#include "foundation/Error.h"

#include <QString>
#include <QVariantMap>

#include <optional>

namespace fnd {

// The read-only application bundle: the resources folder installed next to
// the executable (property lists, pictures, data pack, scripts).
class Bundle {
public:
    // <folder of the executable>/resources, or $KX_BUNDLE_DIR when set.
    static QString path();
    // Absolute path of a file inside the bundle ("SystemConfiguration.plist",
    // "images/tab_home.png"). The file need not exist.
    static QString resource(const QString &relativePath);
    static void setPath(const QString &path);
    // The text of the key in the bundle's table "Localizable.strings"
    // ("key" = "text"; lines), or the key itself when the table lacks it.
    static QString localizedString(const QString &key);
    // The bundle's "Info.plist", parsed once and kept while the file stays
    // the same one (a bundle moved or a file replaced is read again);
    // nothing, with the reason, when it is missing or not a dictionary.
    static std::optional<QVariantMap> info(Error *error = nullptr);
};

} // namespace fnd

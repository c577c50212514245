/*
 * Forwards the text of each client line alone, leaving its level and tag unused.
 */
#include "im/MySDKLogListener.h"

#include "foundation/Log.h"

void MySDKLogListener::log(int, const QString &, const QString &text)
{
    if (fnd::log::isEnabled(fnd::log::Level::Verbose))
        fnd::log::verbose(QStringLiteral("|") + text);
}

#pragma once

#include <QString>

// The errors the web view reports, in two domains: its own (scripts, content
// it cannot show) and the engine's load errors, whose codes are the engine's
// network error numbers (-102 connection refused, -105 name not resolved,
// -3 aborted, ...), with the engine's kind of error under "kind" and the
// address under "url" in the user information.
namespace ui::WebViewError {

inline const QString Domain = QStringLiteral("ui.WebView");
inline const QString LoadDomain = QStringLiteral("ui.WebView.load");
inline const QString UrlKey = QStringLiteral("url");
inline const QString KindKey = QStringLiteral("kind");

enum Code {
    // No answer within the caller's limit.
    ScriptTimedOut = 1,
    // The script threw, or its promise was rejected.
    ScriptThrew = 2,
    // The document the script ran in was replaced before its promise settled.
    PageReplaced = 3,
    // The engine gave no answer at all (the page's process went away).
    NoAnswer = 4,
    // HTML text longer than the engine takes in one piece.
    ContentTooLarge = 5,
    // The web engine's module could not be loaded: nothing can be shown.
    EngineUnavailable = 6,
};

} // namespace ui::WebViewError

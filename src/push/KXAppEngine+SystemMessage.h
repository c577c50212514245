#pragma once

#include <QString>

class KXAppEngine;

// The message centre's system-message refresh that the engine runs (launch,
// push routes, login and logout call KXAppEngine::refreshSystemMessage). The
// engine sits below this library, so the application registers the refresh
// at start-up (AppDelegate::initialize); tests that need it register it too.
namespace KXAppEngineSystemMessage {

// Makes KXAppEngine::refreshSystemMessage run refresh; harmless to repeat.
void registerRefresh();

// Asks for the message groups with the current user's read and delete marks;
// the answer sets the engine's systemMsgArray, systemMsgGetDone and unread
// count, is stored per user, and is announced by
// KXAppEngine::SystemMessageRefreshDownNotification (the list, or the error).
void refresh(KXAppEngine &engine);

// The current user's announcement marks ("DefultUser" while nobody is
// logged in). The getters load the user's row into the engine's
// messageStat first and answer "" for a mark never set; the setters store
// the id given, lower or not, and leave the mark alone for an empty or
// blank id.
QString maxReadSystemMsgId(KXAppEngine &engine);
QString maxDeleteSystemMsgId(KXAppEngine &engine);
void setMaxReadSystemMsgId(KXAppEngine &engine, const QString &id);
void setMaxDeleteSystemMsgId(KXAppEngine &engine, const QString &id);

// The unread count the last successful refresh summed.
int unReadSystemMessgeCount(const KXAppEngine &engine);
void setUnReadSystemMessgeCount(KXAppEngine &engine, int count);

} // namespace KXAppEngineSystemMessage

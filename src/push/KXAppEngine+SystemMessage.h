#pragma once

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

} // namespace KXAppEngineSystemMessage

#include "im/MyUnknownChatManager.h"

MyUnknownChatManager &MyUnknownChatManager::sharedInstance()
{
    static MyUnknownChatManager manager;
    return manager;
}

void MyUnknownChatManager::updateAllC2CUnkownChat()
{
    // Nothing is tracked yet, so there is nothing to look at again.
}

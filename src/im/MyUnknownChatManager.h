#pragma once

// Keeps track of the conversations with people who are not friends and with
// groups the chat store does not hold. One instance for the process.
class MyUnknownChatManager {
public:
    static MyUnknownChatManager &sharedInstance();

    // Looks at every one-to-one conversation again after the friend list changed.
    void updateAllC2CUnkownChat();
};

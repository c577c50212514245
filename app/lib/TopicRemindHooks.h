#pragma once

// Hands the comment-reminder screen its row and the screens a tap opens,
// which live in the subsystems above the push library.
void installTopicRemindHooks();

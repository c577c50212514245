#pragma once

// Hands the post detail screen (a library below) the maker of its post
// header. Called once at start-up, after the screens are registered;
// harmless to repeat.
class PostHeaderScreens {
public:
    static bool registerAll();
};

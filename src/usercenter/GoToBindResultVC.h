#pragma once

// What a screen adopts to take over once a game role is bound (after a save,
// or on a tap on a bound card); screens that do not adopt it stay as they are.
class GoToBindResultVC {
public:
    virtual ~GoToBindResultVC() = default;
    virtual void goToBindResultVC() = 0;
};

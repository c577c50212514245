#pragma once

// The common root of the chat module's in-memory records.
class MyModel {
public:
    virtual ~MyModel() = default;
};

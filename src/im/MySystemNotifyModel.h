#pragma once

#include "im/MyUserModel.h"

// One system notice of the chat service.
class MySystemNotifyModel : public MyUserModel {
};

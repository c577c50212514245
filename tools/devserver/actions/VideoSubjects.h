#pragma once

#include "ActionRegistry.h"

// The subject actions the video section shares with the guide answer the
// video alias and the video subjects here and hand every other request to
// the guide's handler.
ActionHandler videoSubjectsFirst(ActionHandler guide);

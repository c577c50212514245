#include "script/luaCbkModel.h"

#include "foundation/Dispatch.h"

#include <memory>

void luaCbkModel::doCallBack(const KXResponse &answer)
{
    // The call leaves the pending table before its turn comes.
    std::shared_ptr<luaCbkModel> self = shared_from_this();
    fnd::Dispatch::main([self, answer] {
        if (auto *ex = dynamic_cast<luaMainEx *>(self.get()))
            ex->befortDoCallBack(answer);
        if (self->cbkFn)
            self->cbkFn(answer);
    });
}

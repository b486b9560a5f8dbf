#include "ui/framework/context.h"

void Context::clearOperator()
{
    strUserNo.clear();
    strUserCode.clear();
    strUserName.clear();
}

Context& ctx()
{
    static Context context;
    return context;
}

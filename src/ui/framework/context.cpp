/*
 * One Context for the whole program, built on the first call to ctx() and kept until exit.
 */
#include "ui/framework/context.h"

Context& ctx()
{
    static Context context;
    return context;
}

#pragma once

#include "base/refusal.h"

#include <utility>

// The code a call refused with; Refused::None when it did not refuse. Any other
// exception passes on.
template <typename Call> Refused::Code refusalOf(Call&& call)
{
    try {
        std::forward<Call>(call)();
    } catch (const Refusal& refusal) {
        return refusal.code();
    }
    return Refused::None;
}

// A refusal with the values its text names, e.g. {Refused::GoodsGone, {"NOSUCH"}}.
using RefusalSeen = std::pair<Refused::Code, QStringList>;

// The refusal a call gave, with its values; {Refused::None, {}} when it did not refuse.
template <typename Call> RefusalSeen refusalWith(Call&& call)
{
    try {
        std::forward<Call>(call)();
    } catch (const Refusal& refusal) {
        return {refusal.code(), refusal.args()};
    }
    return {Refused::None, {}};
}

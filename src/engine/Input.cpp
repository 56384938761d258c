/*
 * Keeps the touch list behind one PerWorld holder: SetTouches overwrites that list in place, and
 * Touches hands out a view of the same storage without copying.
 */
#include "engine/Input.h"

#include <vector>

#include "engine/PerWorld.h"

namespace wr {

namespace {

PerWorld<std::vector<Touch>>& touches() {
    static PerWorld<std::vector<Touch>> current;
    return current;
}

} // namespace

std::span<const Touch> Input::Touches() {
    const std::vector<Touch>& list = touches().Get();
    return {list.data(), list.size()};
}

void Input::SetTouches(std::span<const Touch> reported) {
    std::vector<Touch>& list = touches().Get();
    list.assign(reported.begin(), reported.end());
}

} // namespace wr

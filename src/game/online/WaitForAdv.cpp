#include "game/online/WaitForAdv.h"

namespace wr {

void WaitForAdv::Show(std::function<void()> /*onFailed*/) {
    ShowCalls = ShowCalls + 1;
}

} // namespace wr

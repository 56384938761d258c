#include "web/WebFrontEnd.h"

namespace wr::web {

int RunPage() {
    return 0;
}

} // namespace wr::web

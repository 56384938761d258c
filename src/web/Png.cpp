// The page has no files to write screenshots to (and no zlib): the browser takes its own.
#include "desktop/Png.h"

namespace wr::desktop {

bool WritePng(const std::string&, int, int, const std::vector<uint8_t>&, std::string& error) {
    error = "the web build writes no PNG files";
    return false;
}

} // namespace wr::desktop

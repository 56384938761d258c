#pragma once

#include <string>

#include "app/Online.h"

namespace wr::web {

// True in a page, false under node.
bool InBrowser();

// Connects the game backend to the /v1/ API of the page's own origin over fetch. Answers arrive on the
// main queue between frames; no call blocks a frame.
bool ConnectOrigin(const OnlineOptions& options, std::string& error);

} // namespace wr::web

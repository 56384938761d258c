#pragma once

namespace wr::web {

// The game in the page: boots the world and hands the frames to the browser's animation loop. Returns at
// once; the program keeps running in the page's callbacks.
int RunPage();

} // namespace wr::web

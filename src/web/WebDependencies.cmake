# The libraries of the web build, as the targets the native build finds on the system: Bullet and SQLite
# built with emscripten from Debian's source packages (scripts/web-deps), the header-only libraries through
# links to the system's headers, and empty targets for what only the desktop program and the server link.
set(WALLRIDE_WEB_DEPS "${CMAKE_CURRENT_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH
    "The web build's libraries (scripts/web-deps)")
if(NOT EXISTS "${WALLRIDE_WEB_DEPS}/stamp")
  message(FATAL_ERROR "The web build's libraries are not built: run scripts/web-deps (or scripts/web)")
endif()

# Sources the web build leaves out: the embedded and HTTP backend clients and the server's network,
# TLS and Postgres parts (the browser signs in over fetch, src/web), and OpenSSL's cryptography (src/web has
# its own for the few helpers the game uses).
# The packed resources sit at /resources in the module's file system.
set(WALLRIDE_RESOURCE_DIR "/resources")

set(WALLRIDE_NATIVE_ONLY
    "/src/desktop/(Main|Png)\\.cpp$|/src/app/Online\\.cpp$|/src/server/(BackendService|Crypto|ClientAddress|HttpApi|HttpBackendApi|HttpServer|HttpRequestReader|PostgresStore|SqliteStore|StaticFiles)\\.cpp$")

add_library(wr_web_headers INTERFACE)
target_include_directories(wr_web_headers SYSTEM INTERFACE "${WALLRIDE_WEB_DEPS}/include")

add_library(glm::glm INTERFACE IMPORTED)
target_link_libraries(glm::glm INTERFACE wr_web_headers)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_link_libraries(nlohmann_json::nlohmann_json INTERFACE wr_web_headers)
add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_link_libraries(CLI11::CLI11 INTERFACE wr_web_headers)
set(CLI11_FOUND TRUE)
set(CLI11_DIR "${WALLRIDE_WEB_DEPS}")

add_library(PkgConfig::BULLET INTERFACE IMPORTED)
target_include_directories(PkgConfig::BULLET SYSTEM INTERFACE "${WALLRIDE_WEB_DEPS}/include/bullet")
target_link_libraries(PkgConfig::BULLET INTERFACE "${WALLRIDE_WEB_DEPS}/lib/libBulletDynamics.a"
                                                  "${WALLRIDE_WEB_DEPS}/lib/libBulletCollision.a"
                                                  "${WALLRIDE_WEB_DEPS}/lib/libLinearMath.a")
add_library(PkgConfig::SQLITE3 INTERFACE IMPORTED)
target_link_libraries(PkgConfig::SQLITE3 INTERFACE wr_web_headers "${WALLRIDE_WEB_DEPS}/lib/libsqlite3.a")

# The front end's window, input and text (SDL2, SDL2_ttf over FreeType), GL (WebGL 2) and sound
# (emscripten's OpenAL, a Web Audio context).
add_library(PkgConfig::DESKTOP INTERFACE IMPORTED)
target_include_directories(PkgConfig::DESKTOP SYSTEM INTERFACE "${WALLRIDE_WEB_DEPS}/include/SDL2")
target_link_libraries(PkgConfig::DESKTOP INTERFACE wr_web_headers "${WALLRIDE_WEB_DEPS}/lib/libSDL2_ttf.a"
                                                   "${WALLRIDE_WEB_DEPS}/lib/libfreetype.a"
                                                   "${WALLRIDE_WEB_DEPS}/lib/libSDL2.a" -lopenal -lGL)

# Single threaded: the browser build has no threads (answers of the backend arrive through fetch callbacks).
add_library(Threads::Threads INTERFACE IMPORTED)
foreach(target PkgConfig::LIBPQ PkgConfig::HTTPLIB OpenSSL::SSL OpenSSL::Crypto)
  add_library(${target} INTERFACE IMPORTED)
endforeach()

# Exceptions are part of the game's error handling; libc++ has no std::ranges views yet (the code uses
# algorithms only).
# Routines hand over to each other by symmetric transfer, which wasm does with tail calls; those are the
# only tail calls made (-fno-optimize-sibling-calls): clang 14 turns other calls with arguments passed in
# memory (a span, a struct by value) into tail calls that free the arguments' memory before the callee
# reads them.
add_compile_options(-fexceptions -mtail-call -fno-optimize-sibling-calls -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)

# Installing and packaging: `cmake --install` puts the programs under the prefix and the resources in
# <prefix>/share/wallride, where an installed program finds them (Resources::FindRoot). CPack makes two
# Debian packages of it (scripts/package): "wallride", the game (component game), and "wallride-backend",
# the server with its systemd unit (component backend).
include(GNUInstallDirs)

set(WALLRIDE_PACKAGING_DIR "${CMAKE_CURRENT_LIST_DIR}")
# The game built for the browser (the web build's output folder); installed with the server, which serves
# it, when the folder is given and holds the build.
set(WALLRIDE_WEB_DIR "" CACHE PATH "Folder of the web build to install as share/wallride/web (empty: none)")
# The packages' version: the project's, or what scripts/package gives (the commit's place in the history).
set(WALLRIDE_PACKAGE_VERSION "${PROJECT_VERSION}" CACHE STRING "Version of the Debian packages")
set(WALLRIDE_PACKAGE_MAINTAINER "The Wallride developers <maintainers@users.noreply.c-seed-9a7049bb.example>")

# The game and its tools. Debian keeps games in /usr/games (the package preset sets games); they find
# <prefix>/share/wallride from either folder.
set(WALLRIDE_GAME_BINDIR "${CMAKE_INSTALL_BINDIR}" CACHE STRING "Folder below the prefix for the game's programs")
set(game_programs wallride-layouts wallride-make-sounds)
if(TARGET wallride)
  list(PREPEND game_programs wallride)
endif()
install(TARGETS ${game_programs} RUNTIME DESTINATION "${WALLRIDE_GAME_BINDIR}" COMPONENT game)
install(DIRECTORY "${PROJECT_SOURCE_DIR}/resources/" DESTINATION "${CMAKE_INSTALL_DATADIR}/wallride"
        COMPONENT game)
install(FILES "${WALLRIDE_PACKAGING_DIR}/wallride.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications"
        COMPONENT game)
foreach(size 16 24 32 48 64 128 256)
  install(FILES "${WALLRIDE_PACKAGING_DIR}/icons/wallride-${size}.png"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps" RENAME wallride.png
          COMPONENT game)
endforeach()
install(FILES "${WALLRIDE_PACKAGING_DIR}/icons/wallride.svg"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps" COMPONENT game)

# The server, its load run, its unit and its settings.
if(TARGET wallride-backend)
  install(TARGETS wallride-backend RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT backend)
endif()
if(TARGET wallride_backend_load)
  install(TARGETS wallride_backend_load RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT backend)
endif()
# For the /usr prefix (the packages), the unit goes to /lib/systemd/system (Debian 12's place for a
# package's units) and the settings to /etc; under another prefix both stay below it.
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(WALLRIDE_UNIT_DIR "/lib/systemd/system")
  set(WALLRIDE_SETTINGS_DIR "/etc/wallride-backend")
else()
  set(WALLRIDE_UNIT_DIR "lib/systemd/system")
  set(WALLRIDE_SETTINGS_DIR "${CMAKE_INSTALL_SYSCONFDIR}/wallride-backend")
endif()
install(FILES "${WALLRIDE_PACKAGING_DIR}/wallride-backend.service" DESTINATION "${WALLRIDE_UNIT_DIR}"
        COMPONENT backend)
install(FILES "${WALLRIDE_PACKAGING_DIR}/wallride-backend.conf"
        DESTINATION "${WALLRIDE_SETTINGS_DIR}" COMPONENT backend)
install(FILES "${PROJECT_SOURCE_DIR}/docs/backend.md" DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/wallride-backend"
        COMPONENT backend)
if(WALLRIDE_WEB_DIR)
  if(NOT EXISTS "${WALLRIDE_WEB_DIR}")
    message(FATAL_ERROR "WALLRIDE_WEB_DIR names ${WALLRIDE_WEB_DIR}, which does not exist (build the web first)")
  endif()
  install(DIRECTORY "${WALLRIDE_WEB_DIR}/" DESTINATION "${CMAKE_INSTALL_DATADIR}/wallride/web" COMPONENT backend)
endif()

# A manual page for each program, made from its --help (the package preset builds wallride_manuals;
# another build installs the pages it has made).
set(manuals)
function(wallride_manual target section component summary see_also)
  if(NOT TARGET ${target})
    return()
  endif()
  set(page "${CMAKE_BINARY_DIR}/man/${target}.${section}.gz")
  add_custom_command(
    OUTPUT "${page}"
    COMMAND "${CMAKE_COMMAND}" "-DPROGRAM=$<TARGET_FILE:${target}>" "-DNAME=${target}" "-DSECTION=${section}"
            "-DSUMMARY=${summary}" "-DVERSION=${WALLRIDE_PACKAGE_VERSION}" "-DSEE_ALSO=${see_also}"
            "-DOUTPUT=${page}" -P "${WALLRIDE_PACKAGING_DIR}/ManPage.cmake"
    DEPENDS ${target} "${WALLRIDE_PACKAGING_DIR}/ManPage.cmake"
    COMMENT "Manual page of ${target}"
    VERBATIM)
  install(FILES "${page}" DESTINATION "${CMAKE_INSTALL_MANDIR}/man${section}" COMPONENT ${component} OPTIONAL)
  set(manuals ${manuals} "${page}" PARENT_SCOPE)
endfunction()
set(game_docs "/usr/share/doc/wallride/copyright")
set(backend_docs "/etc/wallride-backend/wallride-backend.conf (the service's settings), /usr/share/doc/wallride-backend/backend.md")
wallride_manual(wallride 6 game "race along the inside wall of an endless tube" "${game_docs}")
wallride_manual(wallride-layouts 6 game "check that every layout of the tube has a steering plan" "${game_docs}")
wallride_manual(wallride-make-sounds 6 game "synthesize the game's sounds" "${game_docs}")
wallride_manual(wallride-backend 8 backend "the game's backend service over HTTP and JSON" "${backend_docs}")
wallride_manual(wallride_backend_load 1 backend "a load run against wallride-backend" "${backend_docs}")
add_custom_target(wallride_manuals DEPENDS ${manuals})

# Each package's documents: the copyright file and a Debian changelog naming this build.
string(TIMESTAMP WALLRIDE_PACKAGE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC) # SOURCE_DATE_EPOCH when set
set(changelog_dir "${CMAKE_BINARY_DIR}/packaging")
foreach(component_package IN ITEMS "game;wallride" "backend;wallride-backend")
  list(GET component_package 0 component)
  list(GET component_package 1 package)
  file(WRITE "${changelog_dir}/${package}/changelog.Debian"
       "${package} (${WALLRIDE_PACKAGE_VERSION}-1) unstable; urgency=medium\n\n"
       "  * Wallride ${WALLRIDE_PACKAGE_VERSION}: see README.md for what it holds.\n\n"
       " -- ${WALLRIDE_PACKAGE_MAINTAINER}  ${WALLRIDE_PACKAGE_DATE}\n")
  execute_process(COMMAND gzip -9nf "${changelog_dir}/${package}/changelog.Debian" COMMAND_ERROR_IS_FATAL ANY)
  install(FILES "${WALLRIDE_PACKAGING_DIR}/copyright" "${changelog_dir}/${package}/changelog.Debian.gz"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/${package}" COMPONENT ${component})
endforeach()

# The Debian packages.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME wallride)
set(CPACK_PACKAGE_VENDOR "The Wallride developers")
set(CPACK_PACKAGE_VERSION "${WALLRIDE_PACKAGE_VERSION}")
set(CPACK_PACKAGE_CONTACT "${WALLRIDE_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}/packages")
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL game backend)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_GAME_PACKAGE_NAME wallride)
set(CPACK_DEBIAN_GAME_PACKAGE_SECTION games)
# Besides the libraries it links: what it loads at run time, the font it draws its text with, the GL and
# EGL libraries that SDL and libepoxy open, and the Mesa drivers behind them.
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS "fonts-dejavu-core, libgl1, libegl1, libgl1-mesa-dri, libegl-mesa0")
set(CPACK_COMPONENT_GAME_DESCRIPTION [=[
racing game along the inside wall of an endless tube
Wallride is a racing game: your car drives along the inside wall of an endless
tube. Steer around the tube to dodge barriers, saws and blinking gates, collect
coins and power-ups, and go as far as you can while the speed keeps rising.
Between runs you buy cars, upgrades, boosters and chests and work through
mission packs. The profile is kept in the player's own data folder
(~/.local/share/wallride); an online backend keeps a cloud copy.]=])

set(CPACK_DEBIAN_BACKEND_PACKAGE_NAME wallride-backend)
set(CPACK_DEBIAN_BACKEND_PACKAGE_SECTION net)
set(CPACK_DEBIAN_BACKEND_PACKAGE_DEPENDS "adduser")
set(CPACK_DEBIAN_BACKEND_PACKAGE_SUGGESTS "postgresql, haproxy")
set(CPACK_COMPONENT_BACKEND_DESCRIPTION [=[
backend service of the Wallride racing game
The server the Wallride game signs in to over HTTPS and JSON: it keeps a
cloud copy of each player's profile, the score leaderboard and the gameplay
events, in SQLite or PostgreSQL. The package runs it as a systemd service of
its own system user, with its settings in /etc/wallride-backend and its
database in /var/lib/wallride-backend; it logs to the journal.]=])
configure_file("${WALLRIDE_PACKAGING_DIR}/backend/conffiles" "${changelog_dir}/backend-control/conffiles" COPYONLY)
foreach(script postinst prerm postrm)
  configure_file("${WALLRIDE_PACKAGING_DIR}/backend/${script}" "${changelog_dir}/backend-control/${script}" COPYONLY)
endforeach()
set(CPACK_DEBIAN_BACKEND_PACKAGE_CONTROL_EXTRA
    "${changelog_dir}/backend-control/conffiles" "${changelog_dir}/backend-control/postinst"
    "${changelog_dir}/backend-control/prerm" "${changelog_dir}/backend-control/postrm")
include(CPack)

# Fails when game or app code reaches a service or a screen any other way than through its static
# per-world `Instance` handle: no search of the world by type and no static `Instance()` function.
# Run with -DSOURCE_DIR=<repository root>.
file(GLOB_RECURSE sources "${SOURCE_DIR}/src/game/*.h" "${SOURCE_DIR}/src/game/*.cpp" "${SOURCE_DIR}/src/app/*.h"
     "${SOURCE_DIR}/src/app/*.cpp")
set(found "")
foreach(source IN LISTS sources)
  file(STRINGS "${source}" lines REGEX "FindObjectOfType<|Instance\\(\\)")
  foreach(line IN LISTS lines)
    file(RELATIVE_PATH name "${SOURCE_DIR}" "${source}")
    string(STRIP "${line}" line)
    string(APPEND found "  ${name}: ${line}\n")
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "Reach services and screens through their `Instance` handle:\n${found}")
endif()

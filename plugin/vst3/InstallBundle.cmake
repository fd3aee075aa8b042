# cmake -DBUNDLE=<path of Solvanta.vst3> -P InstallBundle.cmake
# Replaces ~/.vst3/Solvanta.vst3 with the bundle, so no file of an older build stays behind.
if(NOT BUNDLE OR NOT EXISTS "${BUNDLE}/Contents/x86_64-linux/Solvanta.so")
  message(FATAL_ERROR "No built bundle at '${BUNDLE}'")
endif()
if(NOT DEFINED ENV{HOME} OR "$ENV{HOME}" STREQUAL "")
  message(FATAL_ERROR "HOME is not set: nowhere to install")
endif()
set(target "$ENV{HOME}/.vst3/Solvanta.vst3")
file(REMOVE_RECURSE "${target}")
file(MAKE_DIRECTORY "$ENV{HOME}/.vst3")
file(COPY "${BUNDLE}/" DESTINATION "${target}")
message(STATUS "Installed ${target}")

# The browser build (emscripten), configured by scripts/build-web.sh. The libraries come from
# STRIKELINE_WEB_DEPS, built there from Debian's sources.
set(STRIKELINE_WEB_DEPS "" CACHE PATH "The web dependencies' folder made by scripts/build-web.sh")
if(NOT STRIKELINE_WEB_DEPS)
    message(FATAL_ERROR "Configure the browser build through scripts/build-web.sh")
endif()
set(ENV{PKG_CONFIG_LIBDIR} "${STRIKELINE_WEB_DEPS}/prefix/lib/pkgconfig:${STRIKELINE_WEB_DEPS}/prefix/share/pkgconfig")

# What the browser's C++ and C libraries lack, given the same contract (cmake/web/compat).
include_directories(BEFORE SYSTEM "${CMAKE_SOURCE_DIR}/cmake/web/compat")
# Its compiler takes the coroutine names there with a warning that they move in its next release.
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_compile_options("SHELL:-include ${CMAKE_SOURCE_DIR}/cmake/web/compat/WebCompat.hpp")
# The game catches exceptions; the frozen libc++ cache has only the JavaScript flavour.
add_compile_options(-fexceptions)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1)

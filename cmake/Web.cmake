# The browser build (configured with emcmake): every target compiles with
# WebAssembly exceptions (without them a C++ throw aborts the page), no
# threads (see engine/platform/Background.h), no emscripten ports (they
# download; every library comes from the prefix scripts/build-web-deps.sh
# makes). The program and its page are web/'s.
set(GAPSTRIDE_BENCH OFF CACHE BOOL "" FORCE)
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
# Static libraries from the prefix name their own static dependencies in
# their .pc files; emscripten has no shared libraries to prefer.
set(PKG_CONFIG_USE_CMAKE_PREFIX_PATH ON)

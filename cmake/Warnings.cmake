# Compiler flags shared by every target of the project.
add_library(gapstride_flags INTERFACE)
target_compile_options(gapstride_flags INTERFACE
  -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual
  -Wconversion -Wno-sign-conversion)
if(GAPSTRIDE_WERROR)
  target_compile_options(gapstride_flags INTERFACE -Werror)
endif()
target_include_directories(gapstride_flags INTERFACE ${PROJECT_SOURCE_DIR})

if(GAPSTRIDE_SANITIZE)
  add_compile_options(-fsanitize=${GAPSTRIDE_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${GAPSTRIDE_SANITIZE})
endif()

# A fuzz build instruments every layer, not only the fuzz targets: coverage so
# the fuzzer can find its way into the parsers, and the sanitizers so a fault
# inside them is caught where it happens. (clang 14 cannot build coroutines
# with coverage and the function-type check together, so that one check is off.)
if(GAPSTRIDE_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

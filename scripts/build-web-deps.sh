#!/usr/bin/env bash
# Builds every library the browser build links, as static WebAssembly
# libraries, from Debian's source packages (apt-get source, nothing else is
# downloaded), and installs them into DIR/prefix (DIR: build-web/deps).
#
#   scripts/build-web-deps.sh [DIR]        JOBS=N sets the parallel jobs
#
# Consumers configure with:
#   EM_PKG_CONFIG_PATH=DIR/prefix/lib/pkgconfig emcmake cmake ...
#     -DCMAKE_FIND_ROOT_PATH=DIR/prefix -DCMAKE_PREFIX_PATH=DIR/prefix
#     -DCMAKE_CROSSCOMPILING_EMULATOR="/usr/bin/node;--no-experimental-fetch"
# Every library has a .pc file whose Libs: names all of its static
# dependencies, since pkg-config's IMPORTED_TARGET ignores Libs.private.
#
# Cache: each library is rebuilt only when its key changes: its source
# package's version, the compile flags below, emcc's version, its recipe in
# this file (with the helpers it calls) and the keys of the libraries it is
# built on. A key is stamped only after the library is installed, so an
# interrupted build is redone; DIR/stamps/all is written last of all. Up to
# two libraries build at once (WEB_DEPS_SLOTS), each when its own are in.
# One run per DIR at a time; the logs are in DIR/logs.
#
# Where the build system's own configure would spend minutes on checks
# whose answers the source already ships for this platform (SDL2's
# SDL_config_emscripten.h, libpng's pnglibconf.h.prebuilt, SQLite's
# single-file amalgamation) or needs few and plain ones (zlib, FreeType, ogg,
# vorbis, the SDL2_* libraries), the sources are compiled directly through a
# generated Ninja file. libzip, pugixml and nlohmann-json use their CMake
# builds.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
dir=$(realpath -m "${1:-$root/build-web/deps}")
prefix=$dir/prefix
jobs=${JOBS:-$(nproc)}

# The compile flags of every library, part of every cache key. No -pthread:
# the page must also run where SharedArrayBuffer is missing (a phone on plain
# http), and threaded and unthreaded objects cannot be linked together. C++
# takes -fwasm-exceptions, as the game does, or a throw aborts.
web_cflags=${GAPSTRIDE_WEB_CFLAGS:--O2}
web_cxxflags="$web_cflags -fwasm-exceptions"

# Debian's source package for each library. A library starts as soon as those
# it is built on are installed; among those ready, the earlier in this list
# (the longer builds) first.
libs=(zlib libzip sqlite sdl2 ogg freetype libpng vorbis pugixml sdl2_ttf sdl2_image sdl2_mixer nlohmann_json)
declare -A source_of=(
  [zlib]=zlib [libpng]=libpng1.6 [freetype]=freetype [sdl2]=libsdl2
  [sdl2_ttf]=libsdl2-ttf [sdl2_image]=libsdl2-image [ogg]=libogg
  [vorbis]=libvorbis [sdl2_mixer]=libsdl2-mixer [sqlite]=sqlite3
  [libzip]=libzip [pugixml]=pugixml [nlohmann_json]=nlohmann-json3
)
declare -A deps_of=(
  [libpng]="zlib" [freetype]="zlib" [sdl2_ttf]="sdl2 freetype"
  [sdl2_image]="sdl2 libpng" [vorbis]="ogg" [sdl2_mixer]="sdl2 vorbis"
  [libzip]="zlib"
)

say() { echo "web-deps: $*"; }
die() { echo "web-deps: $*" >&2; exit 1; }

for tool in emcc emcmake emar apt-get dpkg-source cmake ninja tclsh node; do
  command -v "$tool" >/dev/null || die "$tool is missing: run scripts/install-web-deps.sh"
done
[ -d "$root/web/node_modules/acorn" ] || die "web/node_modules/acorn is missing: run scripts/install-web-deps.sh"

# emcc's JS optimizer loads acorn; the sanity check it runs on every call
# only repeats what install-web-deps.sh set up.
export NODE_PATH=$root/web/node_modules${NODE_PATH:+:$NODE_PATH}
export EMCC_SKIP_SANITY_CHECK=1
export EM_PKG_CONFIG_PATH=$prefix/lib/pkgconfig
emulator="/usr/bin/node;--no-experimental-fetch"
emcc_version=$(emcc --version | sed -n 1p)

mkdir -p "$dir"/{downloads,src,build,stamps,logs} "$prefix"/{include,lib/pkgconfig}

# One build at a time in DIR: a second `make web` waits for the first.
exec 9>"$dir/.lock"
if ! flock -n 9; then
  say "waiting for the other build in $dir"
  flock 9
fi

# --- sources ----------------------------------------------------------------

# The .dsc apt would fetch now for each source package (one call for all).
declare -A candidate_dsc=()
resolve_candidates() {
  local pkgs=() l uri name
  for l in "${libs[@]}"; do pkgs+=("${source_of[$l]}"); done
  while read -r uri name _; do
    [[ $name == *.dsc ]] || continue
    candidate_dsc[${name%%_*}]=$name
  done < <(apt-get source --print-uris -qq "${pkgs[@]}" 2>/dev/null ||
           die "apt-get source --print-uris failed: run scripts/install-web-deps.sh (it adds the deb-src entries)")
  for l in "${libs[@]}"; do
    [ -n "${candidate_dsc[${source_of[$l]}]:-}" ] || die "apt knows no source package ${source_of[$l]}"
  done
}

# Downloads one source package into DIR/downloads and records which .dsc was
# taken. The newest version is tried first; where a mirror lacks its files
# (a security update whose files are not there yet), the next older version
# apt knows is taken instead, and that is said. While an older version stands
# in, every run tries the newest again, so a fix is picked up once it is there.
declare -A chosen_dsc=()
fetch_source() {
  local pkg=$1 cand=${candidate_dsc[$1]} record="$dir/downloads/$1.chosen" staging v
  local versions=("") tried=() standing_in=""
  if [ -f "$record" ] && [ "$(sed -n 1p "$record")" = "$cand" ] &&
     [ -f "$dir/downloads/$(sed -n 2p "$record")" ]; then
    chosen_dsc[$pkg]=$(sed -n 2p "$record")
    [ "${chosen_dsc[$pkg]}" != "$cand" ] || return 0
    standing_in=${chosen_dsc[$pkg]}
  else
    while read -r v; do
      [ "${pkg}_${v#*:}.dsc" = "$cand" ] || versions+=("$v")
    done < <(apt-cache showsrc "$pkg" | sed -n 's/^Version: //p' | sort -u -r -V)
  fi
  # apt's download user must be able to write where it downloads.
  staging=$(mktemp -d "$dir/downloads/.fetch.XXXXXX")
  chmod 0777 "$staging"
  for v in "${versions[@]}"; do
    if (cd "$staging" && apt-get source -d -qq "$pkg${v:+=$v}" >"$dir/logs/fetch-$pkg.log" 2>&1); then
      local dsc
      dsc=$(cd "$staging" && ls -- *.dsc)
      mv -f "$staging"/* "$dir/downloads/"
      rm -rf "$staging"
      [ -z "$v" ] || say "$pkg: $cand could not be downloaded; using $dsc"
      [ -z "$standing_in" ] || say "$pkg: $cand can be downloaded now, in place of $standing_in"
      printf '%s\n%s\n' "$cand" "$dsc" > "$record"
      chosen_dsc[$pkg]=$dsc
      return
    fi
    tried+=("${v:-newest}")
  done
  rm -rf "$staging"
  if [ -n "$standing_in" ]; then
    say "$pkg: $cand still could not be downloaded; using $standing_in"
    return 0
  fi
  die "$pkg: no version could be downloaded (tried ${tried[*]}); see $dir/logs/fetch-$pkg.log"
}

# A fresh, patched copy of a library's source; prints its path. dpkg-source
# checks every file against the .dsc's checksums: a damaged download is
# removed, so that the next run fetches it again.
unpack() {
  local pkg=${source_of[$1]} dsc=${chosen_dsc[${source_of[$1]}]} out="$dir/src/$1" f
  rm -rf "$out"
  if ! dpkg-source -x "$dir/downloads/$dsc" "$out" >>"$dir/logs/$1.log" 2>&1; then
    for f in $(awk '/^Files:/ { on = 1; next } /^[^ ]/ { on = 0 } on { print $3 }' "$dir/downloads/$dsc"); do
      rm -f "$dir/downloads/$f"
    done
    rm -f "$dir/downloads/$dsc" "$dir/downloads/$pkg.chosen"
    die "$1: $dsc would not unpack (removed it; the next run downloads it again); see $dir/logs/$1.log"
  fi
  echo "$out"
}

# --- build helpers ----------------------------------------------------------

# Emscripten's CMake toolchain file runs `emcc -v` twice and `em-config CACHE`
# once each time CMake reads it, and every configure check reads it again:
# about half of each check's time. A wrapper toolchain file sets the two
# versions it would ask for (the file skips asking when they are set), and an
# em-config ahead on PATH answers CACHE from memory; the checks' answers stay
# the same.
setup_toolchain() {
  local tools="$dir/tools" v clang_version real
  v=$(emcc -v 2>&1 >/dev/null)
  clang_version=$(sed -n 's/.*clang version \([0-9.]*\).*/\1/p' <<<"$v" | sed -n 1p)
  em_version=$(sed -n 's/^emcc (.*) \([0-9.]*\).*/\1/p' <<<"$v" | sed -n 1p)
  real="$(dirname "$(readlink -f "$(command -v emcc)")")/cmake/Modules/Platform/Emscripten.cmake"
  [ -n "$clang_version" ] && [ -n "$em_version" ] && [ -f "$real" ] ||
    die "cannot read emcc's versions or find $real"
  mkdir -p "$tools"
  cat > "$tools/toolchain.cmake" <<EOF
set(CMAKE_C_COMPILER_VERSION "$clang_version")
set(CMAKE_CXX_COMPILER_VERSION "$clang_version")
set(EMSCRIPTEN_VERSION "$em_version")
include("$real")
EOF
  cat > "$tools/em-config" <<EOF
#!/bin/sh
if [ "\$#" -eq 1 ] && [ "\$1" = CACHE ]; then echo '$(em-config CACHE)'; else exec '$(command -v em-config)' "\$@"; fi
EOF
  chmod +x "$tools/em-config"
  export PATH="$tools:$PATH"

  echo 'int x;' > "$tools/probe.c"
  em_clang=$(emcc -v -c "$tools/probe.c" -o "$tools/probe.o" 2>&1 | sed -n 's/^ *"\([^"]*clang[^"]*\)" .*/\1/p' | sed -n 1p)
  em_cflags=$(emcc --cflags $web_cflags)
  [ -x "$em_clang" ] && [ -n "$em_cflags" ] || die "cannot find the clang emcc runs"
}

# emcmake cmake for one library, static, into the prefix. Checks compile
# without our flags (Release adds them), so they link without the optimizer.
cmake_build() {
  local name=$1 src=$2
  shift 2
  local build="$build_root/cmake"
  emcmake cmake -S "$src" -B "$build" -G Ninja -Wno-dev \
    -DCMAKE_TOOLCHAIN_FILE="$dir/tools/toolchain.cmake" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS_RELEASE="$web_cflags -DNDEBUG" \
    -DCMAKE_CXX_FLAGS_RELEASE="$web_cxxflags -DNDEBUG" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$emulator" \
    -DBUILD_SHARED_LIBS=OFF "$@"
  cmake --build "$build" -j "$jobs"
  cmake --install "$build"
}

# Compiles SOURCES into DIR/prefix/lib/libNAME.a through a generated Ninja
# file. Usage: compile_lib NAME "CFLAGS" SOURCE...
# Compiling calls emcc's clang with the flags `emcc --cflags` reports, which
# is what emcc itself runs, without a Python start per file.
compile_lib() {
  local name=$1 flags=$2
  shift 2
  local build="$build_root/$name" src obj objs=()
  mkdir -p "$build"
  {
    echo "rule cc"
    echo "  command = $em_clang $em_cflags -I$prefix/include $flags -MD -MF \$out.d -c \$in -o \$out"
    echo "  depfile = \$out.d"
    echo "rule ar"
    echo "  command = rm -f \$out && emar rcs \$out \$in"
    for src in "$@"; do
      obj=${src#"$dir/src/"}
      obj=obj/${obj//\//_}.o
      objs+=("$obj")
      echo "build $obj: cc $src"
    done
    echo "build lib$name.a: ar ${objs[*]}"
  } > "$build/build.ninja"
  ninja -C "$build" -j "$jobs"
  install -m 0644 "$build/lib$name.a" "$prefix/lib/"
}

# Writes DIR/prefix/lib/pkgconfig/NAME.pc. Usage: write_pc NAME VERSION
# "REQUIRES" "LIBS" ["CFLAGS"]
write_pc() {
  cat > "$prefix/lib/pkgconfig/$1.pc" <<EOF
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: $1
Description: $1 built static for WebAssembly
Version: $2
Requires: $3
Libs: -L\${libdir} $4
Cflags: -I\${includedir} ${5:-}
EOF
}

# The upstream version of a source tree (Debian's version less its revision).
upstream_version() {
  local v=${chosen_dsc[${source_of[$1]}]#*_}
  v=${v%.dsc}
  v=${v%-*}
  echo "${v%+dfsg}" | sed 's/\.dfsg$//'
}

# --- recipes: build_NAME builds and installs one library --------------------

build_zlib() {
  local src
  src=$(unpack zlib)
  local srcs=()
  for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees uncompr zutil; do
    srcs+=("$src/$f.c")
  done
  compile_lib z "-DHAVE_UNISTD_H -DHAVE_STDARG_H -D_LARGEFILE64_SOURCE=1" "${srcs[@]}"
  install -m 0644 "$src/zlib.h" "$src/zconf.h" "$prefix/include/"
  write_pc zlib "$(upstream_version zlib)" "" "-lz"
}

build_libpng() {
  local src
  src=$(unpack libpng)
  cp "$src/scripts/pnglibconf.h.prebuilt" "$src/pnglibconf.h"
  local srcs=()
  for f in png pngerror pngget pngmem pngpread pngread pngrio pngrtran pngrutil pngset pngtrans pngwio pngwrite pngwtran pngwutil; do
    srcs+=("$src/$f.c")
  done
  compile_lib png16 "-I$src -DPNG_ARM_NEON_OPT=0" "${srcs[@]}"
  mkdir -p "$prefix/include/libpng16"
  install -m 0644 "$src/png.h" "$src/pngconf.h" "$src/pnglibconf.h" "$prefix/include/libpng16/"
  ln -sf libpng16/png.h "$prefix/include/png.h"
  ln -sf libpng16/pngconf.h "$prefix/include/pngconf.h"
  ln -sf libpng16/pnglibconf.h "$prefix/include/pnglibconf.h"
  ln -sf libpng16.a "$prefix/lib/libpng.a"
  write_pc libpng16 "$(upstream_version libpng)" "zlib" "-lpng16" "-I\${includedir}/libpng16"
  ln -sf libpng16.pc "$prefix/lib/pkgconfig/libpng.pc"
}

# FreeType's own module list and its two configured headers, written the way
# its CMake build writes them: ftconfig.h from the Unix template with
# unistd.h and fcntl.h, ftoption.h with the system zlib switched on; PNG,
# bzip2, HarfBuzz and Brotli stay off.
build_freetype() {
  local src conf srcs=() m
  src=$(unpack freetype)
  conf="$build_root/include/freetype/config"
  mkdir -p "$conf"
  sed -e 's/^#undef \+HAVE_UNISTD_H/#define HAVE_UNISTD_H 1/' \
      -e 's/^#undef \+HAVE_FCNTL_H/#define HAVE_FCNTL_H 1/' \
      "$src/builds/unix/ftconfig.h.in" > "$conf/ftconfig.h"
  sed -e 's|^/\* *\(#define \+FT_CONFIG_OPTION_SYSTEM_ZLIB\) *\*/|\1|' \
      "$src/include/freetype/config/ftoption.h" > "$conf/ftoption.h"
  grep -q '^#define FT_CONFIG_OPTION_SYSTEM_ZLIB' "$conf/ftoption.h"
  for m in autofit/autofit base/ftbase base/ftbbox base/ftbdf base/ftbitmap base/ftcid \
           base/ftfstype base/ftgasp base/ftglyph base/ftgxval base/ftinit base/ftmm \
           base/ftotval base/ftpatent base/ftpfr base/ftstroke base/ftsynth base/fttype1 \
           base/ftwinfnt base/ftdebug bdf/bdf bzip2/ftbzip2 cache/ftcache cff/cff \
           cid/type1cid gzip/ftgzip lzw/ftlzw pcf/pcf pfr/pfr psaux/psaux \
           pshinter/pshinter psnames/psnames raster/raster sdf/sdf sfnt/sfnt \
           smooth/smooth svg/svg truetype/truetype type1/type1 type42/type42 \
           winfonts/winfnt; do
    srcs+=("$src/src/$m.c")
  done
  srcs+=("$src/builds/unix/ftsystem.c")
  compile_lib freetype "-I$build_root/include -I$src/include -DFT2_BUILD_LIBRARY" "${srcs[@]}"
  mkdir -p "$prefix/include/freetype2"
  cp -R "$src/include/ft2build.h" "$src/include/freetype" "$prefix/include/freetype2/"
  rm -rf "$prefix/include/freetype2/freetype/internal"
  install -m 0644 "$conf/ftconfig.h" "$conf/ftoption.h" "$prefix/include/freetype2/freetype/config/"
  write_pc freetype2 "$(upstream_version freetype)" "zlib" "-lfreetype" "-I\${includedir}/freetype2"
}

build_sdl2() {
  local src
  src=$(unpack sdl2)
  local srcs=() d
  for d in . atomic audio audio/disk audio/dummy audio/emscripten cpuinfo dynapi \
           events file filesystem/emscripten haptic haptic/dummy hidapi joystick \
           joystick/emscripten libm loadso/dlopen locale locale/emscripten misc \
           misc/emscripten power power/emscripten render render/opengles2 \
           render/software sensor sensor/dummy stdlib thread thread/generic timer \
           timer/unix video video/emscripten video/yuv2rgb; do
    srcs+=("$src/src/$d"/*.c)
  done
  # The include folder's SDL_config.h picks SDL_config_emscripten.h.
  compile_lib SDL2 "-I$src/include -Wno-warn-absolute-paths" "${srcs[@]}"
  mkdir -p "$prefix/include/SDL2"
  install -m 0644 "$src"/include/*.h "$prefix/include/SDL2/"
  write_pc sdl2 "$(upstream_version sdl2)" "" "-lSDL2" "-I\${includedir}/SDL2"
}

build_sdl2_ttf() {
  local src
  src=$(unpack sdl2_ttf)
  compile_lib SDL2_ttf "-I$prefix/include/SDL2 -I$prefix/include/freetype2" "$src/SDL_ttf.c"
  install -m 0644 "$src/SDL_ttf.h" "$prefix/include/SDL2/"
  write_pc SDL2_ttf "$(upstream_version sdl2_ttf)" "sdl2 freetype2" "-lSDL2_ttf"
}

build_sdl2_image() {
  local src
  src=$(unpack sdl2_image)
  local srcs=() f
  # Every format but PNG compiles to a "not supported" stub.
  for f in "$src"/IMG*.c; do
    case ${f##*/} in IMG_WIC.c|IMG_ImageIO.m) ;; *) srcs+=("$f") ;; esac
  done
  compile_lib SDL2_image "-I$prefix/include/SDL2 -I$prefix/include/libpng16 -DLOAD_PNG -DSAVE_PNG" "${srcs[@]}"
  install -m 0644 "$src/SDL_image.h" "$prefix/include/SDL2/"
  write_pc SDL2_image "$(upstream_version sdl2_image)" "sdl2 libpng16" "-lSDL2_image"
}

# Two files; the one header configure would write only names the fixed-width
# types, which every emscripten libc has.
build_ogg() {
  local src
  src=$(unpack ogg)
  sed -e 's/@INCLUDE_INTTYPES_H@/1/; s/@INCLUDE_STDINT_H@/1/; s/@INCLUDE_SYS_TYPES_H@/1/' \
      -e 's/@SIZE16@/int16_t/; s/@USIZE16@/uint16_t/; s/@SIZE32@/int32_t/' \
      -e 's/@USIZE32@/uint32_t/; s/@SIZE64@/int64_t/; s/@USIZE64@/uint64_t/' \
      "$src/include/ogg/config_types.h.in" > "$src/include/ogg/config_types.h"
  compile_lib ogg "-I$src/include" "$src/src/bitwise.c" "$src/src/framing.c"
  mkdir -p "$prefix/include/ogg"
  install -m 0644 "$src/include/ogg/ogg.h" "$src/include/ogg/os_types.h" \
    "$src/include/ogg/config_types.h" "$prefix/include/ogg/"
  write_pc ogg "$(upstream_version ogg)" "" "-logg"
}

# The libraries' sources need no configured header.
build_vorbis() {
  local src srcs=() f v
  src=$(unpack vorbis)
  for f in mdct smallft block envelope window lsp lpc analysis synthesis psy info \
           floor1 floor0 res0 mapping0 registry codebook sharedbook lookup bitrate; do
    srcs+=("$src/lib/$f.c")
  done
  compile_lib vorbis "-I$src/include -I$src/lib" "${srcs[@]}"
  compile_lib vorbisfile "-I$src/include" "$src/lib/vorbisfile.c"
  compile_lib vorbisenc "-I$src/include -I$src/lib" "$src/lib/vorbisenc.c"
  mkdir -p "$prefix/include/vorbis"
  install -m 0644 "$src"/include/vorbis/{codec,vorbisfile,vorbisenc}.h "$prefix/include/vorbis/"
  v=$(upstream_version vorbis)
  write_pc vorbis "$v" "ogg" "-lvorbis"
  write_pc vorbisfile "$v" "vorbis" "-lvorbisfile"
  write_pc vorbisenc "$v" "vorbis" "-lvorbisenc"
}

build_sdl2_mixer() {
  local src
  src=$(unpack sdl2_mixer)
  local srcs=("$src"/src/*.c "$src/src/codecs/load_aiff.c" "$src/src/codecs/load_voc.c"
              "$src/src/codecs/music_ogg.c" "$src/src/codecs/music_wav.c"
              "$src/src/codecs/mp3utils.c")
  compile_lib SDL2_mixer "-I$src/include -I$src/src -I$src/src/codecs -I$prefix/include/SDL2 -DMUSIC_WAV -DMUSIC_OGG" "${srcs[@]}"
  install -m 0644 "$src/include/SDL_mixer.h" "$prefix/include/SDL2/"
  write_pc SDL2_mixer "$(upstream_version sdl2_mixer)" "sdl2 vorbisfile" "-lSDL2_mixer"
}

# The Debian source is SQLite's full tree: its single-file amalgamation is
# generated natively (tclsh), then compiled once with emcc.
build_sqlite() {
  local src gen="$build_root/gen"
  src=$(unpack sqlite)
  rm -rf "$gen" && mkdir -p "$gen"
  (cd "$gen" && make -f "$src/Makefile.linux-gcc" TOP="$src" sqlite3.c sqlite3.h -j "$jobs")
  # No threads in the page, and no extensions loaded from files.
  compile_lib sqlite3 "-DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION" "$gen/sqlite3.c"
  install -m 0644 "$gen/sqlite3.h" "$gen/sqlite3ext.h" "$prefix/include/"
  write_pc sqlite3 "$(upstream_version sqlite)" "" "-lsqlite3"
}

# libzip's configure is some 70 checks, nearly all of its build time. These
# are their answers from a real run with the emcc and libzip source named in
# libzip_answers_for, given to CMake as an initial cache, so it skips them;
# any other emcc or libzip version runs the checks. To record them again:
#   grep -E '^(HAVE_|SIZEOF_|[A-Z0-9_]*_LIBZIP|__)[^-]*:INTERNAL=' \
#     DIR/build/libzip/cmake/CMakeCache.txt | grep -v _run_result
libzip_answers_for="emcc 3.1.6 libzip_1.7.3-1.dsc"
libzip_answers="
  HAVE_ARC4RANDOM= HAVE_CLONEFILE= HAVE_EXPLICIT_BZERO=1
  HAVE_EXPLICIT_MEMSET= HAVE_FICLONERANGE= HAVE_FILENO=1 HAVE_FSEEKO=1
  HAVE_FTELLO=1 HAVE_FTS_H= HAVE_GETPROGNAME= HAVE_INT16_T_LIBZIP=TRUE
  HAVE_INT32_T_LIBZIP=TRUE HAVE_INT64_T_LIBZIP=TRUE HAVE_INT8_T_LIBZIP=TRUE
  HAVE_INTTYPES_H_LIBZIP=1 HAVE_INT_LIBZIP=TRUE HAVE_LIB_FTS=
  HAVE_LOCALTIME_R=1 HAVE_LONG_LIBZIP=TRUE HAVE_LONG_LONG_LIBZIP=TRUE
  HAVE_NULLABLE=1 HAVE_SETMODE= HAVE_SHORT_LIBZIP=TRUE HAVE_SIZEOF_OFF_T=TRUE
  HAVE_SIZEOF_SIZE_T=TRUE HAVE_SNPRINTF=1 HAVE_STDBOOL_H=1 HAVE_STDDEF_H=1
  HAVE_STDINT_H=1 HAVE_STDINT_H_LIBZIP=1 HAVE_STRCASECMP=1 HAVE_STRDUP=1
  HAVE_STRICMP= HAVE_STRINGS_H=1 HAVE_STRTOLL=1 HAVE_STRTOULL=1
  HAVE_SYS_TYPES_H=1 HAVE_SYS_TYPES_H_LIBZIP=1 HAVE_UINT16_T_LIBZIP=TRUE
  HAVE_UINT32_T_LIBZIP=TRUE HAVE_UINT64_T_LIBZIP=TRUE
  HAVE_UINT8_T_LIBZIP=TRUE HAVE_UNISTD_H=1 HAVE__CLOSE= HAVE__DUP=
  HAVE__FDOPEN= HAVE__FILENO= HAVE__SETMODE= HAVE__SNPRINTF= HAVE__STRDUP=
  HAVE__STRICMP= HAVE__STRTOI64= HAVE__STRTOUI64= HAVE__UNLINK=
  HAVE___INT16_LIBZIP=FALSE HAVE___INT32_LIBZIP=FALSE
  HAVE___INT64_LIBZIP=FALSE HAVE___INT8_LIBZIP=FALSE INT16_T_LIBZIP=2
  INT32_T_LIBZIP=4 INT64_T_LIBZIP=8 INT8_T_LIBZIP=1 INT_LIBZIP=4
  LONG_LIBZIP=4 LONG_LONG_LIBZIP=8 SHORT_LIBZIP=2 SIZEOF_OFF_T=8
  SIZEOF_SIZE_T=4 UINT16_T_LIBZIP=2 UINT32_T_LIBZIP=4 UINT64_T_LIBZIP=8
  UINT8_T_LIBZIP=1 __INT16_LIBZIP= __INT32_LIBZIP= __INT64_LIBZIP=
  __INT8_LIBZIP="

build_libzip() {
  local src preset=() answer
  src=$(unpack libzip)
  if [ "emcc ${em_version} ${chosen_dsc[libzip]}" = "$libzip_answers_for" ] &&
     [ -z "${WEB_DEPS_RUN_CHECKS:-}" ]; then
    mkdir -p "$build_root"
    for answer in $libzip_answers; do
      echo "set(${answer%%=*} \"${answer#*=}\" CACHE INTERNAL \"\")"
    done > "$build_root/answers.cmake"
    preset=(-C "$build_root/answers.cmake")
  fi
  cmake_build libzip "$src" "${preset[@]}" \
    -DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF \
    -DENABLE_OPENSSL=OFF -DENABLE_WINDOWS_CRYPTO=OFF -DENABLE_BZIP2=OFF \
    -DENABLE_LZMA=OFF -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF \
    -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF
  write_pc libzip "$(upstream_version libzip)" "zlib" "-lzip"
}

build_pugixml() {
  local src
  src=$(unpack pugixml)
  cmake_build pugixml "$src" -DPUGIXML_BUILD_TESTS=OFF
  write_pc pugixml "$(upstream_version pugixml)" "" "-lpugixml"
}

build_nlohmann_json() {
  local src
  src=$(unpack nlohmann_json)
  cmake_build nlohmann_json "$src" -DJSON_BuildTests=OFF -DJSON_Install=ON
}

# --- driver -----------------------------------------------------------------

declare -A key_of=()
library_key() {
  local l=$1 d deps=""
  for d in ${deps_of[$l]:-}; do deps+="${key_of[$d]} "; done
  printf '%s\n' "${chosen_dsc[${source_of[$l]}]}" "$web_cflags" "$web_cxxflags" \
    "$emcc_version" "$(declare -f "build_$l" unpack setup_toolchain cmake_build compile_lib write_pc upstream_version)" \
    "$deps" "$( [ "$l" != libzip ] || echo "${WEB_DEPS_RUN_CHECKS:-} $libzip_answers_for $libzip_answers")" |
    sha256sum | cut -d' ' -f1
}

# Starts one library's recipe in the background, its output in its log.
# (Run apart, errexit holds inside the recipe; bash ignores it in a subshell
# tested by if or ||.)
declare -A pid_of=() started_at=()
start_build() {
  local l=$1
  rm -f "$dir/stamps/$l"
  build_root="$dir/build/$l"
  rm -rf "$build_root"
  : > "$dir/logs/$l.log"
  ( set -e; "build_$l" ) >>"$dir/logs/$l.log" 2>&1 &
  pid_of[$l]=$!
  started_at[$l]=$SECONDS
}

# Builds what the cache lacks, up to $slots libraries at a time, each as soon
# as the libraries it is built on are installed. Configure checks run one at a
# time, so a second library keeps a second core busy meanwhile.
slots=${WEB_DEPS_SLOTS:-$(( jobs < 2 ? 1 : 2 ))}
build_missing() {
  local l d ready pid status failed="" todo=() done_list=" "
  for l in "${libs[@]}"; do
    if [ "$(cat "$dir/stamps/$l" 2>/dev/null)" = "${key_of[$l]}" ]; then
      reused+=("$l")
      done_list+="$l "
    else
      todo+=("$l")
    fi
  done
  [ ${#todo[@]} -eq 0 ] && return
  rm -f "$dir/stamps/all"
  local -A running=()
  while [ ${#todo[@]} -gt 0 ] || [ ${#running[@]} -gt 0 ]; do
    if [ -z "$failed" ]; then
      local rest=()
      for l in "${todo[@]}"; do
        ready=1
        for d in ${deps_of[$l]:-}; do [[ $done_list == *" $d "* ]] || ready=0; done
        if [ $ready -eq 1 ] && [ ${#running[@]} -lt "$slots" ]; then
          start_build "$l"
          running[${pid_of[$l]}]=$l
        else
          rest+=("$l")
        fi
      done
      todo=("${rest[@]}")
    else
      todo=()
    fi
    [ ${#running[@]} -gt 0 ] || break
    status=0
    wait -n -p pid "${!running[@]}" || status=$?
    l=${running[$pid]}
    unset "running[$pid]"
    if [ $status -eq 0 ]; then
      # A rebuild unpacks afresh; the unpacked tree (SQLite's is 150 MB) is
      # only in the way until then.
      rm -rf "$dir/src/$l"
      echo "${key_of[$l]}" > "$dir/stamps/$l"
      done_list+="$l "
      say "$l (${chosen_dsc[${source_of[$l]}]%.dsc}) built in $((SECONDS - ${started_at[$l]})) s"
    elif [ -z "$failed" ]; then
      failed=$l
      tail -n 30 "$dir/logs/$l.log" >&2
    fi
  done
  [ -z "$failed" ] || die "$failed failed; the whole log is $dir/logs/$failed.log"
  [ ${#todo[@]} -eq 0 ] || die "nothing could be started of: ${todo[*]}"
}

begin=$SECONDS
resolve_candidates
for l in "${libs[@]}"; do fetch_source "${source_of[$l]}"; done
setup_toolchain
for l in "${libs[@]}"; do key_of[$l]=$(library_key "$l"); done
all_key=$(for l in "${libs[@]}"; do echo "${key_of[$l]}"; done | sha256sum | cut -d' ' -f1)
reused=()
build_missing

if [ ${#reused[@]} -eq ${#libs[@]} ] && [ "$(cat "$dir/stamps/all" 2>/dev/null)" = "$all_key" ]; then
  say "reused the cache in $dir: nothing changed ($((SECONDS - begin)) s)"
  exit 0
fi
[ ${#reused[@]} -eq 0 ] || say "reused from the cache: ${reused[*]}"
for l in "${libs[@]}"; do echo "$l ${chosen_dsc[${source_of[$l]}]%.dsc}"; done > "$prefix/versions.txt"
echo "$all_key" > "$dir/stamps/all"
say "prefix ready in $prefix ($((SECONDS - begin)) s)"

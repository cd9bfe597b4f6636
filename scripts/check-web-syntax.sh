#!/usr/bin/env bash
# Checks that every source of the libraries the game program links compiles
# with the browser toolchain (emscripten's em++ and its libc++), syntax only.
#
#   scripts/check-web-syntax.sh [BUILD_DIR]
#   WARNINGS=1 scripts/check-web-syntax.sh   # the build's warnings count as failures
#
# Flags come from BUILD_DIR/compile_commands.json (default: build; configured
# here when missing), so the check sees the defines and include paths CMake
# gives the desktop build. The third-party headers the game uses are linked
# one by one into a throwaway folder, so no glibc header ever mixes with
# emscripten's own. Code over libcurl or OpenSSL is left out: the browser
# build goes without it. Prints each failing file with its first errors and
# exits non-zero when any fails.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${1:-build}
jobs=${JOBS:-4}

if ! command -v em++ >/dev/null; then
  echo "check-web-syntax: em++ not found (apt-get install emscripten binaryen)" >&2
  exit 2
fi
if [ ! -f "$build/compile_commands.json" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi

work=$(mktemp -d /tmp/gs-web-syntax.XXXXXX)
trap 'rm -rf "$work"' EXIT
inc=$work/include

# Third-party headers, each linked by name from where Debian puts it.
link() { # link <dest-under-include> <source>
  mkdir -p "$(dirname "$inc/$1")"
  ln -s "$2" "$inc/$1"
}
for h in /usr/include/SDL2/*.h; do link "SDL2/$(basename "$h")" "$h"; done
# Debian's SDL_config.h points at an architecture folder by this name.
link SDL2/_real_SDL_config.h /usr/include/x86_64-linux-gnu/SDL2/_real_SDL_config.h
link sqlite3.h /usr/include/sqlite3.h
link zip.h /usr/include/zip.h
link zipconf.h /usr/include/zipconf.h
link vorbis /usr/include/vorbis
link ogg /usr/include/ogg
link nlohmann /usr/include/nlohmann
link pugixml.hpp /usr/include/pugixml.hpp
link pugiconfig.hpp /usr/include/pugiconfig.hpp
for h in /usr/include/libpng16/*.h; do link "$(basename "$h")" "$h"; done

# The libraries the game program links, by CMake target, and what of them
# the browser build leaves out.
targets='engine engine_sdl vo_framework vo_helper addressables mvvm ui_adapter game sdk app_lib app_game gapstride'
left_out='^(engine/net|framework/net|framework/download|helper/resdownload|helper/hotupdate|fetch)/|^engine/crypto/Md5\.cpp$|^helper/migration/AesClass\.cpp$'

python3 - "$build/compile_commands.json" "$root" "$inc" "$targets" "$left_out" "${WARNINGS:-0}" >"$work/commands" <<'EOF'
import json, os, re, shlex, sys
db, root, inc, targets, left_out = sys.argv[1], sys.argv[2], sys.argv[3], set(sys.argv[4].split()), re.compile(sys.argv[5])
warnings = sys.argv[6] == "1"
for entry in json.load(open(db)):
    args = entry.get("arguments") or shlex.split(entry["command"])
    out = args[args.index("-o") + 1] if "-o" in args else ""
    m = re.search(r"CMakeFiles/([^/]+)\.dir/", out)
    if not m or m.group(1) not in targets:
        continue
    src = os.path.relpath(os.path.join(entry["directory"], entry["file"]), root)
    if left_out.search(src):
        continue
    flags = ["-std=c++20", "-fsyntax-only", "-isystem", inc, "-isystem", inc + "/SDL2"]
    # Defines and the project's own include folders; every system folder is
    # replaced by the throwaway one above.
    i = 0
    while i < len(args):
        a = args[i]
        if a.startswith("-D"):
            flags.append(a)
        elif warnings and a.startswith("-W") and a != "-Werror":
            flags.append(a)
        elif a == "-I" or a == "-isystem":
            i += 1
            if args[i].startswith(root):
                flags += ["-I", args[i]]
        elif a.startswith("-I") and a[2:].startswith(root):
            flags.append(a)
        i += 1
    if warnings:
        flags.append("-Werror")
    print(src + "\t" + shlex.join(flags))
EOF

count=$(wc -l <"$work/commands")
if [ "$count" -eq 0 ]; then
  echo "check-web-syntax: no sources found in $build/compile_commands.json" >&2
  exit 2
fi

mkdir -p "$work/logs"
check_one() { # check_one <src> <flags>
  local log="$1"
  log=$WORK/logs/${log//\//_}.log
  if ! eval "em++ $2 $1" >"$log" 2>&1; then
    echo "$1" >>"$WORK/failed"
  fi
}
export -f check_one
export WORK=$work
while IFS=$'\t' read -r src flags; do
  printf '%s\0%s\0' "$src" "$flags"
done <"$work/commands" | xargs -0 -n 2 -P "$jobs" bash -c 'check_one "$0" "$1"'

if [ ! -s "$work/failed" ]; then
  echo "check-web-syntax: all $count sources compile with emscripten $(em++ --version 2>/dev/null | sed -n '1s/.* \([0-9][0-9.]*\) .*/\1/p')"
  exit 0
fi
sort -o "$work/failed" "$work/failed"
while read -r src; do
  echo "FAIL $src"
  grep -v '^em++: ' "$work/logs/${src//\//_}.log" | grep -m 3 'error:' | sed 's/^/    /'
done <"$work/failed"
echo "check-web-syntax: $(wc -l <"$work/failed") of $count sources fail" >&2
exit 1

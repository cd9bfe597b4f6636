#!/usr/bin/env bash
# Installs what the browser build and its test need, on top of install-deps.sh:
# emscripten and binaryen, chromium, tcl (SQLite's amalgamation is generated),
# dpkg-dev (apt-get source unpacks with it), node and npm, and the npm
# packages of web/package.json (acorn for emscripten's JS optimizer,
# playwright-core for the browser test) into web/node_modules.
#
# The libraries are built from Debian's source packages, so apt needs deb-src
# entries: where none exist, one file is added that mirrors every enabled deb
# entry (same URIs, suites, components and keyring) with type deb-src, and the
# script says so in one line. Both apt source formats are read: deb822
# (*.sources) and one-line (sources.list, *.list).
#
# Idempotent: a second run with everything in place touches neither apt nor
# npm. Only `make web` and the browser test call it, never `make test`.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
apt_dir=${GAPSTRIDE_APT_DIR:-/etc/apt}
src_file="$apt_dir/sources.list.d/gapstride-deb-src.sources"

packages=(
  emscripten binaryen chromium tcl dpkg-dev xz-utils
  cmake ninja-build make pkg-config python3
)

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive

# Every enabled deb822 stanza whose Types has "deb", rewritten as deb-src.
deb822_as_src() {
  awk '
    function flush() {
      if (n > 0 && is_deb && enabled) {
        if (out++) print ""
        print "Types: deb-src"
        for (i = 1; i <= n; i++) print lines[i]
      }
      n = 0; is_deb = 0; enabled = 1
    }
    BEGIN { n = 0; is_deb = 0; enabled = 1; out = 0 }
    /^[ \t]*$/ { flush(); next }
    /^[ \t]*#/ { next }
    /^Types:/ { for (i = 2; i <= NF; i++) if ($i == "deb") is_deb = 1; next }
    /^Enabled:[ \t]*(no|false)/ { enabled = 0; next }
    { lines[++n] = $0 }
    END { flush() }
  ' "$@"
}

# Every one-line "deb" entry, as a deb822 stanza of type deb-src. Options in
# brackets ([signed-by=... arch=...]) carry over as fields.
list_as_src() {
  awk '
    $1 != "deb" { next }
    {
      i = 2; opts = ""
      if ($2 ~ /^\[/) {
        while (i <= NF) { opts = opts " " $i; if ($i ~ /\]$/) { i++; break } i++ }
      }
      uri = $i; suite = $(i + 1); comps = ""
      for (j = i + 2; j <= NF; j++) comps = comps (comps == "" ? "" : " ") $j
      if (out++) print ""
      print "Types: deb-src"
      print "URIs: " uri
      print "Suites: " suite
      if (comps != "") print "Components: " comps
      gsub(/[\[\]]/, "", opts)
      m = split(opts, kv, " ")
      for (k = 1; k <= m; k++) {
        split(kv[k], p, "=")
        if (p[1] == "signed-by") print "Signed-By: " p[2]
      }
    }
  ' "$@"
}

has_deb_src() {
  local f
  for f in "$apt_dir"/sources.list "$apt_dir"/sources.list.d/*.list; do
    [ -f "$f" ] && grep -qE '^[[:space:]]*deb-src[[:space:]]' "$f" && return 0
  done
  for f in "$apt_dir"/sources.list.d/*.sources; do
    [ -f "$f" ] && [ "$f" != "$src_file" ] || continue
    grep -qE '^Types:.*[[:space:]]deb-src([[:space:]]|$)' "$f" && return 0
  done
  return 1
}

need_update=0
if ! has_deb_src; then
  wanted=$(
    shopt -s nullglob
    sources=()
    for f in "$apt_dir"/sources.list.d/*.sources; do
      [ "$f" != "$src_file" ] && sources+=("$f")
    done
    [ ${#sources[@]} -gt 0 ] && deb822_as_src "${sources[@]}"
    lists=()
    for f in "$apt_dir"/sources.list "$apt_dir"/sources.list.d/*.list; do
      [ -f "$f" ] && lists+=("$f")
    done
    if [ ${#lists[@]} -gt 0 ]; then
      [ ${#sources[@]} -gt 0 ] && echo
      list_as_src "${lists[@]}"
    fi
  )
  if [ -z "$wanted" ]; then
    echo "install-web-deps: no enabled deb entry in $apt_dir to mirror as deb-src" >&2
    exit 1
  fi
  header="# Written by Gapstride's scripts/install-web-deps.sh: the machine's deb
# entries again as deb-src, so that apt-get source can fetch what it builds."
  if [ ! -f "$src_file" ] || [ "$(cat "$src_file")" != "$header"$'\n'"$wanted" ]; then
    suites=$(printf '%s\n' "$wanted" | awk '/^Suites:/ { for (i = 2; i <= NF; i++) print $i }' | sort -u | tr '\n' ' ')
    printf '%s\n%s\n' "$header" "$wanted" | $sudo tee "$src_file" >/dev/null
    echo "Added deb-src entries for ${suites% } to $src_file (apt-get source needs them)"
    need_update=1
  fi
fi

# The source indices are fetched by apt-get update; a deb-src entry added by
# hand or by an earlier, interrupted run may still lack them.
if [ $need_update -eq 0 ] && ! apt-get source --print-uris -qq zlib >/dev/null 2>&1; then
  need_update=1
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
# node and npm may come from elsewhere than Debian's nodejs package (a newer
# node brings its own npm): only a missing command pulls Debian's.
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)

if [ $need_update -eq 1 ] || [ ${#missing[@]} -gt 0 ]; then
  $sudo apt-get update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $sudo apt-get install -y -qq -o DPkg::Lock::Timeout=600 --no-install-recommends "${missing[@]}"
fi

# npm ci replaces web/node_modules whole; skip it while the lock file is the
# one last installed from.
lock_sum=$(sha256sum "$root/web/package-lock.json" | cut -d' ' -f1)
stamp="$root/web/node_modules/.gapstride-lock-sha256"
if [ "$(cat "$stamp" 2>/dev/null)" != "$lock_sum" ]; then
  echo "Installing web/node_modules from web/package-lock.json"
  (cd "$root/web" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
  echo "$lock_sum" > "$stamp"
fi

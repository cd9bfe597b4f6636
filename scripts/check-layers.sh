#!/usr/bin/env bash
# check-layers.sh [ROOT]: fails when a source file of a layer includes a
# header of a layer above its own. The order is ARCHITECTURE's layer table,
# lowest first; engine/sdl, the SDL backend, may be included only by the
# layers that drive a window or the desktop (sdk's desktop side, app).
# Folders outside the layers (content, tools, tests, bench, fuzz, demo) stand
# above them all and are not checked. Prints each offending line as
# file:line: include, and exits 1 if there is any.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

layers=(engine engine/sdl mvvm addressables framework helper ui_adapter sdk game app)
backend_users=(engine/sdl sdk app)

grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' --include='*.h' --include='*.cpp' --include='*.hpp' \
  --include='*.inl' "${layers[@]}" 2>/dev/null |
  awk -v layers="${layers[*]}" -v users="${backend_users[*]}" '
    BEGIN {
      n = split(layers, order, " ")
      for (i = 1; i <= n; i++) rank[order[i]] = i
      split(users, u, " ")
      for (i in u) backend[u[i]] = 1
    }
    # The layer a path belongs to: the longest layer folder it lies in.
    function layer_of(path,   i, best) {
      best = ""
      for (i = 1; i <= n; i++)
        if (index(path, order[i] "/") == 1 && length(order[i]) > length(best)) best = order[i]
      return best
    }
    {
      split($0, f, ":")
      file = f[1]; line = f[2]
      header = $0
      sub(/^[^"]*"/, "", header); sub(/".*$/, "", header)
      from = layer_of(file); to = layer_of(header)
      if (from == "" || to == "") next
      if (rank[to] > rank[from]) {
        printf "%s:%s: includes %s, of %s, a layer above %s\n", file, line, header, to, from; bad++
      } else if (to == "engine/sdl" && from != "engine/sdl" && !(from in backend)) {
        printf "%s:%s: includes %s: only %s use the SDL backend\n", file, line, header, users; bad++
      }
    }
    END {
      if (bad) { printf "check-layers: %d include(s) run up the layers\n", bad > "/dev/stderr"; exit 1 }
      print "check-layers: every include stays within its layer or below"
    }'

#!/usr/bin/env bash
# Serves the browser build's site folder with Python's http.server and prints
# the address to open. HOST=127.0.0.1 (the default) serves this machine only;
# HOST=0.0.0.0 serves the local network too, so a phone on the same network
# can open it (the addresses to use are printed).
#
# usage: scripts/serve-web.sh SITE_DIR [PORT]
set -euo pipefail
site=${1:?usage: serve-web.sh SITE_DIR [PORT]}
port=${2:-8080}
host=${HOST:-127.0.0.1}
if [ ! -f "$site/index.html" ]; then
  echo "serve-web: $site has no index.html: run 'make web' first" >&2
  exit 1
fi
if [ "$host" = "0.0.0.0" ]; then
  echo "Serving $site on the local network; on a phone on the same network open:"
  for ip in $(hostname -I 2>/dev/null); do
    case "$ip" in *:*) continue ;; esac
    echo "  http://$ip:$port/"
  done
else
  echo "Serving $site; open http://$host:$port/"
fi
echo "(Ctrl+C stops it)"
exec python3 -m http.server --bind "$host" --directory "$site" "$port"

#!/usr/bin/env bash
# `make play`: builds what playing needs (the wasm core and the page, not the native tests or
# benchmarks) and serves the game: on 127.0.0.1, or with HOST=0.0.0.0 on the local network so
# that a phone on the same network can open it. Port 8080, or the next free one (PORT=... picks
# another start). Ctrl-C stops the server.
set -euo pipefail
cd "$(dirname "$0")/.."
host=${HOST:-127.0.0.1}
echo "play: building the game's core for the browser (WebAssembly, build/wasm) and the page (web/dist)..."
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! JOBS=${JOBS:-6} ./tools/build-web.sh >"$log" 2>&1; then
  cat "$log" >&2
  echo "play: the build failed (above)" >&2
  exit 1
fi
port_free() { node -e 'const s=require("net").createServer();s.once("error",()=>process.exit(1));s.listen(+process.argv[1],process.argv[2],()=>s.close(()=>process.exit(0)))' "$1" "$host"; }
port=${PORT:-8080}
for _ in $(seq 1 20); do
  port_free "$port" && break
  port=$((port + 1))
done
port_free "$port" || { echo "play: no free port from ${PORT:-8080} to $port" >&2; exit 1; }
address=$host
if [ "$host" = "0.0.0.0" ]; then
  address=$(hostname -I 2>/dev/null | awk '{print $1}')
  address=${address:-127.0.0.1}
  echo "play: serving on the local network: open the address below on a phone on the same network"
fi
echo "play: the club is at ?scene=club; Ctrl-C stops the server"
echo
echo "  Tarmac is at  http://$address:$port/"
echo
# Ctrl-C is how the server stops: not an error.
trap 'echo; echo "play: stopped"; exit 0' INT TERM
cd web
node_modules/.bin/vite preview --host "$host" --port "$port" --strictPort --logLevel warn

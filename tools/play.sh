#!/usr/bin/env bash
# `make play`: builds the browser game and serves it on 127.0.0.1 (port 8080, or the next free
# one; PORT=... chooses another start). Stop with Ctrl-C.
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/build-web.sh
port_free() { node -e 'const s=require("net").createServer();s.once("error",()=>process.exit(1));s.listen(+process.argv[1],"127.0.0.1",()=>s.close(()=>process.exit(0)))' "$1"; }
port=${PORT:-8080}
for _ in $(seq 1 20); do
  port_free "$port" && break
  port=$((port + 1))
done
port_free "$port" || { echo "play: no free port from ${PORT:-8080} to $port" >&2; exit 1; }
echo
echo "  Tarmac is at  http://127.0.0.1:$port/"
echo "  (the club: http://127.0.0.1:$port/?scene=club)   Ctrl-C stops the server."
echo
cd web
exec node_modules/.bin/vite preview --host 127.0.0.1 --port "$port" --strictPort

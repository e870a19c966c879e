#!/usr/bin/env bash
# Installs what the project needs to build and test, from Debian's packages and npm.
# Does nothing (quickly) when everything is already there.
set -euo pipefail
cd "$(dirname "$0")/.."

debs=(g++ cmake ninja-build make googletest libgtest-dev libgmock-dev libbenchmark-dev
      nlohmann-json3-dev emscripten clang libclang-rt-14-dev chromium)
# Node.js and npm may come from outside Debian's archive; install Debian's only when absent.
command -v node >/dev/null 2>&1 || debs+=(nodejs)
command -v npm >/dev/null 2>&1 || debs+=(npm)
missing=()
for p in "${debs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get -o DPkg::Lock::Timeout=300 update -qq
  $SUDO apt-get -o DPkg::Lock::Timeout=300 install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Front-end packages (only when the web front end is present).
if [ -f web/package.json ]; then
  if [ ! -d web/node_modules ] || [ web/package-lock.json -nt web/node_modules/.package-lock.json ]; then
    echo "setup: installing web packages"
    (cd web && npm ci --no-audit --no-fund --loglevel=error)
  fi
fi

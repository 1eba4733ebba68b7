#!/usr/bin/env bash
# Installs what pcfgen needs to build and test on Debian 12, when missing.
# As root it uses apt-get directly; otherwise it prints what to install.
set -euo pipefail

packages=(
  build-essential g++ clang-14 cmake ninja-build pkg-config
  nlohmann-json3-dev libsimdjson-dev libtomlplusplus-dev libcli11-dev liblua5.4-dev libdxflib-dev libmimalloc-dev
  libcairo2-dev fonts-dejavu-core libgtest-dev libgmock-dev libbenchmark-dev libclang-rt-14-dev locales time
  # The HTML report: three.js copied into each page, zlib to pack its data,
  # and the browser its tests open it in (headless, WebGL through SwiftShader).
  libjs-three zlib1g-dev chromium
  # import-ifc: the IFC reader (IFC++), whose headers need boost's.
  libifcplusplus-dev libboost-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  if [[ $(id -u) -ne 0 ]]; then
    echo "pcfgen needs these Debian packages; install them with:" >&2
    echo "  sudo apt-get install ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get install -y --no-install-recommends "${missing[@]}" ||
    { apt-get update && apt-get install -y --no-install-recommends "${missing[@]}"; }
fi

# The decimal-comma tests need a real comma locale.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  if [[ $(id -u) -eq 0 ]]; then
    sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' >>/etc/locale.gen
    locale-gen >/dev/null
  else
    echo "note: locale de_DE.UTF-8 is missing; the decimal-comma tests will be skipped" >&2
  fi
fi

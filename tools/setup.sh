#!/usr/bin/env bash
# Shared by run.sh and test.sh: installs the Debian packages the build needs when they are missing,
# then configures and builds one build folder.  Usage: tools/setup.sh BUILD_DIR [cmake options...]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

packages=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-svg-dev libglu1-mesa-dev
          libgtest-dev libgmock-dev googletest libbenchmark-dev dbus-daemon liblapack-dev
          libdbus-1-dev libboost-dev fonts-dejavu-core python3-ezdxf libocct-data-exchange-dev
          libocct-modeling-algorithms-dev poppler-utils clang libclang-rt-14-dev)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

build=$1
shift
cmake -S "$top" -B "$build" -G Ninja "$@" >/dev/null
cmake --build "$build" -j "$(nproc)"

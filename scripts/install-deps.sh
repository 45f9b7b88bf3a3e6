#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and benchmark.
# Idempotent: packages already present are left alone.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config git clang-format clang libclang-rt-14-dev
    libsqlite3-dev nlohmann-json3-dev libglm-dev libfmt-dev libcli11-dev
    libgtest-dev libgmock-dev libbenchmark-dev libabsl-dev
    libbullet-dev librecast-dev
    libsdl2-dev libx11-dev libimgui-dev libstb-dev libgl-dev libopengl-dev libfontconfig-dev fonts-wqy-microhei
    xvfb xauth libgl1-mesa-dri xdotool
    parallel slurm-wlm munge
    python3-matplotlib
    emscripten tcl chromium
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
    echo "install-deps: all packages present"
    exit 0
fi

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"

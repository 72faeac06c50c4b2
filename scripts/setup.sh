#!/usr/bin/env bash
# Shared by run.sh and test.sh: install the Debian packages that are missing, then configure and build.
set -euo pipefail

PACKAGES=(build-essential cmake pkg-config libbullet-dev librecast-dev nlohmann-json3-dev libgtest-dev
  libgmock-dev libbenchmark-dev libsqlite3-dev sqlite3 libssl-dev zlib1g-dev libcurl4-openssl-dev libfmt-dev
  libglm-dev libcpp-httplib-dev libsdl2-dev libpng-dev libstb-dev fonts-dejavu-core xvfb xauth
  libsdl2-mixer-dev sox fluidsynth timgm6mb-soundfont espeak-ng libpq-dev ninja-build mold)

install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}" "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing packages: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then sudo="sudo"; else
      echo "error: these Debian packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
      echo "       install them with: apt-get install ${missing[*]}" >&2
      exit 1
    fi
  fi
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
}

# configure_and_build BUILD_DIR [cmake options...]
# With BUILD_TARGETS set (names separated by spaces) only those targets are built, else everything.
# A new build dir is made for Ninja where it is installed (an existing one keeps the generator it was
# made with): Ninja starts compiling a target's sources before the libraries it links are built, where
# make waits for them, so the cores stay busy through the whole build.
configure_and_build() {
  local dir="$1"; shift
  local generator=()
  if [ -z "${CMAKE_GENERATOR:-}" ] && [ ! -f "$dir/CMakeCache.txt" ] && command -v ninja >/dev/null 2>&1; then
    generator=(-G Ninja)
  fi
  cmake -S "$ROOT" -B "$dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  local targets=()
  for t in ${BUILD_TARGETS:-}; do targets+=(--target "$t"); done
  cmake --build "$dir" -j"$(nproc)" "${targets[@]}"
}

#!/usr/bin/env bash
# Installs what is missing, builds with the sanitizers and runs the whole test suite.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")" && pwd)"
source "$ROOT/scripts/setup.sh"
# The save service's tests start throwaway PostgreSQL clusters of their own.
install_missing postgresql
configure_and_build "$ROOT/build" -DASHGROVE_SANITIZE=ON -DASHGROVE_BENCH=OFF
cd "$ROOT/build"
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --output-on-failure -j"$(nproc)" "$@"

#!/bin/sh
# Plays one scenario twice from a fresh data folder with the same seed and the same pinned clock,
# (or from the saved progress beside it), and fails unless both runs leave byte-identical stores and print byte-identical dumps: a replay
# that drifts (an unseeded draw, a wall-clock read, an unordered walk) shows here first.
# SEED (default 7) is the generator's seed for both runs; given the cloud save service's binary,
# each run plays against a fresh service of its own.
#   replay_identity.sh RUNNER SCRIPT WORKDIR [SEED [SERVER]]
set -eu
runner="$1"; script="$2"; work="$3"; seed="${4:-7}"; server="${5:-}"
. "$(dirname "$0")/cloud_server.sh"
rm -rf "$work" && mkdir -p "$work"
{ echo "clock 2026-06-01T09:00:00Z"; grep -v '^clock ' "$script"; } > "$work/pinned.script"
# A scenario with saved progress beside it (NAME.data) starts from a copy of it.
saved="${script%.script}.data"
play() {
  run="$1"
  trap stop_cloud EXIT
  fresh=--fresh
  if [ -d "$saved" ]; then mkdir -p "$work/$run" && cp -R "$saved/." "$work/$run" && fresh=; fi
  if [ -n "$server" ]; then start_cloud "$work/cloud-$run"; fi
  "$runner" --headless --seed "$seed" $fresh --data-dir "$work/$run" --script "$work/pinned.script" --dump \
    > "$work/$run.out" 2> "$work/$run.err" || { echo "run $run failed:"; grep -A3 "^FAILED" "$work/$run.out" || true; tail -5 "$work/$run.err"; exit 1; }
}
# Each run has its own folder and service, so the two play side by side.
( play a ) & a=$!
( play b ) & b=$!
status=0
wait "$a" || status=1
wait "$b" || status=1
[ "$status" = 0 ] || exit 1
for f in plain_store.json progress_store.json AshgroveGame.db AshgroveGame2.db; do
  if [ -e "$work/a/$f" ] || [ -e "$work/b/$f" ]; then
    cmp -s "$work/a/$f" "$work/b/$f" || { echo "the two runs left different $f"; diff "$work/a/$f" "$work/b/$f" | head -10; status=1; }
  fi
done
cmp -s "$work/a.out" "$work/b.out" || { echo "the two runs dumped different things"; diff "$work/a.out" "$work/b.out" | head -20; status=1; }
[ "$status" = 0 ] && echo "identical: $(basename "$script")"
exit "$status"

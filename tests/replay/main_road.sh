#!/bin/sh
# The main road with its cloud round trip: a fresh cloud save service on loopback, the road played
# from a fresh data folder (it ends by creating an account, which uploads the progress), then a
# second fresh folder that signs in to that account, keeps the account's progress and must show
# the same hero: level, experience, gold, bag, worn items, talents and quests.
#   main_road.sh RUNNER SERVER ROAD RESTORE WORKDIR
set -eu
runner="$1"; server="$2"; road="$3"; restore="$4"; work="$5"
. "$(dirname "$0")/cloud_server.sh"
rm -rf "$work" && mkdir -p "$work"
trap stop_cloud EXIT
start_cloud "$work/cloud"
play() {
  "$runner" --headless --seed 1 --fresh --data-dir "$work/$1" --script "$2" --dump > "$work/$1.out" 2> "$work/$1.err" ||
    { echo "the $1 run failed:"; grep -A3 "^FAILED" "$work/$1.out" || tail -5 "$work/$1.out"; tail -5 "$work/$1.err"; exit 1; }
}
play road "$road"
play restored "$restore"
# What the two heroes carry, from the last dump of each run. The cloud snapshot holds the quest
# table's quests but not the newer quests' progress (the road's pelts and lost supplies), so those
# lines are not compared.
progress() {
  awk '/^scene: /{ if (hero) last = block; block = ""; hero = 0 } { block = block $0 "\n" } /^player: position/{ hero = 1 }
       END { if (hero) last = block; printf "%s", last }' "$1" |
    sed -n -e 's/^player: .*\(level [0-9]*, xp [0-9]*, gold [0-9]*\).*/\1/p' -e '/^inventory: /p' -e '/^worn: /p' \
      -e 's/^\(talents: [0-9]* points\), window [a-z]*, time scale [0-9.]*\(.*\)/\1\2/p' -e '/^quest [0-9]/p'
}
progress "$work/road.out" > "$work/road.progress"
progress "$work/restored.out" > "$work/restored.progress"
if ! [ -s "$work/road.progress" ]; then echo "the road's last dump shows no hero"; exit 1; fi
if ! cmp -s "$work/road.progress" "$work/restored.progress"; then
  echo "the restored hero is not the one the road uploaded:"
  diff "$work/road.progress" "$work/restored.progress" || true
  exit 1
fi
echo "restored: $(head -1 "$work/road.progress")"

# Sourced by the scripts that play against the cloud save service: start_cloud DIR starts a fresh
# ashgrove-cloud on a free loopback port with its database in DIR and points the game at it
# (ASHGROVE_CLOUD_URL); stop_cloud ends it. Needs $server (the service's binary).
start_cloud() {
  mkdir -p "$1"
  "$server" --db "$1/cloud.db" --host 127.0.0.1 --port 0 > "$1/cloud.out" 2> "$1/cloud.err" &
  cloud_pid=$!
  tries=0
  until grep -q "serving on" "$1/cloud.out" 2> /dev/null; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ] || ! kill -0 "$cloud_pid" 2> /dev/null; then
      echo "the cloud service did not start:"; cat "$1/cloud.err"; exit 1
    fi
    sleep 0.1
  done
  port=$(sed -n 's/.*serving on [^ ]*:\([0-9][0-9]*\).*/\1/p' "$1/cloud.out")
  ASHGROVE_CLOUD_URL="http://127.0.0.1:$port"
  export ASHGROVE_CLOUD_URL
}

stop_cloud() {
  if [ -n "${cloud_pid:-}" ]; then
    kill "$cloud_pid" 2> /dev/null || true
    wait "$cloud_pid" 2> /dev/null || true
    cloud_pid=
  fi
}

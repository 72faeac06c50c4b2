#!/usr/bin/env bash
# A throwaway PostgreSQL cluster in a folder of its own, for the server's tests and load runs.
# It listens only on a unix socket in that folder (no TCP port), trusts local connections as the
# superuser "ashgrove", and is gone once stopped.
#
#   test-cluster.sh start DIR [--no-fsync] [--owner PID]
#                                            initdb and start; prints the connection string. With
#                                            an owner the cluster stops and goes once that process
#                                            has ended, however it ended.
#   test-cluster.sh down DIR [immediate]     stop the database server (immediate: as in a crash)
#   test-cluster.sh up DIR                   start it again
#   test-cluster.sh stop DIR                 stop and delete DIR
#
# Exits 3 (saying so on one line) when Debian's postgresql is not installed. As root the cluster
# runs as the "postgres" account, since PostgreSQL refuses to run as root.
set -euo pipefail

cmd="${1:-}"
dir="${2:-}"
[ -n "$cmd" ] && [ -n "$dir" ] || {
  echo "usage: $0 start|down|up|stop DIR [options]" >&2
  exit 2
}

bin=""
for d in /usr/lib/postgresql/*/bin; do
  [ -x "$d/initdb" ] && [ -x "$d/pg_ctl" ] && bin="$d"
done
if [ -z "$bin" ]; then
  if command -v initdb >/dev/null 2>&1 && command -v pg_ctl >/dev/null 2>&1; then
    bin="$(dirname "$(command -v initdb)")"
  else
    echo "PostgreSQL server (initdb, pg_ctl) not installed: install Debian's postgresql to run these" >&2
    exit 3
  fi
fi

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

data="$dir/data"
case "$cmd" in
  start)
    mkdir -p "$dir"
    chmod 755 "$dir"
    if [ "$(id -u)" -eq 0 ]; then
      id postgres >/dev/null 2>&1 || {
        echo "PostgreSQL refuses to run as root and there is no postgres account" >&2
        exit 3
      }
      chown postgres "$dir"
    fi
    as_owner "$bin/initdb" -D "$data" -U ashgrove -A trust -E UTF8 --locale=C -N >"$dir/initdb.log" 2>&1 || {
      cat "$dir/initdb.log" >&2
      exit 1
    }
    {
      echo "listen_addresses = ''"
      echo "unix_socket_directories = '$dir'"
      echo "max_connections = 200"
      # Tests cut no power under it, so nothing needs to reach the disk; a commit still reaches
      # the system before it is acknowledged, so a killed database server keeps it.
      if [ "${3:-}" = "--no-fsync" ]; then
        echo "fsync = off"
        echo "full_page_writes = off"
      fi
    } | as_owner tee -a "$data/postgresql.conf" >/dev/null
    as_owner "$bin/pg_ctl" -D "$data" -l "$dir/server.log" -w -t 30 start >/dev/null || {
      cat "$dir/server.log" >&2
      exit 1
    }
    owner=""
    for ((i = 3; i <= $#; ++i)); do
      [ "${!i}" = "--owner" ] && { j=$((i + 1)); owner="${!j:-}"; }
    done
    if [ -n "$owner" ]; then
      setsid -f bash -c '
        while kill -0 "$1" 2>/dev/null && [ -d "$2" ]; do sleep 0.5; done
        exec "$3" stop "$2"' watcher "$owner" "$dir" "$(readlink -f "$0")" </dev/null >/dev/null 2>&1
    fi
    echo "postgresql:///postgres?host=$dir&user=ashgrove"
    ;;
  down)
    as_owner "$bin/pg_ctl" -D "$data" -m "${3:-fast}" -w -t 30 stop >/dev/null
    ;;
  up)
    as_owner "$bin/pg_ctl" -D "$data" -l "$dir/server.log" -w -t 30 start >/dev/null
    ;;
  stop)
    if [ -f "$data/postmaster.pid" ]; then
      as_owner "$bin/pg_ctl" -D "$data" -m fast -w -t 30 stop >/dev/null || true
    fi
    rm -rf "$dir"
    ;;
  *)
    echo "unknown command: $cmd" >&2
    exit 2
    ;;
esac

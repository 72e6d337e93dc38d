#!/usr/bin/env bash
# Starts or stops a throw-away PostgreSQL cluster on loopback for the tests.
#   pg-cluster.sh start STATE_DIR   initdb in a temporary folder, start on a free port, and
#                                   write STATE_DIR/conninfo (host port user dbname)
#   pg-cluster.sh stop STATE_DIR    stop the server and remove its folder
#   pg-cluster.sh halt STATE_DIR    stop the server, keeping its folder (a server gone away)
#   pg-cluster.sh resume STATE_DIR  start a halted server again on the same port
# As root the server runs as the `postgres` user (PostgreSQL refuses to run as root).
# Every login is trusted, except the members of the group travel_password_logins, which
# must give their password.
set -euo pipefail

cmd=${1:?start or stop}
state=${2:?state folder}
mkdir -p "$state"

bindir=""
for d in /usr/lib/postgresql/*/bin; do [ -x "$d/pg_ctl" ] && bindir=$d; done
if [ -z "$bindir" ]; then
  bindir=$(dirname "$(command -v pg_ctl)")
fi

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

stop_cluster() {
  if [ -f "$state/datadir" ]; then
    local data
    data=$(cat "$state/datadir")
    if [ -d "$data" ]; then
      as_owner "$bindir/pg_ctl" -D "$data/db" -m immediate -w stop >/dev/null 2>&1 || true
      rm -rf "$data"
    fi
    rm -f "$state/datadir" "$state/conninfo" "$state/port"
  fi
}

case "$cmd" in
  start)
    stop_cluster
    data=$(mktemp -d /tmp/travel-pg.XXXXXX)
    echo "$data" >"$state/datadir"
    if [ "$(id -u)" -eq 0 ]; then
      chown postgres "$data"
      user=postgres
    else
      user=$(id -un)
    fi
    as_owner "$bindir/initdb" -D "$data/db" -N -A trust -U "$user" -E UTF8 --locale=C.UTF-8 >"$data/initdb.log" 2>&1 \
      || as_owner "$bindir/initdb" -D "$data/db" -N -A trust -U "$user" -E UTF8 --locale=C >"$data/initdb.log" 2>&1 \
      || { cat "$data/initdb.log" >&2; exit 1; }
    # Members of the group travel_password_logins must give their password (scram) over
    # TCP; every other login is trusted as before. Tests of passwords put their logins in it.
    as_owner sed -i '1i host all +travel_password_logins 127.0.0.1/32 scram-sha-256' "$data/db/pg_hba.conf"
    for attempt in 1 2 3 4 5; do
      port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])' 2>/dev/null \
             || echo $((20000 + RANDOM % 20000)))
      if as_owner "$bindir/pg_ctl" -D "$data/db" -w -t 30 -l "$data/server.log" \
           -o "-c listen_addresses=127.0.0.1 -p $port -c unix_socket_directories=$data -c fsync=off -c full_page_writes=off" \
           start >/dev/null 2>&1; then
        as_owner "$bindir/psql" -q -h "$data" -p "$port" -U "$user" -d postgres \
          -c "create role travel_password_logins nologin" >/dev/null
        echo "host=127.0.0.1 port=$port user=$user dbname=postgres" >"$state/conninfo"
        echo "$port" >"$state/port"
        exit 0
      fi
    done
    cat "$data/server.log" >&2 || true
    exit 1
    ;;
  stop)
    stop_cluster
    ;;
  halt)
    data=$(cat "$state/datadir")
    as_owner "$bindir/pg_ctl" -D "$data/db" -m immediate -w stop >/dev/null
    ;;
  resume)
    data=$(cat "$state/datadir")
    port=$(cat "$state/port")
    as_owner "$bindir/pg_ctl" -D "$data/db" -w -t 30 -l "$data/server.log" \
      -o "-c listen_addresses=127.0.0.1 -p $port -c unix_socket_directories=$data -c fsync=off -c full_page_writes=off" \
      start >/dev/null
    ;;
  *)
    echo "usage: $0 start|stop STATE_DIR" >&2
    exit 2
    ;;
esac

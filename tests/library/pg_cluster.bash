# A PostgreSQL server of its own in a scratch folder, for the tests: its
# data, its Unix socket and its log all in the folder, no TCP port, every
# local user trusted. Sourced by scripts/test and the server's shell tests.
# root may not run the server: as root the folder is handed to the
# 'postgres' user the Debian package makes, and the server runs as it.

pg_bin() {
  local d
  d=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
  [ -n "$d" ] && [ -x "$d/pg_ctl" ] || return 1
  echo "$d"
}

# pg_as_owner DIR CMD...: runs CMD as the user who runs the server in DIR.
pg_as_owner() {
  local dir=$1; shift
  if [ "$(id -u)" -eq 0 ]; then
    (cd / && runuser -u postgres -- "$@")
  else
    "$@"
  fi
}

# pg_cluster_init DIR: a new server's data in DIR/data (DIR must exist).
pg_cluster_init() {
  local dir=$1 bin
  bin=$(pg_bin) || { echo "PostgreSQL's server programs are not installed (scripts/setup installs them)" >&2; return 1; }
  if [ "$(id -u)" -eq 0 ]; then
    id postgres >/dev/null 2>&1 || { echo "no 'postgres' user to run the test server as" >&2; return 1; }
    chown postgres "$dir"
    chmod 755 "$dir"
  fi
  pg_as_owner "$dir" "$bin/initdb" -D "$dir/data" -U tarn2 -A trust -E UTF8 --locale=C.UTF-8 --no-sync \
    >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; return 1; }
}

# pg_cluster_start DIR: starts it and waits until it takes connections.
pg_cluster_start() {
  local dir=$1 bin
  bin=$(pg_bin) || return 1
  # fsync off: the tests' data is thrown away, and a server killed in a
  # test is restarted on the same files, which a killed process leaves as
  # they were with or without it. Commits stay synchronous: a commit must be
  # in the system's hands before it returns, or a server killed a moment
  # later forgets it, as a test that kills one would see.
  pg_as_owner "$dir" "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
    -o "-k $dir -c listen_addresses= -c fsync=off -c full_page_writes=off -c max_connections=100" \
    start >/dev/null || { tail -20 "$dir/server.log" >&2; return 1; }
}

# pg_cluster_stop DIR: stops it quickly.
pg_cluster_stop() {
  local dir=$1 bin
  bin=$(pg_bin) || return 0
  [ -e "$dir/data/postmaster.pid" ] || return 0
  pg_as_owner "$dir" "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
}

# The server's process id.
pg_cluster_pid() { head -1 "$1/data/postmaster.pid"; }

# The connection string of its 'postgres' database.
pg_cluster_conninfo() { echo "host=$1 user=tarn2 dbname=postgres"; }

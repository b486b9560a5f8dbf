#!/usr/bin/env bash
# Runs a command with a throwaway PostgreSQL 15 cluster on a free loopback port.
# The cluster lives in a temporary folder owned by an unprivileged user (initdb
# refuses to run as root) and is stopped and removed when the command ends.
# The command sees ORVEK_TEST_PG_HOST, ORVEK_TEST_PG_PORT and ORVEK_TEST_PG_USER.
# The cluster skips flushing to the disk (fsync=off) unless ORVEK_PG_FSYNC=on, as
# benchmarks ask for when they measure what a real server pays.
set -euo pipefail

pgbin=/usr/lib/postgresql/15/bin
if [ ! -x "$pgbin/initdb" ]; then
    echo "PostgreSQL 15 server binaries not found in $pgbin" >&2
    exit 1
fi

run_as=()
owner=$(id -un)
if [ "$(id -u)" -eq 0 ]; then
    owner=postgres
    id "$owner" >/dev/null 2>&1 || useradd --system --no-create-home "$owner"
    run_as=(runuser -u "$owner" --)
fi

cluster=$(mktemp -d /tmp/orvek-pg.XXXXXX)
chown "$owner" "$cluster"
chmod 700 "$cluster"

port_in_use() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
port=""
for _ in $(seq 1 50); do
    candidate=$((20000 + RANDOM % 40000))
    if ! port_in_use "$candidate"; then port=$candidate; break; fi
done
[ -n "$port" ] || { echo "no free port found" >&2; exit 1; }

cleanup() {
    "${run_as[@]}" "$pgbin/pg_ctl" -D "$cluster/data" -m immediate stop >/dev/null 2>&1 || true
    rm -rf "$cluster"
}
trap cleanup EXIT

"${run_as[@]}" "$pgbin/initdb" -D "$cluster/data" -U orvek --auth=trust -E UTF8 \
    --locale=C.UTF-8 >"$cluster/initdb.log" 2>&1 || { cat "$cluster/initdb.log" >&2; exit 1; }
"${run_as[@]}" "$pgbin/pg_ctl" -D "$cluster/data" -l "$cluster/server.log" -w \
    -o "-c listen_addresses=127.0.0.1 -p $port -k $cluster -c fsync=${ORVEK_PG_FSYNC:-off} -c max_connections=200" \
    start >/dev/null || { cat "$cluster/server.log" >&2; exit 1; }

export ORVEK_TEST_PG_HOST=127.0.0.1 ORVEK_TEST_PG_PORT=$port ORVEK_TEST_PG_USER=orvek
echo "PostgreSQL test cluster on 127.0.0.1:$port"
"$@"

# A private PostgreSQL 15 server for the end-to-end scripts, sourced after
# common.sh's setup: a cluster in $W/pg listening only on a unix socket there,
# with password authentication. Run as the user postgres when the tests run as
# root.

source "$src/tests/e2e/lib/servers.sh"

# The sanitizer build's leak check knows the PostgreSQL drivers' own blocks.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$src/cmake/lsan.supp:print_suppressions=0}

# pg_start PORT PASSWORD: makes and starts the server ($PGD is its folder and
# socket directory) and stops it at exit (servers.sh's at_exit). On failure
# prints the log, counts a failure and returns non-zero.
pg_start() {
	local port=$1 pw=$2 bindir=/usr/lib/postgresql/15/bin
	PGD="$W/pg"
	mkdir -p "$PGD"
	echo "$pw" >"$PGD/pw"
	as_pg=()
	if [ "$(id -u)" = 0 ]; then
		chown -R postgres "$PGD"
		chmod 755 "$W"
		as_pg=(/usr/sbin/runuser -u postgres --)
	fi
	"${as_pg[@]}" "$bindir/initdb" -D "$PGD/data" -U postgres --auth=scram-sha-256 --pwfile="$PGD/pw" -E UTF8 \
		--locale=C --no-sync >"$W/pg.log" 2>&1
	printf "listen_addresses = ''\nunix_socket_directories = '%s'\nport = %s\nfsync = off\n" "$PGD" "$port" \
		>>"$PGD/data/postgresql.conf"
	PG_BIN=$bindir
	# Stopped at exit also when the start timed out half-way.
	at_exit '"${as_pg[@]}" "$PG_BIN/pg_ctl" -D "$PGD/data" -m immediate -w stop >/dev/null 2>&1'
	if ! "${as_pg[@]}" "$bindir/pg_ctl" -D "$PGD/data" -l "$PGD/server.log" -w -t 60 start >>"$W/pg.log" 2>&1; then
		echo "PostgreSQL did not start:"; cat "$W/pg.log"
		failed=$((failed + 1))
		return 1
	fi
}

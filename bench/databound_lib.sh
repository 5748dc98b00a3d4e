# Shared by bench/databound_build.sh and bench/peers_databound.sh (sourced):
#   databound_work [folder]   W: the folder given (made), else a temporary one
#                             removed at the end
#   databound_data <n> <dir>  the data of n products in dir (databound_pool.py)
#   databound_run <bin> <dir> the program builds dir's products into
#                             dir/items.pdf (output in dir/log)
databound_src=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
databound_work() {
	if [ -n "${1:-}" ]; then
		W=$1
		mkdir -p "$W"
	else
		W=$(mktemp -d)
		trap 'rm -rf "$W"' EXIT
	fi
	W=$(cd "$W" && pwd)
}
databound_data() {
	rm -rf "$2"
	mkdir -p "$2/home" "$2/cache"
	python3 "$databound_src/bench/databound_pool.py" "$databound_src" "$2" "$1"
}
databound_run() {
	HOME="$2/home" ${PERF:-} "$1/vomra_pdf" --no_bash_colors -x "$2/cache" -c "$2/conn.xml" -l b -p "$2/items.xml" \
		>>"$2/log" 2>&1
}

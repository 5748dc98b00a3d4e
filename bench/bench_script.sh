#!/usr/bin/env bash
# The script interpreter's loop time against Debian's python3
# (/usr/bin/python3) on the same work:
#   sum      an integer sum to N inside a function (N = 10,000,000)
#   global   the same loop on global variables (python3: at module level)
#   nested   K = N / 5 turns of two nested loops (K / 1000 by 1000) with an
#            if/else on the indexes
#   call     K calls of a two-argument function in a loop
#   float    K turns of float arithmetic (values exact in single and double
#            precision, so that both sides give the same sum)
#   sort     M pseudo-random integers appended to a list and sorted (M = 100,000),
#            ten lists (the 64-bit integer list, indexed as python3's list)
#   append   M appends of a two-character text to one string in a function,
#            a hundred strings (so that each side's loop time is well above
#            its start-up, which is subtracted)
# Each case runs R times (5 unless given) in each language; the median CPU
# time (user + system: both run the loop on one thread, and CPU time is what
# a shared machine disturbs least) of an empty script (start-up, and for
# vomra_pdf the one-page export around the script) is subtracted from each
# side's median, and the table gives both loop times and their ratio. Exits
# 1 when a case's ratio is above LIMIT (3 unless given in the environment).
#
#   bench/bench_script.sh <build>/bin[/vomra_pdf] [N] [M] [R]
set -uo pipefail
# (the binary itself, or the folder holding it)
if [[ -f "$1" ]]; then
	exe=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
else
	exe=$(cd "$1" && pwd)/vomra_pdf
fi
src=$(cd "$(dirname "$0")/.." && pwd)
N=${2:-10000000}
M=${3:-100000}
R=${4:-5}
LIMIT=${LIMIT:-3}
K=$((N / 5))
PY=/usr/bin/python3
W=$(mktemp -d)
trap 'rm -rf "$W"' EXIT

cat >"$W/empty.c" <<'S'
int main () { return 0; }
S
: >"$W/empty.py"
cat >"$W/sum.c" <<S
int run () { int i; int s = 0; for (i = 0; i < $N; i++) { s += i; } return s; }
int main () { printf ("%d\n", run ()); return 0; }
S
cat >"$W/sum.py" <<S
def run():
    s = 0
    for i in range($N):
        s += i
    return s
print(run())
S
cat >"$W/global.c" <<S
int i; int s = 0;
int main () { for (i = 0; i < $N; i++) { s += i; } printf ("%d\n", s); return 0; }
S
cat >"$W/global.py" <<S
s = 0
for i in range($N):
    s += i
print(s)
S
cat >"$W/nested.c" <<S
int run () { int i; int j; int s = 0;
  for (i = 0; i < $((K / 1000)); i++) { for (j = 0; j < 1000; j++) { if ((i + j) % 3 == 0) s += j; else s -= 1; } }
  return s; }
int main () { printf ("%d\n", run ()); return 0; }
S
cat >"$W/nested.py" <<S
def run():
    s = 0
    for i in range($((K / 1000))):
        for j in range(1000):
            if (i + j) % 3 == 0:
                s += j
            else:
                s -= 1
    return s
print(run())
S
cat >"$W/call.c" <<S
int add (int a, int b) { return a + b; }
int run () { int i; int s = 0; for (i = 0; i < $K; i++) { s = add (s, i); } return s; }
int main () { printf ("%d\n", run ()); return 0; }
S
cat >"$W/call.py" <<S
def add(a, b):
    return a + b
def run():
    s = 0
    for i in range($K):
        s = add(s, i)
    return s
print(run())
S
cat >"$W/float.c" <<S
int run () { int i; float x; float s = 0.0;
  for (i = 0; i < $K; i++) { x = (float) (i % 8); s = s + (x * 0.5 - 1.5); }
  return (int) s; }
int main () { printf ("%d\n", run ()); return 0; }
S
cat >"$W/float.py" <<S
def run():
    s = 0.0
    for i in range($K):
        x = float(i % 8)
        s = s + (x * 0.5 - 1.5)
    return int(s)
print(run())
S
cat >"$W/sort.c" <<S
int run () { int l; int k; int i; int x = 12345; int s = 0;
  for (k = 0; k < 10; k++) { l = list64::alloc ();
    for (i = 0; i < $M; i++) { x = (x * 1103515245 + 12345) % 2147483648; list64::append (l, x); }
    list64::sort (l, 0); for (i = 0; i < $M; i = i + 1000) s += list64::get (l, i) % 1000; list64::release (l); }
  return s; }
int main () { printf ("%d\n", run ()); return 0; }
S
cat >"$W/sort.py" <<S
def run():
    x = 12345
    s = 0
    for k in range(10):
        l = []
        for i in range($M):
            x = (x * 1103515245 + 12345) % 2147483648
            l.append(x)
        l.sort()
        for i in range(0, $M, 1000):
            s += l[i] % 1000
    return s
print(run())
S
cat >"$W/append.c" <<S
int run () { String s; int k; int i; int n = 0;
  for (k = 0; k < 100; k++) { s = string::alloc (); for (i = 0; i < $M; i++) { string::append (s, "ab"); }
    n += string::length (s); string::release (s); }
  return n; }
int main () { printf ("%d\n", run ()); return 0; }
S
cat >"$W/append.py" <<S
def run():
    n = 0
    for k in range(100):
        s = ""
        for i in range($M):
            s += "ab"
        n += len(s)
    return n
print(run())
S

# cpu CMD...: the command's CPU time (user + system) in seconds.
cpu() {
	local TIMEFORMAT='%3U %3S'
	{ time "$@" >"$W/out" 2>&1; } 2>"$W/time"
	awk '{print $1 + $2}' "$W/time"
}
median() { sort -g | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
# The command line of each side for one case (commands, not shell functions:
# they run under time).
script() { echo "$exe" --no_bash_colors -x "$W/cache" -i "$src/examples/one-page.vezi" -e "$W/$1.c" -o "$W/o.pdf"; }
py() { echo "$PY" "$W/$1.py"; }
# times SIDE CASE: the median of R runs.
times() {
	local -a cmd
	read -r -a cmd <<<"$("$1" "$2")"
	for ((r = 0; r < R; r++)); do cpu "${cmd[@]}"; done | median
}

# The results agree before anything is timed.
for c in sum global nested call float sort append; do
	$(script "$c") >"$W/a" 2>&1
	$(py "$c") >"$W/b"
	if ! grep -qxF "$(cat "$W/b")" "$W/a"; then
		echo "bench_script: $c gives another result than $PY ($(cat "$W/b"))" >&2
		exit 1
	fi
done

s0=$(times script empty)
p0=$(times py empty)
printf 'start-up: vomra_pdf %.3f s, python3 %.3f s (subtracted)\n' "$s0" "$p0"
printf '%-8s %12s %12s %8s\n' case vomra_pdf python3 ratio
over=0
for c in sum global nested call float sort append; do
	s=$(echo "$(times script "$c") - $s0" | bc -l)
	p=$(echo "$(times py "$c") - $p0" | bc -l)
	ratio=$(echo "$s / $p" | bc -l)
	printf '%-8s %10.3f s %10.3f s %8.2f\n' "$c" "$s" "$p" "$ratio"
	if (($(echo "$ratio > $LIMIT" | bc -l))); then
		echo "bench_script: $c takes more than $LIMIT times as long as $PY" >&2
		over=1
	fi
done
exit "$over"

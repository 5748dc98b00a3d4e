#!/usr/bin/env bash
# The stages of scripts/build release around llvm-bolt, on a scratch tree
# whose compiler, profile runs and bolt tools are stand-ins: the build
# commands only make the program files, so that each case takes a second.
#   - without llvm-bolt and merge-fdata the release build still ends well:
#     one line says the third stage is left out, and vomra_pdf stays as the
#     second stage linked it;
#   - a failing merge-fdata fails the build, shows the end of its log and
#     leaves no program behind.
set -uo pipefail
src=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib/common.sh"

W=$(mktemp -d)
[ -n "${KEEP:-}" ] || trap 'rm -rf "$W"' EXIT

# A tree holding the build script, with a profile-run that records nothing.
mkdir -p "$W/tree/scripts"
cp "$src/scripts/build" "$W/tree/scripts/build"
printf '#!/usr/bin/env bash\nexit 0\n' >"$W/tree/scripts/profile-run"
chmod +x "$W/tree/scripts/profile-run"

# The tools the script calls, and nothing else: /usr/bin may hold llvm-bolt.
mkdir -p "$W/bin"
for tool in bash awk readlink tail find mv chmod rm mkdir touch dirname cat cp nproc; do
	ln -s "$(command -v "$tool")" "$W/bin/$tool"
done
# cmake: a configure makes the build file, a build the two programs.
cat >"$W/bin/cmake" <<'EOF'
#!/usr/bin/env bash
if [[ $1 == --build ]]; then
	mkdir -p "$2/bin"
	printf 'linked\n' >"$2/bin/vomra_pdf"
	printf 'linked\n' >"$2/bin/pgraster"
	chmod +x "$2/bin/vomra_pdf" "$2/bin/pgraster"
else
	mkdir -p "$W_TREE/build-release"
	touch "$W_TREE/build-release/build.ninja"
fi
EOF
chmod +x "$W/bin/cmake"
export W_TREE=$W/tree

run_release() { # PATH for the run; output into $CHECK_LOG, status in $rc
	rm -rf "$W/tree/build-release"
	(cd "$W/tree" && PATH=$1 scripts/build release) >"$CHECK_LOG" 2>&1
	rc=$?
}

# --- no llvm-bolt ---
CHECK_LOG=$W/nobolt.log
run_release "$W/bin"
checks "without llvm-bolt the stage is left out" \
	"test $rc = 0;has 'llvm-bolt or merge-fdata not found';has 'vomra_pdf stays as linked';test \$(grep -c 'scripts/build:' $CHECK_LOG) = 1;grep -qx linked $W/tree/build-release/bin/vomra_pdf;test ! -e $W/tree/build-release/bolt"

# --- a failing merge-fdata ---
# llvm-bolt copies its input to its output; merge-fdata fails with a message.
mkdir -p "$W/bolt"
cat >"$W/bolt/llvm-bolt" <<'EOF'
#!/usr/bin/env bash
in=$1
shift
while (($#)); do
	if [[ $1 == -o ]]; then
		cp "$in" "$2"
		shift
	fi
	shift
done
EOF
printf '#!/usr/bin/env bash\necho "merge-fdata: no profile in run.fdata (planted)" >&2\nexit 1\n' >"$W/bolt/merge-fdata"
chmod +x "$W/bolt/llvm-bolt" "$W/bolt/merge-fdata"
CHECK_LOG=$W/merge.log
run_release "$W/bin:$W/bolt"
# llvm-bolt's stage needs 5 GB of memory available: with less it is left out.
if grep -q 'MB of memory available' "$CHECK_LOG"; then
	echo "SKIPPED: the failing merge-fdata (less than 5 GB of memory available)"
else
	checks "a failing merge-fdata shows its log and fails the build" \
		"test $rc != 0;has 'no profile in run.fdata (planted)';test ! -e $W/tree/build-release/bin/vomra_pdf"
fi
finish

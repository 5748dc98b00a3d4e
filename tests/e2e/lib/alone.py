#!/usr/bin/env python3
"""Compiles files on their own, one -fsyntax-only translation unit each.

    alone.py BUILD ROOT [--sources] [--jobs N] [FILE...]

BUILD is a build folder (its compile_commands.json gives the compiler and the
flags), ROOT the source tree. Without FILEs every header under ROOT's src/,
tests/, tools/, bench/, app/ and examples/ is checked, each as the only line
of a translation unit (#include "<header>"); with --sources also every source
the build compiles, on its own (a unity build compiles it inside a batch,
where the batch's earlier files may have included what it uses). FILEs
(headers or sources, any path) replace that list.

A header is compiled with the flags of a target that compiles sources of its
folder (or of the nearest folder above that has some), so that the kit's
headers get the kit's flags, a test area's headers its test program's. The
build's precompiled headers are left out: they would hide a missing include.

Prints one block per file that fails ("<file>: does not compile on its own"
and the compiler's first lines), then "N of M files compile on their own". Status 0 when all
compile, 1 when one fails, 2 when there is nothing to check.
"""
import collections
import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys

HEADER_DIRS = ("src", "tests", "tools", "bench", "app", "examples")
HEADER_SUFFIXES = (".h", ".hpp")
ERROR_LINES = 12


def target_of(command_args):
    for arg in command_args:
        m = re.search(r"CMakeFiles/([^/]+)\.dir/", arg)
        if m:
            return m.group(1)
    return None


def clean_flags(args, source):
    """The compile command without its output, its input, its dependency
    file and its precompiled header."""
    out = []
    i = 1
    skip_next = {"-o", "-c", "-MF", "-MT", "-MQ", "-include"}
    while i < len(args):
        a = args[i]
        if a in skip_next:
            i += 2
            continue
        if a in ("-MD", "-MMD", "-Winvalid-pch") or a == source:
            i += 1
            continue
        # clang's form of a precompiled header: -Xclang -include-pch -Xclang
        # <pch> -Xclang -include -Xclang <header>.
        if a == "-Xclang" and i + 1 < len(args) and args[i + 1] in ("-include-pch", "-include"):
            i += 4
            continue
        if a.startswith("-include") and a != "-include":
            i += 1
            continue
        out.append(a)
        i += 1
    return args[0], out


def load_build(build):
    path = os.path.join(build, "compile_commands.json")
    with open(path) as f:
        entries = json.load(f)
    targets = {}  # target -> (compiler, flags)
    sources = []  # (source, target)
    per_dir = collections.defaultdict(collections.Counter)  # folder -> targets of its sources
    for e in entries:
        args = e["arguments"] if "arguments" in e else shlex.split(e["command"])
        src = os.path.normpath(os.path.join(e["directory"], e["file"]))
        target = target_of(args)
        if target is None:
            continue
        if target not in targets:
            targets[target] = clean_flags(args, e["file"])
        batch = re.search(r"/Unity/unity_[^/]*\.cxx$", src)
        files = unity_members(src) if batch else [src]
        for s in files:
            sources.append((s, target))
            per_dir[os.path.dirname(s)][target] += 1
    return targets, sources, per_dir


def unity_members(batch):
    members = []
    with open(batch) as f:
        for line in f:
            m = re.match(r'\s*#\s*include\s+"([^"]+)"', line)
            if m:
                members.append(os.path.normpath(m.group(1)))
    return members


def header_target(header, root, per_dir, targets):
    """The target whose flags compile this header."""
    d = os.path.dirname(os.path.abspath(header))
    root = os.path.abspath(root)
    while True:
        if d in per_dir:
            return per_dir[d].most_common(1)[0][0]
        if d == root or len(d) <= len(root) or d == os.path.dirname(d):
            break
        d = os.path.dirname(d)
    rel = os.path.relpath(header, root)
    if rel.startswith("tests" + os.sep):
        tests = sorted(t for t in targets if t.startswith("test_"))
        if tests:
            return tests[0]
    return "vomra" if "vomra" in targets else None


def test_defines(root, build):
    """The locations a test program is compiled with, for test headers
    checked in a build without the test programs."""
    return ['-DVOMRA_SOURCE_DIR="%s"' % root, '-DVOMRA_FIXTURES="%s/tests/fixtures"' % root,
            '-DVOMRA_BIN_DIR="%s/bin"' % build]


def all_headers(root):
    found = []
    for top in HEADER_DIRS:
        base = os.path.join(root, top)
        for d, dirs, files in os.walk(base):
            dirs[:] = sorted(x for x in dirs if x not in ("fixtures", "corpus"))
            for f in sorted(files):
                if f.endswith(HEADER_SUFFIXES):
                    found.append(os.path.join(d, f))
    return found


def compile_alone(job):
    name, compiler, flags, code, kind = job
    if kind == "header":
        cmd = [compiler] + flags + ["-fsyntax-only", "-x", "c++", "-"]
        inp = code
    else:
        cmd = [compiler] + flags + ["-fsyntax-only", code]
        inp = ""
    p = subprocess.run(cmd, input=inp, capture_output=True, text=True)
    return name, p.returncode, p.stderr


def main(argv):
    args = argv[1:]
    with_sources = "--sources" in args
    args = [a for a in args if a != "--sources"]
    jobs = os.cpu_count() or 2
    if "--jobs" in args:
        i = args.index("--jobs")
        jobs = int(args[i + 1])
        del args[i:i + 2]
    if len(args) < 2:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    build, root, files = os.path.abspath(args[0]), os.path.abspath(args[1]), args[2:]
    try:
        targets, sources, per_dir = load_build(build)
    except (OSError, ValueError) as e:
        print("cannot read the compile commands of %s: %s" % (build, e))
        return 2
    if not files:
        files = all_headers(root)
        if with_sources:
            files += sorted({s for s, _ in sources if not re.search(r"/Unity/", s)})
    source_target = dict(sources)
    work = []
    for f in files:
        f = os.path.abspath(f)
        name = os.path.relpath(f, root) if f.startswith(root + os.sep) else f
        if f.endswith(HEADER_SUFFIXES):
            target = header_target(f, root, per_dir, targets)
            kind, code = "header", '#include "%s"\n' % f
        else:
            target = source_target.get(f) or header_target(f, root, per_dir, targets)
            kind, code = "source", f
        if target is None:
            print("%s: no target of %s gives its flags" % (name, build))
            return 2
        compiler, flags = targets[target]
        if name.startswith("tests" + os.sep) and not target.startswith("test_"):
            flags = flags + test_defines(root, build)
        work.append((name, compiler, flags, code, kind))
    if not work:
        print("nothing to check under %s" % root)
        return 2
    failed = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        for name, rc, err in pool.map(compile_alone, work):
            if rc != 0:
                failed += 1
                print("%s: does not compile on its own" % name)
                lines = [l for l in err.splitlines() if l.strip()]
                for line in lines[:ERROR_LINES]:
                    print("    " + line)
    print("%d of %d files compile on their own" % (len(work) - failed, len(work)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

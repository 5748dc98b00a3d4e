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

Most of the time of such a compile goes to the standard (and other system)
headers. A preprocessing pass (-E -H -fdirectives-only, a tenth of a
compile's time) lists the system files each file's translation unit opens;
the system headers a few files include are compiled into a precompiled
header of the same flags, and a file is compiled after one of them only when
every system file that header holds is one its own translation unit opens as
well: it then sees no declaration it would not see alone, only some of them
earlier (so never a file that includes anything below a line of its code,
which would see them before it includes them). A file that fails that way is compiled once more without it, and
that compile's result is the one reported.

Prints one block per file that fails ("<file>: does not compile on its own"
and the compiler's first lines), how many files were compiled after a
precompiled header, then "N of M files compile on their own". Status 0 when all
compile, 1 when one fails, 2 when there is nothing to check.
"""
import collections
import concurrent.futures
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

HEADER_DIRS = ("src", "tests", "tools", "bench", "app", "examples")
HEADER_SUFFIXES = (".h", ".hpp")
ERROR_LINES = 12
# A precompiled header is built for a set of system headers only when the
# files that may use it would parse at least this many times its size.
PCH_MIN_GAIN = 4
PCH_MAX = 6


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


def run_alone(job, mode, extra=()):
    """Runs the compiler on one file's translation unit: -fsyntax-only, or
    the preprocessing pass that lists the files it opens (-H)."""
    name, compiler, flags, code, kind, _ = job
    cmd = [compiler] + flags + list(extra) + mode
    if kind == "header":
        cmd += ["-x", "c++", "-"]
        inp = code
    else:
        cmd += [code]
        inp = ""
    return subprocess.run(cmd, input=inp, capture_output=True, text=True)


COMMENTS = re.compile(r"//[^\n]*|/\*.*?\*/", re.S)


def includes_after_code(path):
    """Whether the file includes anything after a line of code: a file
    compiled after a precompiled header sees what that header holds before
    its own first line, so a name it uses above a later #include would be
    declared there and not alone."""
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            text = COMMENTS.sub("", f.read())
    except OSError:
        return True
    code = False
    for line in text.splitlines():
        line = line.strip()
        if not line:
            continue
        if line.startswith("#"):
            if code and re.match(r"#\s*include\b", line):
                return True
        else:
            code = True
    return False


def compile_alone(job, pch=None):
    if pch is not None:
        p = run_alone(job, ["-fsyntax-only"], ["-include", pch])
        if p.returncode == 0:
            return job[0], 0, p.stderr
    p = run_alone(job, ["-fsyntax-only"])
    return job[0], p.returncode, p.stderr


def opened_files(p):
    """[(depth, path)] of the files a -H run opened, or None when it failed."""
    if p.returncode != 0:
        return None
    tree = []
    for line in p.stderr.splitlines():
        m = re.match(r"(\.+) (\S.*)$", line)
        if m:
            tree.append((len(m.group(1)), os.path.realpath(m.group(2))))
    return tree


class SystemHeaders:
    """The system files of the translation units of one compiler and flags,
    and the precompiled headers built for them."""

    def __init__(self, compiler, flags, project_dirs):
        self.compiler, self.flags = compiler, flags
        self.project = [os.path.realpath(d) for d in project_dirs]
        for i, a in enumerate(flags):
            if a in ("-I", "-iquote") and i + 1 < len(flags):
                self.project.append(os.path.realpath(flags[i + 1]))
            elif a.startswith("-I") and len(a) > 2:
                self.project.append(os.path.realpath(a[2:]))
        self.search = None
        self.known = {}

    def is_project(self, path):
        if path not in self.known:
            self.known[path] = any(path == d or path.startswith(d + os.sep) for d in self.project)
        return self.known[path]

    def split(self, tree):
        """(the system files the unit opens, those a project file or the
        unit itself includes, in order)."""
        opened, top, parents = set(), [], []
        for depth, path in tree:
            del parents[depth - 1:]
            if not self.is_project(path):
                opened.add(path)
                if all(self.is_project(x) for x in parents) and path not in top:
                    top.append(path)
            parents.append(path)
        return frozenset(opened), top

    def include_name(self, path):
        """The name an #include <...> finds this file by, or None."""
        if self.search is None:
            p = subprocess.run([self.compiler] + self.flags + ["-E", "-v", "-x", "c++", os.devnull],
                               capture_output=True, text=True)
            lines = p.stderr.splitlines()
            self.search = []
            if "#include <...> search starts here:" in lines:
                for line in lines[lines.index("#include <...> search starts here:") + 1:]:
                    if not line.startswith(" "):
                        break
                    self.search.append(os.path.realpath(line.split(" (")[0].strip()))
        for d in self.search:
            if path.startswith(d + os.sep):
                name = os.path.relpath(path, d)
                found = next((os.path.realpath(os.path.join(e, name)) for e in self.search
                              if os.path.exists(os.path.join(e, name))), None)
                return name if found == path else None
        return None


def choose_headers(units):
    """The sets of system files worth precompiling for one compiler and
    flags, the most used first: units is [(index, opened files, top
    includes)]; returns [(opened files, top includes)] of some of them."""
    size = {}
    candidates, weight = {}, {}
    for _, opened, top in units:
        if opened and opened not in candidates:
            candidates[opened] = top
            weight[opened] = sum(size.setdefault(f, os.path.getsize(f) if os.path.exists(f) else 0)
                                 for f in opened)
    usable = {c: [u[0] for u in units if c <= u[1]] for c in candidates}
    best = {u[0]: 0 for u in units}
    chosen = []
    while candidates and len(chosen) < PCH_MAX:
        gains = {c: sum(max(0, weight[c] - best[i]) for i in usable[c]) for c in candidates}
        c = max(gains, key=lambda c: (gains[c], len(c)))
        if gains[c] < PCH_MIN_GAIN * weight[c]:
            break
        chosen.append((c, candidates.pop(c)))
        for i in usable[c]:
            best[i] = max(best[i], weight[c])
    return chosen


def build_headers(work, build, root, pool):
    """For each unit of work: the precompiled header it is compiled after
    (its text's path), or None."""
    groups = collections.defaultdict(list)
    for i, (_, compiler, flags, _, _, _) in enumerate(work):
        groups[(compiler, tuple(flags))].append(i)
    trees = list(pool.map(lambda job: opened_files(run_alone(job, ["-E", "-H", "-fdirectives-only",
                                                                      "-o", os.devnull])), work))
    scratch = tempfile.mkdtemp(prefix="alone-")
    pchs = []  # (path of its text, flags key, system files it holds, unit indexes)
    for key, indexes in groups.items():
        system = SystemHeaders(key[0], list(key[1]), (root, build))
        units = [(i,) + system.split(trees[i]) for i in indexes if trees[i] is not None]
        for files, top in choose_headers(units):
            names = [n for n in (system.include_name(p) for p in top) if n]
            if not names:
                continue
            text = os.path.join(scratch, "pch%d.h" % len(pchs))
            with open(text, "w") as f:
                f.write("".join("#include <%s>\n" % n for n in names))
            pchs.append((text, system, [u for u in units if files <= u[1]]))

    def make(entry):
        text, system, users = entry
        p = subprocess.run([system.compiler] + system.flags + ["-x", "c++-header", text, "-o", text + ".gch"],
                           capture_output=True, text=True)
        if p.returncode != 0:
            return None
        tree = opened_files(subprocess.run([system.compiler] + system.flags + ["-E", "-H", "-fdirectives-only",
                                            "-o", os.devnull, text],
                                           capture_output=True, text=True))
        return None if tree is None else system.split(tree)[0]
    held = list(pool.map(make, pchs))
    chosen, weight = [None] * len(work), [0] * len(work)
    late = [includes_after_code(path) for _, _, _, _, _, path in work]
    for (text, _, users), files in zip(pchs, held):
        if files is None:
            continue
        for i, opened, _ in users:
            # Exactly what the header holds, which the unit must open as well,
            # and only where the file includes nothing below its code.
            if files <= opened and len(files) > weight[i] and not late[i]:
                chosen[i], weight[i] = text, len(files)
    return chosen, scratch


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
        work.append((name, compiler, flags, code, kind, f))
    if not work:
        print("nothing to check under %s" % root)
        return 2
    failed = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        pch, scratch = build_headers(work, build, root, pool)
        results = list(pool.map(compile_alone, work, pch))
        shutil.rmtree(scratch, ignore_errors=True)
        for name, rc, err in results:
            if rc != 0:
                failed += 1
                print("%s: does not compile on its own" % name)
                lines = [l for l in err.splitlines() if l.strip()]
                for line in lines[:ERROR_LINES]:
                    print("    " + line)
    used = sum(1 for p in pch if p is not None)
    print("%d files compiled after a precompiled header of their system headers (%d built)"
          % (used, len(set(pch) - {None})))
    print("%d of %d files compile on their own" % (len(work) - failed, len(work)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

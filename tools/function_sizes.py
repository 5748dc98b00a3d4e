#!/usr/bin/env python3
"""Lines and largest functions of a source tree, per folder.

    tools/function_sizes.py [--root src] [--depth 1] [--over 200] [--top 0]
                            [--max-file 1500 --strict]

Prints one row a folder (files, lines, functions, the largest function with
its place and length, how many are longer than --over), then every function
longer than --over, longest first; --top N lists the N longest of the tree.
A function runs from the line its name stands on to its closing brace.
--max-file N also lists every file longer than N lines; with --strict the
status is 1 when a file or a function is over its bound (tests/e2e/
source_sizes.sh holds src/, app/ and tools/ to them).

The scan matches braces over .cpp and .h files with comments, strings and
character literals taken out: a brace opened after a parameter list (or
after const, override, noexcept, final, mutable or a trailing return type)
at the level of a file, a namespace or a class opens a function; braces
inside it belong to it (lambdas, local classes). It does not expand macros
and reads no includes, so a function made by a macro counts where the macro
is used.
"""

import argparse
import os
import re
import sys

SCOPE_WORDS = ("namespace", "class", "struct", "union", "enum")
BODY_WORDS = {"const", "override", "final", "noexcept", "mutable", "try"}
INIT_LIST = re.compile(r"\)\s*(?:noexcept\s*)?:(?!:)")
NAME_BEFORE_PAREN = re.compile(r"((?:[A-Za-z_~][\w]*\s*(?:<[^()]*?>)?\s*::\s*)*(?:operator\s*[^\s(]+|~?[A-Za-z_]\w*))\s*$")


def strip_code(text):
    """The text with comments, strings and character literals blanked
    (new lines kept, so that line numbers stay)."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if c == "/" and i + 1 < n and text[i + 1] == "/":
            j = text.find("\n", i)
            i = n if j < 0 else j
            continue
        if c == "/" and i + 1 < n and text[i + 1] == "*":
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("\n" * text.count("\n", i, j))
            i = j
            continue
        if c == "R" and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            if m:
                end = text.find(")" + m.group(1) + '"', i)
                end = n if end < 0 else end + len(m.group(1)) + 2
                out.append('""' + "\n" * text.count("\n", i, end))
                i = end
                continue
        if c in "\"'":
            if c == "'" and i > 0 and text[i - 1].isalnum() and i + 1 < n and text[i + 1].isalnum():
                out.append(c)  # a digit separator: 1'000
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + c)
            i = j + 1
            continue
        if c == "#" and (i == 0 or text[i - 1] == "\n"):
            # A preprocessor line (with its continuations) is no code.
            j = i
            while True:
                k = text.find("\n", j)
                if k < 0:
                    k = n
                    break
                if text[k - 1] != "\\":
                    break
                j = k + 1
            out.append("\n" * text.count("\n", i, k))
            i = k
            continue
        out.append(c)
        i += 1
    return "".join(out)


def function_name(header):
    """The (qualified) name before the first parameter list of a header."""
    depth = 0
    for k, c in enumerate(header):
        if c == "(" and depth == 0:
            m = NAME_BEFORE_PAREN.search(header[:k])
            if m:
                return re.sub(r"\s+", "", m.group(1))
            return None
        if c == "<":
            depth += 1
        elif c == ">" and depth > 0:
            depth -= 1
    return None


def opens_function(header):
    text = header.rstrip()
    if not text or "(" not in text:
        return False
    head = text.lstrip()
    if head.startswith(("template", "extern")):
        head = re.sub(r"^(template\s*<[^{]*?>\s*|extern\s+\"\"\s*)", "", head)
    if re.match(r"(?:typedef\s+)?(?:%s)\b" % "|".join(SCOPE_WORDS), head):
        return False
    if "=" in re.sub(r"operator\s*[=!<>+\-*/%&|^]+|\(.*", "", text):
        return False  # an initialiser: int a[] = {...}
    if text.endswith(")"):
        return True
    word = re.search(r"(\w+)\s*$", text)
    if word and word.group(1) in BODY_WORDS:
        return True
    return "->" in text[text.rfind(")"):]


def scan(path):
    """(name, first line, last line) of every function of one file."""
    with open(path, encoding="utf-8", errors="replace") as f:
        code = strip_code(f.read())
    found = []
    stack = []          # one entry a brace: "scope", "function", "data", "init"
    header_start = 0    # where the text before the next brace began
    line = 1
    line_at = [1]       # line_at[k]: the line of offset k
    for k, c in enumerate(code):
        if c == "\n":
            line += 1
        line_at.append(line)
    func = None         # (name, start line, depth) of the open function
    i = 0
    n = len(code)
    while i < n:
        c = code[i]
        if c == "{":
            if func is not None:
                stack.append("block")
            else:
                header = code[header_start:i]
                before = header.rstrip()
                if INIT_LIST.search(header) and before and (before[-1].isalnum() or before[-1] in "_>"):
                    word = re.search(r"(\w+)\s*$", before)
                    if not (word and word.group(1) in BODY_WORDS):
                        stack.append("init")
                        i += 1
                        continue
                if opens_function(header):
                    name = function_name(header) or "?"
                    offset = header_start + (len(header) - len(header.lstrip()))
                    func = (name, line_at[offset], len(stack))
                    stack.append("function")
                elif re.match(r"\s*(?:template\s*<.*?>\s*)?(?:typedef\s+)?(?:%s)\b" % "|".join(SCOPE_WORDS), header, re.S) or \
                        re.search(r"\bextern\s+\"\"\s*$", header):
                    stack.append("scope")
                else:
                    stack.append("data")
                header_start = i + 1
        elif c == "}":
            kind = stack.pop() if stack else "scope"
            if kind == "init":
                i += 1
                continue
            if kind == "function" and func is not None and func[2] == len(stack):
                found.append((func[0], func[1], line_at[i]))
                func = None
            if func is None:
                header_start = i + 1
        elif c == ";" and func is None and (not stack or stack[-1] in ("scope",)):
            header_start = i + 1
        elif c == ":" and func is None and stack and stack[-1] == "scope":
            # public: / private: / protected: end a header
            m = re.search(r"\b(public|private|protected)\s*$", code[header_start:i])
            if m:
                header_start = i + 1
        i += 1
    return found


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--root", default="src")
    ap.add_argument("--depth", type=int, default=1, help="folder levels below the root a row stands for")
    ap.add_argument("--over", type=int, default=200, help="list the functions longer than this")
    ap.add_argument("--top", type=int, default=0, help="list the N longest functions of the tree")
    ap.add_argument("--max-file", type=int, default=0, help="list the files longer than this")
    ap.add_argument("--strict", action="store_true", help="status 1 when a file or a function is over its bound")
    args = ap.parse_args()

    folders = {}
    everything = []
    long_files = []
    for dirpath, dirnames, filenames in os.walk(args.root):
        dirnames.sort()
        for fn in sorted(filenames):
            if not fn.endswith((".cpp", ".h")):
                continue
            path = os.path.join(dirpath, fn)
            rel = os.path.relpath(path, args.root)
            parts = rel.split(os.sep)[:-1]
            folder = "/".join(parts[: args.depth]) if parts else "."
            with open(path, encoding="utf-8", errors="replace") as f:
                lines = sum(1 for _ in f)
            if args.max_file and lines > args.max_file:
                long_files.append((lines, rel))
            row = folders.setdefault(folder, {"files": 0, "lines": 0, "functions": []})
            row["files"] += 1
            row["lines"] += lines
            for name, first, last in scan(path):
                entry = (last - first + 1, name, rel, first)
                row["functions"].append(entry)
                everything.append(entry)

    print("%-22s %6s %8s %6s  %-46s %6s %5s" % ("folder", "files", "lines", "funcs", "largest function", "lines",
                                               ">%d" % args.over))
    total_files = total_lines = 0
    for folder in sorted(folders):
        row = folders[folder]
        total_files += row["files"]
        total_lines += row["lines"]
        largest = max(row["functions"], default=(0, "-", "", 0))
        over = sum(1 for f in row["functions"] if f[0] > args.over)
        where = "%s (%s:%d)" % (largest[1], largest[2], largest[3]) if largest[2] else "-"
        print("%-22s %6d %8d %6d  %-46s %6d %5d" % (folder, row["files"], row["lines"], len(row["functions"]),
                                                   where, largest[0], over))
    print("%-22s %6d %8d %6d" % ("all", total_files, total_lines, len(everything)))

    longer = sorted((f for f in everything if f[0] > args.over), reverse=True)
    print("\nfunctions over %d lines: %d" % (args.over, len(longer)))
    for size, name, rel, first in longer:
        print("  %5d  %s  %s:%d" % (size, name, rel, first))
    if args.top:
        print("\nthe %d longest functions:" % args.top)
        for size, name, rel, first in sorted(everything, reverse=True)[: args.top]:
            print("  %5d  %s  %s:%d" % (size, name, rel, first))
    if args.max_file:
        print("\nfiles over %d lines: %d" % (args.max_file, len(long_files)))
        for lines, rel in sorted(long_files, reverse=True):
            print("  %5d  %s" % (lines, rel))
    return 1 if args.strict and (longer or long_files) else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Random small programs in the part of the script language that C shares,
run by vomra_pdf (-e) and by a C compiler, their outputs compared.

  c_subset.py BIN SRC WORK [PROGRAMS] [BATCH] [SEED]

Each program (its names prefixed pN_) has globals, a few functions (integer
and float arithmetic, a recursive one, one that writes through an int
pointer or into an array it is given, one that changes a global) and a main
that calls them in loops and branches and prints what they give. BATCH
programs go into one script and one C file, each program's output after a
line "#N". The exit status is 0 when every output agrees; otherwise the first
program that differs is printed with both outputs.

What the generator keeps out of, the places where the script language is not
C: every binary operation is in parentheses (its operators group to the
right); && and || have operands without calls (both sides are always
evaluated); int and float never meet in one operation or assignment (an int
stored into a float keeps its bits), only casts convert; every divisor is a
non-zero expression; array indexes stay inside the array and every element is
written before it is read; every function ends with a return; a call's value
is used alone or with operands that no call can change (C leaves the order of
operands open). C's int is long long (the language's ints are 64 bits),
floats are single precision, and signed arithmetic wraps (-fwrapv).
"""

import os
import random
import subprocess
import sys

INT_OPS = ["+", "-", "*", "<", ">", "<=", ">=", "==", "!=", "&", "|"]
FLOAT_OPS = ["+", "-"]
FLOAT_CONSTS = ["0.5", "1.5", "2.25", "0.75", "3.0", "1.0", "0.125", "4.5"]
FLOAT_SCALES = ["0.5", "0.25", "0.75", "1.0"]
FLOAT_DIVISORS = ["2.0", "4.0", "3.0", "1.5"]


class Gen:
    """One program; c selects the C text. Both texts come from the same
    sequence of random choices."""

    def __init__(self, rnd, prefix, c):
        self.r = rnd
        self.p = prefix
        self.c = c
        self.out = []
        self.funcs = []  # (name, kind, params) callable from later code

    # --- leaves -------------------------------------------------------
    def fconst(self, text):
        return text + "f" if self.c else text

    def int_leaf(self, scope):
        names = scope["ints"]
        if names and self.r.random() < 0.7:
            return self.r.choice(names)
        v = self.r.randint(-20, 40)
        return "(%d)" % v if v < 0 else str(v)

    def float_leaf(self, scope):
        names = scope["floats"]
        if names and self.r.random() < 0.7:
            return self.r.choice(names)
        return self.fconst(self.r.choice(FLOAT_CONSTS))

    # --- expressions (no calls) --------------------------------------
    def iexpr(self, scope, depth=0):
        k = self.r.random()
        if depth >= 3 or k < 0.25:
            return self.int_leaf(scope)
        if k < 0.55:
            op = self.r.choice(INT_OPS)
            return "(%s %s %s)" % (self.iexpr(scope, depth + 1), op, self.iexpr(scope, depth + 1))
        if k < 0.65:
            op = self.r.choice(["/", "%"])
            m = self.r.randint(3, 9)
            return "(%s %s ((%s %% %d) + %d))" % (self.iexpr(scope, depth + 1), op, self.iexpr(scope, depth + 1), m, m + 1)
        if k < 0.72:
            op = self.r.choice(["&&", "||"])
            return "(%s %s %s)" % (self.iexpr(scope, depth + 1), op, self.iexpr(scope, depth + 1))
        if k < 0.78:
            return "(%s %s)" % (self.r.choice(["-", "!", "~"]), self.iexpr(scope, depth + 1))
        if k < 0.84 and scope["arrays"]:
            a, n = self.r.choice(scope["arrays"])
            return "%s[%s]" % (a, self.index(scope, n, depth + 1))
        if k < 0.88 and scope["pointers"]:
            return "(*%s)" % self.r.choice(scope["pointers"])
        if k < 0.94:
            return "((int) %s)" % self.fexpr(scope, depth + 1)
        op = self.r.choice(["<", ">", "<=", ">="])
        return "(%s %s %s)" % (self.fexpr(scope, depth + 1), op, self.fexpr(scope, depth + 1))

    def index(self, scope, n, depth):
        return "((((%s) %% %d) + %d) %% %d)" % (self.iexpr(scope, depth), n, n, n)

    def fexpr(self, scope, depth=0):
        k = self.r.random()
        if depth >= 3 or k < 0.3:
            return self.float_leaf(scope)
        if k < 0.6:
            op = self.r.choice(FLOAT_OPS)
            return "(%s %s %s)" % (self.fexpr(scope, depth + 1), op, self.fexpr(scope, depth + 1))
        if k < 0.72:
            return "(%s * %s)" % (self.fexpr(scope, depth + 1), self.fconst(self.r.choice(FLOAT_SCALES)))
        if k < 0.82:
            return "(%s / %s)" % (self.fexpr(scope, depth + 1), self.fconst(self.r.choice(FLOAT_DIVISORS)))
        if k < 0.9:
            return "(- %s)" % self.fexpr(scope, depth + 1)
        # small ints only, so that the float stays exact enough to print alike
        return "((float) (%s %% 1000))" % self.iexpr(scope, depth + 1)

    # --- calls --------------------------------------------------------
    def call(self, scope, want, allow_nested=True):
        """A call of an earlier function giving type want ('int' or 'float'),
        or None."""
        fs = [f for f in self.funcs if f[1] == want]
        if not fs:
            return None
        name, _, params = self.r.choice(fs)
        if "arr" in params and not scope["arrays_local"]:
            return None
        args = []
        nested_at = self.r.randrange(len(params)) if allow_nested and self.r.random() < 0.2 else -1
        # The other arguments of a call with a call inside are constants (C
        # evaluates arguments in any order, and the inner call may change
        # any variable the scope sees).
        plain = CONSTANTS if nested_at >= 0 else scope
        for i, t in enumerate(params):
            if i == nested_at and t in ("int", "float"):
                inner = self.call(scope, t, allow_nested=False)
                if inner:
                    args.append(inner if t == "int" else self.scaled(inner))
                    continue
            if t == "int":
                args.append(self.iexpr(plain))
            elif t == "smallint":
                args.append(self.index(plain, 9, 1))
            elif t == "float":
                args.append(self.scaled(self.fexpr(plain)))
            elif t == "int*":
                cands = ["&" + v for v in scope["ints_local_vars"]] + [a for a, _ in scope["arrays_local"]]
                cands += ["&" + g for g in scope["int_globals"]]
                args.append(self.r.choice(cands) if cands else "&" + scope["int_globals"][0])
            elif t == "arr":
                args.append(self.r.choice(scope["arrays_local"])[0])
        return "%s(%s)" % (name, ", ".join(args))

    def scaled(self, e):
        """A float value to be stored: an eighth of an expression of at most
        eight leaves is no larger than its largest leaf, so no float grows
        without bound (its int cast stays in range)."""
        return "(%s * %s)" % (e, self.fconst("0.125"))

    # --- statements ---------------------------------------------------
    def emit(self, ind, text):
        self.out.append("\t" * ind + text)

    def print_stmt(self, ind, scope):
        k = self.r.random()
        if k < 0.6:
            e = self.iexpr(scope)
            self.emit(ind, 'printf("%%lld\\n", (long long) %s);' % e if self.c else 'printf("%%d\\n", %s);' % e)
        elif k < 0.9:
            e = self.fexpr(scope)
            self.emit(ind, 'printf("%%.4f\\n", (double) %s);' % e if self.c else 'printf("%%.4f\\n", %s);' % e)
        else:
            w = "".join(self.r.choice("abcdefgh xyz") for _ in range(self.r.randint(1, 8)))
            self.emit(ind, 'printf("%%s|\\n", "%s");' % w)

    def assign_stmt(self, ind, scope):
        k = self.r.random()
        targets = scope["ints_assignable"]
        if k < 0.45 and targets:
            t = self.r.choice(targets)
            if self.r.random() < 0.3:
                self.emit(ind, "%s %s %s;" % (t, self.r.choice(["+=", "-=", "*="]), self.iexpr(scope)))
            elif self.r.random() < 0.2:
                m = self.r.randint(3, 9)
                self.emit(ind, "%s %s ((%s %% %d) + %d);" % (t, self.r.choice(["/=", "%="]), self.iexpr(scope), m, m + 1))
            else:
                self.emit(ind, "%s = %s;" % (t, self.iexpr(scope)))
        elif k < 0.65 and scope["floats_assignable"]:
            t = self.r.choice(scope["floats_assignable"])
            self.emit(ind, "%s = %s;" % (t, self.scaled(self.fexpr(scope))))
        elif k < 0.8 and scope["arrays"]:
            a, n = self.r.choice(scope["arrays"])
            self.emit(ind, "%s[%s] = %s;" % (a, self.index(scope, n, 1), self.iexpr(scope)))
        elif scope["pointers"] and k < 0.88:
            p = self.r.choice(scope["pointers"])
            self.emit(ind, "*%s = %s;" % (p, self.iexpr(scope)))
        elif targets:
            self.emit(ind, "%s = %s;" % (self.r.choice(targets), self.iexpr(scope)))

    def call_stmt(self, ind, scope):
        want = self.r.choice(["int", "int", "float"])
        c = self.call(scope, want)
        if not c:
            return self.assign_stmt(ind, scope)
        pool = scope["ints_local_vars"] if want == "int" else scope["floats_local_vars"]
        if not pool:
            return self.emit(ind, "%s;" % c)
        t = self.r.choice(pool)
        k = self.r.random()
        if k < 0.6:
            self.emit(ind, "%s = %s;" % (t, c if want == "int" else self.scaled(c)))
        elif k < 0.8 and want == "int":
            # with an operand no call can change: a constant or a parameter
            self.emit(ind, "%s = (%s %s %d);" % (t, c, self.r.choice(["+", "-", "*"]), self.r.randint(0, 9)))
        else:
            self.emit(ind, "%s;" % c)
            self.print_stmt(ind, scope)

    def block(self, ind, scope, depth, count):
        for _ in range(count):
            self.stmt(ind, scope, depth)

    def stmt(self, ind, scope, depth):
        k = self.r.random()
        if depth < 2 and k < 0.18:
            self.emit(ind, "if (%s) {" % self.iexpr(scope))
            self.block(ind + 1, scope, depth + 1, self.r.randint(1, 3))
            if self.r.random() < 0.6:
                self.emit(ind, "} else {")
                self.block(ind + 1, scope, depth + 1, self.r.randint(1, 3))
            self.emit(ind, "}")
        elif depth < 2 and k < 0.3 and scope["loops"] > depth:
            v = scope["loopvars"][depth]
            n = self.r.randint(1, 5)
            if self.r.random() < 0.5:
                self.emit(ind, "for (%s = 0; %s < %d; %s++) {" % (v, v, n, v))
                inner = loop_scope(scope, v)
                if self.r.random() < 0.2:
                    self.emit(ind + 1, "if (%s) {" % self.iexpr(inner))
                    self.emit(ind + 2, "break;")
                    self.emit(ind + 1, "}")
                self.block(ind + 1, inner, depth + 1, self.r.randint(1, 3))
                self.emit(ind, "}")
            else:
                self.emit(ind, "%s = 0;" % v)
                self.emit(ind, "while (%s < %d) {" % (v, n))
                inner = loop_scope(scope, v)
                self.block(ind + 1, inner, depth + 1, self.r.randint(1, 3))
                self.emit(ind + 1, "%s = (%s + 1);" % (v, v))
                self.emit(ind, "}")
        elif k < 0.5:
            self.assign_stmt(ind, scope)
        elif k < 0.72:
            self.call_stmt(ind, scope)
        else:
            self.print_stmt(ind, scope)

    # --- functions ----------------------------------------------------
    def locals(self, ind, scope, ints, floats, arrays):
        for i in range(ints):
            v = "l%d" % i
            self.emit(ind, "int %s = %d;" % (v, self.r.randint(-9, 30)))
            scope["ints"].append(v)
            scope["ints_assignable"].append(v)
            scope["ints_local_vars"].append(v)
        for i in range(floats):
            v = "x%d" % i
            self.emit(ind, "float %s = %s;" % (v, self.fconst(self.r.choice(FLOAT_CONSTS))))
            scope["floats"].append(v)
            scope["floats_assignable"].append(v)
            scope["floats_local_vars"].append(v)
        for d in range(2):
            v = "i%d" % d
            self.emit(ind, "int %s = 0;" % v)
            scope["loopvars"].append(v)
            scope["ints"].append(v)
        scope["loops"] = 2
        inits = []
        for i in range(arrays):
            v = "a%d" % i
            n = self.r.randint(3, 7)
            self.emit(ind, "int %s[%d];" % (v, n))
            scope["arrays"].append((v, n))
            scope["arrays_local"].append((v, n))
            inits.append((v, n))
        for v, n in inits:
            k = self.r.randint(1, 9)
            self.emit(ind, "for (i0 = 0; i0 < %d; i0++) {" % n)
            self.emit(ind + 1, "%s[i0] = ((i0 * %d) - %d);" % (v, k, self.r.randint(0, 9)))
            self.emit(ind, "}")

    def function(self, name, kind, globals_):
        scope = new_scope(globals_)
        if kind == "rec":
            self.emit(0, "int %s(int n, int acc) {" % name)
            self.emit(1, "if (n <= 0) {")
            self.emit(2, "return acc;")
            self.emit(1, "}")
            if self.r.random() < 0.5:
                self.emit(1, "return %s((n - 1), (acc %s n));" % (name, self.r.choice(["+", "-", "*", "|"])))
            else:
                self.emit(1, "return (%s((n - 1), acc) + %s((n - 2), (acc + 1)));" % (name, name))
            self.emit(0, "}")
            self.funcs.append((name, "int", ["smallint", "int"]))
            return
        params = []
        ptypes = []
        n = self.r.randint(1, 3)
        for i in range(n):
            t = self.r.choice(["int", "int", "float"])
            if t == "int":
                params.append("int p%d" % i)
                scope["ints"].append("p%d" % i)
                scope["ints_assignable"].append("p%d" % i)
            else:
                params.append("float p%d" % i)
                scope["floats"].append("p%d" % i)
                scope["floats_assignable"].append("p%d" % i)
            ptypes.append(t)
        if kind == "ptr":
            params.append("int* q")
            ptypes.append("int*")
            scope["pointers"].append("q")
        if kind == "arr":
            params.append("int* v")
            ptypes.append("arr")
        ret = "float" if kind == "float" else "int"
        self.emit(0, "%s %s(%s) {" % (ret, name, ", ".join(params)))
        self.locals(1, scope, self.r.randint(1, 3), self.r.randint(0, 2), self.r.randint(0, 1))
        if kind == "arr":
            # the array given has at least three elements
            scope["arrays"].append(("v", 3))
        if kind == "glob" and globals_["int_globals"]:
            g = self.r.choice(globals_["int_globals"])
            self.emit(1, "%s = (%s + %s);" % (g, g, self.iexpr(scope_locals(scope))))
        self.block(1, scope, 0, self.r.randint(2, 6))
        if self.r.random() < 0.3:
            self.emit(1, "if (%s) {" % self.iexpr(scope))
            self.emit(2, "return %s;" % (self.scaled(self.fexpr(scope)) if ret == "float" else self.iexpr(scope)))
            self.emit(1, "}")
        self.emit(1, "return %s;" % (self.scaled(self.fexpr(scope)) if ret == "float" else self.iexpr(scope)))
        self.emit(0, "}")
        self.funcs.append((name, ret, ptypes))

    def program(self):
        p = self.p
        g = {"int_globals": [], "float_globals": [], "arrays": []}
        for i in range(self.r.randint(1, 3)):
            v = "%sg%d" % (p, i)
            self.emit(0, "int %s = %d;" % (v, self.r.randint(-5, 50)))
            g["int_globals"].append(v)
        if self.r.random() < 0.6:
            v = "%sh0" % p
            self.emit(0, "float %s = %s;" % (v, self.fconst(self.r.choice(FLOAT_CONSTS))))
            g["float_globals"].append(v)
        if self.r.random() < 0.5:
            v = "%sga" % p
            n = self.r.randint(3, 6)
            self.emit(0, "int %s[%d];" % (v, n))
            g["arrays"].append((v, n))
        kinds = ["int", "float", "rec", "ptr", "arr", "glob"]
        self.r.shuffle(kinds)
        for i, kind in enumerate(kinds[: self.r.randint(2, 5)]):
            self.function("%sf%d" % (p, i), kind, g)
        scope = new_scope(g)
        self.emit(0, "int %smain() {" % p)
        self.locals(1, scope, self.r.randint(2, 4), self.r.randint(1, 2), self.r.randint(1, 2))
        for v, n in g["arrays"]:
            self.emit(1, "for (i0 = 0; i0 < %d; i0++) {" % n)
            self.emit(2, "%s[i0] = (i0 + %d);" % (v, self.r.randint(0, 9)))
            self.emit(1, "}")
        self.block(1, scope, 0, self.r.randint(6, 14))
        for f in self.funcs:
            c = self.call(scope, f[1], allow_nested=False) if f[1] == "float" else None
            if c:
                self.emit(1, 'printf("%%.4f\\n", (double) %s);' % c if self.c else 'printf("%%.4f\\n", %s);' % c)
        for v in scope["ints_local_vars"] + g["int_globals"]:
            self.emit(1, 'printf("%%lld\\n", (long long) %s);' % v if self.c else 'printf("%%d\\n", %s);' % v)
        self.emit(1, "return 0;")
        self.emit(0, "}")
        return "\n".join(self.out) + "\n"


def new_scope(g):
    return {
        "ints": list(g["int_globals"]), "ints_assignable": list(g["int_globals"]), "ints_local_vars": [],
        "floats": list(g["float_globals"]), "floats_assignable": list(g["float_globals"]), "floats_local_vars": [],
        "arrays": list(g["arrays"]), "arrays_local": [], "pointers": [], "loopvars": [], "loops": 0,
        "int_globals": list(g["int_globals"]), "float_globals": list(g["float_globals"]),
    }


def scope_locals(scope):
    """The same scope without the globals and what points outside the call."""
    s = dict(scope)
    s["ints"] = [v for v in scope["ints"] if v not in scope["int_globals"]]
    s["floats"] = [v for v in scope["floats"] if v not in scope["float_globals"]]
    s["arrays"] = list(scope["arrays_local"])
    s["pointers"] = []
    return s


CONSTANTS = {"ints": [], "floats": [], "arrays": [], "pointers": []}


def loop_scope(scope, v):
    """Inside a loop on v: v is read, never written."""
    s = dict(scope)
    s["ints_assignable"] = [t for t in scope["ints_assignable"] if t != v]
    s["ints_local_vars"] = [t for t in scope["ints_local_vars"] if t != v]
    return s


def batch_texts(seed, first, count):
    script, ctext = [], ["#include <stdio.h>", "#define int long long"]
    for k in range(first, first + count):
        for c, out in ((False, script), (True, ctext)):
            rnd = random.Random(seed * 100003 + k)
            g = Gen(rnd, "p%d_" % k, c)
            out.append(g.program())
    calls = ["\tprintf(\"#%d\\n\");\n\tp%d_main();" % (k, k) for k in range(first, first + count)]
    calls.append("\tprintf(\"#end\\n\");")
    script.append("int main() {\n%s\n\treturn 0;\n}\n" % "\n".join(calls))
    ctext.append("#undef int\nint main(void) {\n%s\n\treturn 0;\n}\n" % "\n".join(calls))
    return "\n".join(script), "\n".join(ctext)


def split(out):
    """Program number -> its output lines. A zero printed with a minus sign
    counts as zero: the C compiler folds 0.0 - x into -x even where x is 0
    (a negative zero), which the interpreter does not."""
    parts, cur = {}, None
    for line in out.splitlines():
        if line == "-0.0000":
            line = "0.0000"
        if line == "#end":
            break
        if line.startswith("#") and line[1:].isdigit():
            cur = int(line[1:])
            parts[cur] = []
        elif cur is not None:
            parts[cur].append(line)
    return parts


def main():
    binary, src, work = sys.argv[1:4]
    programs = int(sys.argv[4]) if len(sys.argv) > 4 else 200
    batch = int(sys.argv[5]) if len(sys.argv) > 5 else 25
    seed = int(sys.argv[6]) if len(sys.argv) > 6 else 1
    cc = os.environ.get("CC", "cc")
    bad = 0
    for first in range(0, programs, batch):
        count = min(batch, programs - first)
        script, ctext = batch_texts(seed, first, count)
        sp = os.path.join(work, "b%d.c" % first)
        cp = os.path.join(work, "b%d_c.c" % first)
        exe = os.path.join(work, "b%d" % first)
        with open(sp, "w") as f:
            f.write(script)
        with open(cp, "w") as f:
            f.write(ctext)
        subprocess.run([cc, "-std=c11", "-O1", "-fwrapv", "-ffp-contract=off", "-w", "-o", exe, cp], check=True)
        want = subprocess.run([exe], capture_output=True, text=True, check=True).stdout
        env = dict(os.environ, HOME=os.path.join(work, "home"))
        got = subprocess.run([os.path.join(binary, "vomra_pdf"), "--no_bash_colors", "-x", os.path.join(work, "cache"),
            "-i", os.path.join(src, "examples", "one-page.vezi"), "-e", sp, "-o", os.path.join(work, "o.pdf")],
            capture_output=True, text=True, env=env)
        w, g = split(want), split(got.stdout)
        for k in range(first, first + count):
            gk = g.get(k)
            if gk != w.get(k):
                bad += 1
                if bad == 1:
                    print("program %d (seed %d) differs" % (k, seed))
                    print("--- C ---\n" + "\n".join(w.get(k, [])))
                    print("--- script ---\n" + "\n".join(gk or []))
                    print("--- script run ---\n" + got.stdout[-2000:] + got.stderr[-2000:])
                    start = script.find("int p%d_g0" % k)
                    end = script.find("int p%d_g0" % (k + 1))
                    print("--- program ---\n" + script[start: end if end > 0 else None])
    print("%d programs, %d differ" % (programs, bad))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())

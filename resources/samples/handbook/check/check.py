#!/usr/bin/env python3
"""The handbook's own check: every equation of the subject files against its worked values.

For each equation of each file given (all subject files of the handbook when none is), and
for each of its variables in turn, the equation is solved in closed form for that variable by
a computer algebra system (sympy), with the other variables at their worked values. One of
the real roots it finds must agree with the variable's worked value to 6 significant digits
(1 part in 10^6). Where sympy finds no closed form within 5 seconds, or one whose roots leave out the worked
value's branch, a 30-digit secant search (mpmath) from 0.9 and 1.1 times the worked value
computes the variable instead, and the file's report names it. This is a second computation of every worked value, independent of Zelmo's
evaluator and solver: it meets them only in the equation's text, read here by a parser of its
own. The file's form is checked too: the handbook's equation IDs, titles of at most 31
characters, names of at most 15, at most 16 variables, texts of at most 253 characters, value
texts of at most 15 and reference values of at most 13, ASCII only, each reference filed under
an equation of the file and named after one of its variables, and the closing line's counts.

Usage: check.py [--roots] [FILE.txt...]    exit 0 when everything agrees, else 1
  --roots  also lists, for each variable, the real roots found (for the solve-back test's
           notes on equations with several roots)
"""
import os
import re
import signal
import sys

try:
    import mpmath
    import sympy
except ImportError:
    print("check.py needs sympy (Debian: python3-sympy)")
    sys.exit(77)

SUBJECTS = ["statics", "motion", "rotation", "gravitation", "waves", "fluids", "heat",
            "gases", "electricity", "magnetism", "optics", "modern", "materials",
            "chemistry", "finance"]
HERE = os.path.dirname(os.path.abspath(__file__))
HANDBOOK = os.path.dirname(HERE)
AGREEMENT = 1e-6
SOLVE_SECONDS = 5

DEGREE_FACTOR = sympy.Float("57.2957795131", 30)
RADIAN_FACTOR = sympy.Float("0.01745329251993791", 30)
FUNCTIONS = {
    "SQR": sympy.sqrt, "LN": sympy.log, "LOG": lambda x: sympy.log(x, 10), "EXP": sympy.exp,
    "ABS": sympy.Abs, "ACOS": sympy.acos, "COSH": sympy.cosh, "COS": sympy.cos,
    "ASIN": sympy.asin, "SINH": sympy.sinh, "SIN": sympy.sin, "ATAN": sympy.atan,
    "TANH": sympy.tanh, "TAN": sympy.tan,
    "DEG": lambda x: x * DEGREE_FACTOR, "RAD": lambda x: x * RADIAN_FACTOR,
}
TOKEN = re.compile(r"\s*(?:(\d+\.?\d*(?:[eE][+-]?\d+)?|\.\d+(?:[eE][+-]?\d+)?)|"
                   r"([A-Za-z][A-Za-z0-9_]*)|(.))")


class Parser:
    """Zelmo's language: sums of products of factors, factor^factor, functions, groups."""

    def __init__(self, text):
        self.tokens = []
        for m in TOKEN.finditer(text):
            if m.group(1):
                self.tokens.append(("num", m.group(1)))
            elif m.group(2):
                self.tokens.append(("name", m.group(2).upper()))
            elif m.group(3) and not m.group(3).isspace():
                self.tokens.append(("op", m.group(3)))
        self.at = 0
        self.names = []  # in order of first appearance, as the rows show them

    def peek(self):
        return self.tokens[self.at] if self.at < len(self.tokens) else ("end", "")

    def take(self, kind=None, text=None):
        t = self.peek()
        if (kind and t[0] != kind) or (text and t[1] != text):
            raise ValueError("expected %s at token %d of %r" % (text or kind, self.at, self.tokens))
        self.at += 1
        return t

    def name(self, n):
        if n not in self.names:
            self.names.append(n)
        return sympy.Symbol(n, real=True)

    def equation(self):
        left = self.name(self.take("name")[1])
        self.take("op", "=")
        right = self.sum()
        if self.peek()[0] != "end":
            raise ValueError("text after the right side")
        return left, right

    def sum(self):
        sign = 1
        if self.peek() in (("op", "+"), ("op", "-")):
            sign = -1 if self.take()[1] == "-" else 1
        value = sign * self.product()
        while self.peek() in (("op", "+"), ("op", "-")):
            op = self.take()[1]
            term = self.product()
            value = value + term if op == "+" else value - term
        return value

    def product(self):
        value = self.power()
        while self.peek() in (("op", "*"), ("op", "/")):
            op = self.take()[1]
            f = self.power()
            value = value * f if op == "*" else value / f
        return value

    def power(self):
        base = self.operand()
        if self.peek() == ("op", "^"):
            self.take()
            return base ** self.operand()
        return base

    def operand(self):
        kind, text = self.peek()
        if kind == "num":
            self.take()
            return sympy.Float(text, 30)
        if kind == "name" and text in FUNCTIONS and self.tokens[self.at + 1:self.at + 2] == [("op", "(")]:
            self.take()
            self.take("op", "(")
            inner = self.sum()
            self.take("op", ")")
            return FUNCTIONS[text](inner)
        if kind == "name":
            self.take()
            return self.name(text)
        if (kind, text) == ("op", "("):
            self.take()
            inner = self.sum()
            self.take("op", ")")
            return inner
        raise ValueError("unexpected %r" % (text,))


def read_library(path):
    """The records and references of a library text, with each line's number."""
    records, references, end = [], [], None
    with open(path, "rb") as f:
        raw = f.read()
    problems = []
    try:
        raw.decode("ascii")
    except UnicodeDecodeError:
        problems.append("not ASCII")
    for number, line in enumerate(raw.decode("ascii", "replace").splitlines(), 1):
        if line.startswith("#") or not line.strip():
            continue
        key, _, rest = line.partition(" ")
        if key == "equation":
            records.append({"line": number, "title": "", "id": None, "text": [], "values": []})
        elif key in ("title", "id", "text", "value") and records:
            r = records[-1]
            if key == "title":
                r["title"] = rest
            elif key == "id":
                r["id"] = int(rest)
            elif key == "text":
                r["text"].append(rest)
            else:
                r["values"].append(rest)
        elif key == "reference":
            m = re.match(r"(\d+) (.+?) = (.*)$", rest)
            if not m:
                problems.append("line %d: reference not read" % number)
            else:
                references.append((number, int(m.group(1)), m.group(2), m.group(3)))
        elif key == "end":
            m = re.match(r"(\d+) equations (\d+) references$", rest)
            if not m:
                problems.append("line %d: closing line not read" % number)
            else:
                end = (int(m.group(1)), int(m.group(2)))
        elif key not in ("zelmo", "current"):
            problems.append("line %d: unknown key %s" % (number, key))
    return records, references, end, problems


class SlowSolve(Exception):
    pass


def on_alarm(signum, frame):
    raise SlowSolve()


def real_roots(expression, unknown, others):
    """The real roots in closed form, the other variables at their values in others; None
    when sympy finds no closed form within SOLVE_SECONDS. The equation is solved with the
    others as symbols, then they are put in: numbers from the start hide its structure."""
    signal.signal(signal.SIGALRM, on_alarm)
    signal.alarm(SOLVE_SECONDS)
    try:
        solutions = sympy.solve(expression, unknown)
    except (SlowSolve, NotImplementedError):
        return None
    finally:
        signal.alarm(0)
    roots = []
    for s in solutions:
        v = complex(sympy.N(s.subs(others), 25))
        if abs(v.imag) <= 1e-12 * max(1.0, abs(v.real)):
            roots.append(v.real)
    return roots


def searched_root(expression, unknown, worked):
    """Where no closed form is found: a 30-digit secant search from 0.9 and 1.1 times the
    worked value (mpmath), which never sees the worked value itself."""
    f = sympy.lambdify(unknown, expression, "mpmath")
    mpmath.mp.dps = 30
    try:
        return [float(mpmath.findroot(f, (0.9 * worked or 0.1, 1.1 * worked or -0.1), solver="secant"))]
    except (ValueError, ZeroDivisionError):
        return []


def agrees(a, b):
    return abs(a - b) <= AGREEMENT * max(abs(a), abs(b)) or abs(a - b) < 1e-300


def check_file(path, show_roots):
    subject = os.path.splitext(os.path.basename(path))[0]
    records, references, end, problems = read_library(path)
    k = SUBJECTS.index(subject) + 1 if subject in SUBJECTS else None
    if k is None:
        problems.append("not a subject of the handbook")
    variables = 0
    searched = []  # variables without a closed form found, computed by the search instead
    ids = {}
    for i, r in enumerate(records):
        where = "line %d (%s)" % (r["line"], r["title"])
        if k is not None and r["id"] != 9000000 + k * 10000 + 60 * i:
            problems.append("%s: id %s, not %d" % (where, r["id"], 9000000 + k * 10000 + 60 * i))
        if len(r["title"]) > 31 or not r["title"]:
            problems.append("%s: title of %d characters" % (where, len(r["title"])))
        text = " ".join(r["text"])
        if len("\r\n".join(r["text"])) > 253:
            problems.append("%s: text longer than 253 characters" % where)
        try:
            parser = Parser(text)
            left, right = parser.equation()
        except ValueError as e:
            problems.append("%s: %s" % (where, e))
            continue
        names = parser.names
        ids[r["id"]] = names
        variables += len(names)
        if len(names) > 16 or any(len(n) > 15 for n in names):
            problems.append("%s: more than 16 variables or a name longer than 15" % where)
        if len(r["values"]) != len(names):
            problems.append("%s: %d values for %d variables" % (where, len(r["values"]), len(names)))
            continue
        if any(len(v) > 15 for v in r["values"]):
            problems.append("%s: a value text longer than 15 characters" % where)
        worked = {sympy.Symbol(n, real=True): sympy.Float(v, 30) for n, v in zip(names, r["values"])}
        for unknown, want in worked.items():
            others = {s: v for s, v in worked.items() if s != unknown}
            w = float(want)
            roots = real_roots(left - right, unknown, others)
            if roots is None:
                searched.append("%s: %s" % (r["title"], unknown))
                roots = searched_root((left - right).subs(others), unknown, w)
            elif not any(agrees(x, w) for x in roots):
                # A branch the closed form leaves out (LambertW's second real branch).
                searched.append("%s: %s (the closed form gives %s)" % (r["title"], unknown, roots))
                roots = searched_root((left - right).subs(others), unknown, w)
            if not any(agrees(x, w) for x in roots):
                problems.append("%s: %s worked %s, roots %s" % (where, unknown, want, roots))
            if show_roots:
                print("%s\t%s\t%s\t%s" % (subject, r["title"], unknown, " ".join("%.9g" % x for x in sorted(roots))))
    for number, owner, name, value in references:
        if owner not in ids:
            problems.append("line %d: reference under no equation of the file" % number)
        elif not any(name.upper().startswith(n) for n in ids[owner]):
            problems.append("line %d: reference %s names none of its equation's variables" % (number, name))
        if len(value) > 13 or len(name) > 41:
            problems.append("line %d: reference name or value too long" % number)
    if end is None:
        problems.append("no closing line")
    elif end != (len(records), len(references)):
        problems.append("closing line says %s, the file has %d equations %d references" % (end, len(records), len(references)))
    for p in problems:
        print("%s: %s" % (path, p))
    for s in searched:
        print("%s: by the search, no closed form found: %s" % (path, s))
    print("%s: %d equations, %d variables, %d references%s" % (
        subject, len(records), variables, len(references), "" if not problems else ", %d problems" % len(problems)))
    return not problems


def main(argv):
    show_roots = "--roots" in argv
    paths = [a for a in argv if a != "--roots"]
    if not paths:
        paths = [os.path.join(HANDBOOK, s + ".txt") for s in SUBJECTS
                 if os.path.exists(os.path.join(HANDBOOK, s + ".txt"))]
    ok = True
    for path in paths:
        ok = check_file(path, show_roots) and ok
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

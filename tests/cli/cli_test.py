#!/usr/bin/env python3
"""Runs the zelmo command-line tool through a table of cases and compares its exit status,
standard output and standard error exactly (line ends normalised, so that the same table
holds for the Windows build under Wine).

usage: cli_test.py [--runner PROGRAM] ZELMO
"""
import subprocess
import sys

JUMP = "The equation may jump at\nthis value: the two sides\nstill differ by "

# (arguments, exit status, standard output, standard error; None: not compared,
#  a text ending in "..." compares the beginning only)
CASES = [
    (["check", "Y = 2 * A + 1"], 0, "", ""),
    (["check", ""], 0, "", ""),
    (["check", "Y = (X"], 1, "", "Unbalanced parenthesis.\n1 '(' and 0 ')'\n"),
    (["check", "Y = X = 2"], 1, "", "Only one equal sign can\nappear in an equation.\n"),
    (["check", "Y = A, B"], 1, "", "Invalid character ','\n(44) at position 6.\n"),
    (["check", "Y = ABCDEFGHIJKLMNOP"], 1, "",
     "Name too long at position 5.\nNames have at most 15 characters.\n"),
    (["check"], 2, "", None),

    (["eval", "Y = ASIN(1)"], 0, "1.5707949125969767\t0\n", ""),
    (["eval", "Y = ACOS(1)"], 0, "1.4141979198683931e-06\t0\n", ""),
    (["eval", "Y = DEG(RAD(180))"], 0, "180.00000000000003\t0\n", ""),
    (["eval", "Y = LN(0)"], 0, "-75.9853080688035\t1\n", ""),
    (["eval", "Y = LOG(1E-40) + LN(0 - 1)"], 0, "-108.9853080688035\t2\n", ""),
    (["eval", "Y = 1/0"], 0, "1e+33\t0\n", ""),
    # Every function's figure, the same to the last bit on both builds.
    (["eval", "Y = SIN(0.5)"], 0, "0.479425538604203\t0\n", ""),
    (["eval", "Y = COS(2.5)"], 0, "-0.8011436155469337\t0\n", ""),
    (["eval", "Y = TAN(1.2)"], 0, "2.5721516221263188\t0\n", ""),
    (["eval", "Y = EXP(3.7)"], 0, "40.4473043600674\t0\n", ""),
    (["eval", "Y = LN(7.3)"], 0, "1.9878743481543455\t0\n", ""),
    (["eval", "Y = LOG(42)"], 0, "1.6232492903979006\t0\n", ""),
    (["eval", "Y = ATAN(0.7)"], 0, "0.6107259643892086\t0\n", ""),
    (["eval", "Y = ASIN(0.3)"], 0, "0.3046926540153975\t0\n", ""),
    (["eval", "Y = ACOS(0.3)"], 0, "1.2661036727794992\t0\n", ""),
    (["eval", "Y = SINH(1.5)"], 0, "2.1292794550948173\t0\n", ""),
    (["eval", "Y = COSH(1.5)"], 0, "2.352409615243247\t0\n", ""),
    (["eval", "Y = TANH(0.4)"], 0, "0.3799489622552249\t0\n", ""),
    (["eval", "Y = 2.5^1.7"], 0, "4.747861205827337\t0\n", ""),
    (["eval", "Y = (0 - 1.3)^3.3"], 0, "-2.376911777772028\t0\n", ""),
    (["eval", "Y = SQR(2)"], 0, "1.4142135623730951\t0\n", ""),
    (["eval", "Y = 9.81 * 3.3^2 / 2 + SIN(1E5)"], 0, "53.45119879797202\t0\n", ""),
    (["eval", "Y = A * x^2", "a=2", "X=3"], 0, "18\t0\n", ""),
    (["eval", "Y = A + B", "A=1-2", "B=3E"], 0, "4\t0\n", ""),
    (["eval", "Y = A + B", "A=.5"], 0, "0.5\t0\n", ""),
    (["eval", "Y = (0 - 8)^(1/3)"], 0, "2\t0\n", ""),
    (["eval", "V = SQR(2 * G * H)", "G=9.81", "H=10"], 0, "14.007141035914502\t0\n", ""),
    (["eval", "Y = (X"], 1, "", "Unbalanced parenthesis.\n1 '(' and 0 ')'\n"),
    (["eval", "Y = A", "B=1"], 2, "", None),
    (["eval", "Y = A", "A=1,5"], 2, "", None),
    (["eval", "Y = A", "A"], 2, "", None),
    (["eval", "Y = A", "--bogus"], 2, "", None),

    (["solve", "Y = 2 * A + 1", "Y=7", "--for", "A"], 0, "Y\t7\nA\t3\n", ""),
    (["solve", "Y = 2 * A + 1", "A=3"], 0, "Y\t7\nA\t3\n", ""),
    (["solve", "Y = 2 * A + 1", "Y=999", "A=3", "--for", "y"], 0, "Y\t7\nA\t3\n", ""),
    (["solve", "Y = LN(X)", "Y=2", "--for", "X"], 0, "Y\t2\nX\t7.38906\n", ""),
    (["solve", "V = SQR(2 * G * H)", "G=9.81", "V=14", "--for", "H"], 0,
     "V\t14\nG\t9.81\nH\t9.98981\n", ""),
    (["solve", "Y = X * X", "Y=-4", "--for", "X"], 1, "Y\t-4\nX\t\n",
     "No solution found in the range\n..."),
    (["solve", "Y = LN(A)", "A=0"], 1, "Y\t\nA\t0\n", "Error - log of a negative number.\n"),
    (["solve", "Y = 1 / X", "Y=0", "--for", "X"], 0, None, JUMP + "..."),
    (["solve", "Y = A", "--for", "B"], 2, "", None),
    (["solve", "Y = A", "--for"], 2, "", None),
    (["solve", "Y = A", "A=x"], 2, "", None),

    (["format", "3", "2.5", "0", "100", "1234.56789", "12345.678", "0.000123456", "999999.96",
      "1e6", "1000001", "0.0000005", "-1e15", "1e-120", "-0.5"], 0,
     "3\n2.5\n0\n100\n1234.57\n12345.7\n0.00012346\n1000000\n1000000\n1.0000e+06\n"
     "5.0000e-07\n-1.0000e+15\n1.0000e-120\n-0.5\n", ""),
    (["format", "1,5"], 2, "", None),
    (["format"], 2, "", None),
    (["frobnicate"], 2, "", None),
]


def matches(expected, actual):
    if expected is None:
        return True
    if expected.endswith("..."):
        return actual.startswith(expected[:-3])
    return expected == actual


def main():
    args = sys.argv[1:]
    runner = []
    if len(args) >= 2 and args[0] == "--runner":
        runner = [args[1]]
        args = args[2:]
    if len(args) != 1:
        print(__doc__, file=sys.stderr)
        return 2
    program = runner + [args[0]]

    failed = 0
    for arguments, status, out, err in CASES:
        done = subprocess.run(program + arguments, capture_output=True, stdin=subprocess.DEVNULL)
        actual_out = done.stdout.decode("latin-1").replace("\r\n", "\n")
        actual_err = done.stderr.decode("latin-1").replace("\r\n", "\n")
        problems = []
        if done.returncode != status:
            problems.append("exit status %d, expected %d" % (done.returncode, status))
        if not matches(out, actual_out):
            problems.append("stdout %r, expected %r" % (actual_out, out))
        if not matches(err, actual_err):
            problems.append("stderr %r, expected %r" % (actual_err, err))
        if problems:
            failed += 1
            print("FAIL zelmo %s" % " ".join(repr(a) for a in arguments))
            for p in problems:
                print("    " + p)
    print("%d cases, %d failed" % (len(CASES), failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

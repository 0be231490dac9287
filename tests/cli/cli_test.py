#!/usr/bin/env python3
"""Runs the zelmo command-line tool through a table of cases and compares its exit status,
standard output and standard error exactly (line ends normalised, so that the same table
holds for the Windows build under Wine). The library commands run in a folder of their own,
in order, on the files that the first case imports.

usage: cli_test.py [--runner PROGRAM] ZELMO
"""
import os
import resource
import signal
import subprocess
import sys
import tempfile

JUMP = "The equation may jump at\nthis value: the two sides\nstill differ by "
MISSING_OPERATOR = "Missing operator at position %d.\nPut * between two factors,\nas in 2*X or 2*(X+1).\n"
SIGN = "Sign at position %d follows\nan operator. Put the sign in\na group, as in M*(-G).\n"
EXPONENT = "Exponent at position %d.\nAn exponent is a name, a number\nor a group, as in X^(-2).\n"
BASE = "Power at position %d.\nA base is a name, a number\nor a group, as in (SQR(X))^2.\n"
MISSING = "Value missing at position %d.\nA name, a number or a group\nmust stand there.\n"
LEFT_SIDE = "Left side at position %d.\nThe left side is one name,\nas in F = 1/(1/A + 1/B).\n"
NOT_TAKEN = ("The value cannot be computed\nas written: a divisor is 0,\nor a function is given an\n"
             "argument it cannot take.\n")
BEYOND = "The value lies beyond the\nlargest numbers: it is\nnot shown.\n"
AT_END = "Value missing at the end.\nA name, a number or a group\nmust follow, as in Y = 2*X.\n"

SOLVE_USAGE = ("usage: zelmo solve TEXT [NAME=VALUE]... [--for NAME]\n"
               "       zelmo solve --file FILE.eqn --index N [NAME=VALUE]... [--for NAME]\n"
               "         without --for it solves for the one variable that has no value\n")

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
    # Right sides outside the language: refused with the position and the way to write it.
    (["check", "Y = X^-2"], 1, "", EXPONENT % 7),
    (["check", "Y = SQR(X)^2"], 1, "", BASE % 11),
    (["check", "Y = M*-G"], 1, "", SIGN % 7),
    (["check", "Y = 2^SIN(X)"], 1, "", EXPONENT % 7),
    (["check", "Y = 2(X)"], 1, "", MISSING_OPERATOR % 6),
    (["check", "Y = 2X"], 1, "", MISSING_OPERATOR % 6),
    (["check", "Y ="], 1, "", AT_END),
    (["check", "Y = 2*()"], 1, "", MISSING % 8),
    (["check", "(Y = X)"], 1, "", "')' at position 7 has no '('\nbefore it on the right side.\n"),
    (["check", "Y = X^(-2) + (SQR(X))^2 - M*(-G) + 2^(SIN(X)) + 2*(X)"], 0, "", ""),
    (["eval", "Y = X^-2", "X=2"], 1, "", EXPONENT % 7),
    (["eval", "Y = SQR(X)^2", "X=9"], 1, "", BASE % 11),
    (["eval", "Y = M*-G", "M=2", "G=9.81"], 1, "", SIGN % 7),
    (["eval", "Y = 2^SIN(X)", "X=1"], 1, "", EXPONENT % 7),
    (["eval", "Y = 2(X)", "X=3"], 1, "", MISSING_OPERATOR % 6),
    (["eval", "Y ="], 1, "", AT_END),
    (["eval", "Y = 2*()"], 1, "", MISSING % 8),
    (["eval", "Y = X^(-2)", "X=2"], 0, "0.25\t0\n", ""),
    (["eval", "Y = (SQR(X))^2", "X=9"], 0, "9\t0\n", ""),
    (["eval", "Y = M*(-G)", "M=2", "G=9.81"], 0, "-19.62\t0\n", ""),
    (["eval", "Y = 2^(SIN(X))", "X=1"], 0, "1.791876223827922\t0\n", ""),
    (["eval", "Y = 2*(X)", "X=3"], 0, "6\t0\n", ""),
    (["solve", "Y = 2X", "Y=1", "--for", "X"], 1, "", MISSING_OPERATOR % 6),

    (["eval", "Y = ASIN(1)"], 0, "1.5707963267948966\t0\n", ""),
    (["eval", "Y = ACOS(1)"], 0, "0\t0\n", ""),
    (["eval", "Y = DEG(RAD(180))"], 0, "180.00000000000003\t0\n", ""),
    (["eval", "Y = LN(0)"], 0, "-75.9853080688035\t1\n", ""),
    (["eval", "Y = LOG(1E-40) + LN(0 - 1)"], 0, "-115.9853080688035\t1\n", ""),
    # eval gives the guard's value, and says that a guard gave it.
    (["eval", "Y = 1/0"], 0, "1e+33\t0\n", NOT_TAKEN),
    (["eval", "Y = SQR(0 - 4)"], 0, "0\t0\n", NOT_TAKEN),
    (["eval", "Y = ASIN(X)", "X=1.5"], 0, "1.5707963267948966\t0\n", NOT_TAKEN),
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
    (["eval", "Y = (0 - 1.3)^3.3"], 0, "-2.376911777772028\t0\n", NOT_TAKEN),
    (["eval", "Y = SQR(2)"], 0, "1.4142135623730951\t0\n", ""),
    (["eval", "Y = 9.81 * 3.3^2 / 2 + SIN(1E5)"], 0, "53.45119879797202\t0\n", ""),
    (["eval", "Y = A * x^2", "a=2", "X=3"], 0, "18\t0\n", ""),
    (["eval", "Y = A + B", "A=1-2", "B=3E"], 0, "4\t0\n", ""),
    (["eval", "Y = A + B", "A=.5"], 0, "0.5\t0\n", ""),
    (["eval", "Y = (0 - 8)^(1/3)"], 0, "2\t0\n", NOT_TAKEN),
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
     "No solution found in the range\n-1.0000e+308 to 1.0000e+308.\n"),
    (["solve", "Y = LN(A)", "A=0"], 1, "Y\t\nA\t0\n", "Error - log of a negative number.\n"),
    # The first variable is the right side's value: one only a guard gives, or one beyond
    # the doubles ("inf" would read back as 0), is no answer.
    (["solve", "Y = 1 / X", "X=0"], 1, "Y\t\nX\t0\n", NOT_TAKEN),
    (["solve", "Y = 0 / X", "X=0"], 1, "Y\t\nX\t0\n", NOT_TAKEN),
    (["solve", "V = SQR(2 * G * H)", "G=9.81", "H=-1"], 1, "V\t\nG\t9.81\nH\t-1\n", NOT_TAKEN),
    (["solve", "Y = ACOS(X)", "X=1.0001"], 1, "Y\t\nX\t1.0001\n", NOT_TAKEN),
    (["solve", "Y = X^0.5", "X=-4"], 1, "Y\t\nX\t-4\n", NOT_TAKEN),
    (["solve", "Y = SIN(X)", "X=1E20"], 1, "Y\t\nX\t1E20\n", NOT_TAKEN),
    (["solve", "Y = EXP(X)", "X=1000"], 1, "Y\t\nX\t1000\n", BEYOND),
    (["solve", "Y = EXP(X) - EXP(X)", "X=1000"], 1, "Y\t\nX\t1000\n", BEYOND),
    (["solve", "Y = X * 10", "X=1E308"], 1, "Y\t\nX\t1E308\n", BEYOND),
    (["solve", "Y = 1 / X", "X=1E-300"], 0, "Y\t1.0000e+300\nX\t1E-300\n", ""),
    (["solve", "Y = SQR(X)", "X=0"], 0, "Y\t0\nX\t0\n", ""),
    (["solve", "Y = ACOS(X)", "X=1"], 0, "Y\t0\nX\t1\n", ""),
    (["solve", "Y = 1 / X", "Y=0", "--for", "X"], 0, "Y\t0\nX\t-4.9407e-324\n",
     "The equation may jump at\nthis value: the right side\ncannot be computed near it.\n"),
    # Small and large quantities: the shown digits are those of the root.
    (["solve", "I = U / R", "I=2E-6", "U=5", "R=1E6", "--for", "R"], 0,
     "I\t2E-6\nU\t5\nR\t2.5000e+06\n", ""),
    (["solve", "F = 6.674E-11 * M1 * M2 / R^2", "F=1E-9", "M1=1000", "M2=1000", "--for", "R"], 0,
     "F\t1E-9\nM1\t1000\nM2\t1000\nR\t258.341\n", ""),
    (["solve", "T = 2 * 3.14159 * SQR(L*C)", "T=1E-6", "L=1E-3", "--for", "C"], 0,
     "T\t1E-6\nL\t1E-3\nC\t2.5330e-11\n", ""),
    (["solve", "Y = 1E-12 * (X - 5)", "Y=0", "--for", "X"], 0, "Y\t0\nX\t5\n", ""),
    (["solve", "Y = A*1E-300", "Y=1E-300", "--for", "A"], 0, "Y\t1E-300\nA\t1\n", ""),
    (["solve", "Y = X * 1E30", "Y=1", "--for", "X"], 0, "Y\t1\nX\t1.0000e-30\n", ""),
    # No jump warning for answers as close as a double gets; one for a pole and a step.
    (["solve", "Y = 1E10*SIN(X)", "Y=0", "X=3", "--for", "X"], 0, "Y\t0\nX\t3.14159\n", ""),
    (["solve", "Y = 2E11 * (X*X - 2)", "Y=0", "--for", "X"], 0, "Y\t0\nX\t1.41421\n", ""),
    (["solve", "Y = ABS(X) / X", "Y=-0.5", "X=5", "--for", "X"], 0, None, JUMP + "..."),
    (["solve", "Y = X * 0 + 1E308 * 1E308 - 1E308 * 1E308", "Y=1", "--for", "X"], 1,
     "Y\t1\nX\t\n", "The equation could not be\ncomputed in the range\n-1.0000e+308 to 1.0000e+308.\n"),
    (["solve", "Y = X * X", "Y=-4", "X=1E999", "--for", "X"], 1, "Y\t-4\nX\t1E999\n",
     "No solution found: the search\nwent beyond the largest\nnumbers.\n"),
    # Computable values are computed as they are: the guards change only a divisor of
    # exactly 0, a logarithm of 0 or below, arc arguments beyond 1.
    (["eval", "E = N^2 * 6.62607015E-34^2 / (8 * M * L^2)", "N=1", "M=9.1093837E-31", "L=1E-9"], 0,
     "6.024667403229624e-20\t0\n", ""),
    (["eval", "Y = ACOS(X)", "X=1"], 0, "0\t0\n", ""),
    (["eval", "Y = ASIN(X)", "X=1"], 0, "1.5707963267948966\t0\n", ""),
    (["solve", "Y = LN(X)", "X=1E-40", "--for", "Y"], 0, "Y\t-92.1034\nX\t1E-40\n", ""),
    (["solve", "Y = 1 / X", "Y=1E300", "X=1", "--for", "X"], 0, "Y\t1E300\nX\t1.0000e-300\n", ""),
    # A left side is one name.
    (["check", "1/F = 1/A + 1/B"], 1, "", LEFT_SIDE % 1),
    (["check", "0 = X^2 - 4"], 1, "", LEFT_SIDE % 1),
    (["solve", "1/F = 1/A + 1/B", "A=2", "B=3", "--for", "F"], 1, "", LEFT_SIDE % 1),
    (["check", "Y + 1 = X"], 1, "", LEFT_SIDE % 3),
    (["solve", "F = 1/(1/A + 1/B)", "A=2", "B=3"], 0, "F\t1.2\nA\t2\nB\t3\n", ""),
    # Poles, floors and noise are no roots; a start on a root is the answer.
    (["solve", "Y = 1 / (X - 2)", "Y=5", "X=2", "--for", "X"], 0, "Y\t5\nX\t2.2\n", ""),
    (["solve", "COP = TC / (TH - TC)", "COP=6.7", "TH=308", "TC=308", "--for", "TC"], 0,
     "COP\t6.7\nTC\t268\nTH\t308\n", ""),
    (["solve", "Y = SQR(X - 4)", "Y=0", "X=1", "--for", "X"], 0, "Y\t0\nX\t4\n", ""),
    (["solve", "V = SQR(V0^2 - 2 * G * H)", "V=0", "V0=20", "G=9.81", "H=10", "--for", "H"], 0,
     "V\t0\nV0\t20\nG\t9.81\nH\t20.3874\n", ""),
    (["solve", "A = P * (1 + R / N)^(N * T)", "A=16470.09", "P=10000", "R=0.05", "T=10", "N=1", "--for", "N"], 0,
     "A\t16470.09\nP\t10000\nR\t0.05\nN\t11.9965\nT\t10\n", ""),
    (["solve", "LP = SQR(HB * G / C^3)", "LP=1.616255E-35", "G=6.6743E-11", "C=299792458", "HB=1", "--for", "HB"], 0,
     "LP\t1.616255E-35\nHB\t1.0546e-34\nG\t6.6743E-11\nC\t299792458\n", ""),
    (["solve", "Y = X^3", "Y=1E-300", "X=1", "--for", "X"], 0, "Y\t1E-300\nX\t1.0000e-100\n", ""),
    (["solve", "COP = TC / (TH - TC)", "COP=6.7", "TH=308", "TC=0", "--for", "TC"], 0,
     "COP\t6.7\nTC\t268\nTH\t308\n", ""),
    (["solve", "U = 4 * EPS * ((SIG / R)^12 - (SIG / R)^6)", "U=-9.994181E-22", "EPS=1.65E-21", "SIG=3.4E-10",
      "R=1", "--for", "R"], 0, "U\t-9.994181E-22\nEPS\t1.65E-21\nSIG\t3.4E-10\nR\t4.5000e-10\n", ""),
    (["solve", "Y = SQR(X - 52438.7)", "Y=0.0000001", "X=1", "--for", "X"], 0, "Y\t0.0000001\nX\t52438.7\n", ""),
    (["solve", "R = V^2 * SIN(2 * RAD(A)) / G", "R=30", "V=20", "G=9.81", "A=1E69", "--for", "A"], 0,
     "R\t30\nV\t20\nA\t66.3147\nG\t9.81\n", ""),
    (["solve", "Y = X*X - 4", "Y=0", "X=-2", "--for", "X"], 0, "Y\t0\nX\t-2\n", ""),
    # Of a plateau of roots around 0 that only the rounding made, 0.
    (["solve", "Q = K*AREA*(T1 - T2)/D", "Q=100", "K=0.5", "AREA=2", "T1=10", "D=0.1", "T2=5", "--for", "T2"], 0,
     "Q\t100\nK\t0.5\nAREA\t2\nT1\t10\nT2\t0\nD\t0.1\n", ""),
    # A root at 0 whose square underflows all around it: found, not "No solution found".
    (["solve", "Y = X^2", "Y=0", "X=5", "--for", "X"], 0, "Y\t0\nX\t0\n", ""),
    # An arc's argument beyond 1 is limited, not taken as written: no root there.
    (["solve", "Y = ACOS(X)", "Y=0", "X=5", "--for", "X"], 0, "Y\t0\nX\t1\n", ""),
    (["solve", "Y = ASIN(X) - ASIN(1)", "Y=0", "X=0.5", "--for", "X"], 0, "Y\t0\nX\t1\n", ""),
    (["solve", "Y = ABS(X) / X", "Y=0", "X=5", "--for", "X"], 1, "Y\t0\nX\t5\n",
     "No solution found in the range\n-1.0000e+308 to 1.0000e+308.\n"),
    (["solve", "Y = A", "--for", "B"], 2, "", None),
    (["solve", "Y = A", "--for"], 2, "", None),
    (["solve", "Y = A", "A=x"], 2, "", None),
    # A value field holds 15 characters: a longer value would be cut to another number.
    (["solve", "Y = 2*X", "X=0.00000000000000123", "--for", "Y"], 2, "",
     "zelmo: '0.00000000000000123' is longer than the 15 characters of a value field\n"),
    (["solve", "Y = 2*X", "X=1.2345678901234", "--for", "Y"], 0, "Y\t2.46914\nX\t1.2345678901234\n", ""),

    (["format", "3", "2.5", "0", "100", "1234.56789", "12345.678", "0.000123456", "999999.96",
      "1e6", "1000001", "0.0000005", "-1e15", "1e-120", "-0.5"], 0,
     "3\n2.5\n0\n100\n1234.57\n12345.7\n0.00012346\n1000000\n1000000\n1.0000e+06\n"
     "5.0000e-07\n-1.0000e+15\n1.0000e-120\n-0.5\n", ""),
    (["format", "1,5"], 2, "", None),
    (["format"], 2, "", None),
    (["frobnicate"], 2, "", None),

    # Without --for the one variable without a value is solved for; a value given is never
    # written over.
    (["solve", "V = SQR(2 * G * H)", "G=9.81", "V=14"], 0, "V\t14\nG\t9.81\nH\t9.98981\n", ""),
    (["solve", "V = SQR(2 * G * H)", "G=9.81", "H=", "V=14"], 0,
     "V\t14\nG\t9.81\nH\t9.98981\n", ""),
    (["solve", "V = SQR(2 * G * H)", "G=9.81"], 2, "",
     "zelmo: 2 variables have no value (V, H): give all but one a value, or name the one to "
     "solve for with --for NAME\n" + SOLVE_USAGE),
    (["solve", "Y = 2 * A + 1", "Y=7", "A=3"], 2, "",
     "zelmo: every variable has a value: name the one to solve for with --for NAME\n" +
     SOLVE_USAGE),
    (["solve", "Y = 2 * A"], 2, "", "zelmo: 2 variables have no value (Y, A)..."),
    (["solve", ""], 2, "", "zelmo: the equation has no variable to solve for\n" + SOLVE_USAGE),
    # Options anywhere, as --for NAME or --for=NAME; --help of each command; --version.
    (["solve", "--for=H", "V = SQR(2 * G * H)", "G=9.81", "V=14"], 0,
     "V\t14\nG\t9.81\nH\t9.98981\n", ""),
    (["solve", "V = SQR(2 * G * H)", "--for", "h", "G=9.81", "V=14"], 0,
     "V\t14\nG\t9.81\nH\t9.98981\n", ""),
    (["solve", "V = SQR(2 * G * H)", "--for=", "G=9.81", "V=14"], 2, "",
     "zelmo: '' is not a variable of the equation\n"),
    (["solve", "--help"], 0, SOLVE_USAGE, ""),
    (["solve", "Y = A", "-h"], 0, SOLVE_USAGE, ""),
    (["import", "--help"], 0, "usage: zelmo import TEXTFILE FILE.eqn\n"
     "         TEXTFILE - reads the text from standard input\n", ""),
    (["check", "--help"], 0, "usage: zelmo check TEXT\n", ""),
    (["format", "--help"], 0, "usage: zelmo format NUMBER...\n", ""),
    (["--help"], 0, "usage: zelmo check TEXT\n       zelmo eval TEXT [NAME=VALUE]...\n...", ""),
    (["--version"], 0, "zelmo 1...", ""),
    ([], 2, "", "usage: zelmo check TEXT\n..."),
    (["check", "--", "--help"], 1, "", "Only one equal sign can\nappear in an equation.\n"),
    (["format", "-1e15", "--", "-0.5"], 0, "-1.0000e+15\n-0.5\n", ""),
    (["format", "-x"], 2, "", "zelmo: unknown option '-x'\nusage: zelmo format NUMBER...\n"),
    (["solve", "Y = A", "--frob"], 2, "", "zelmo: unknown option '--frob'\n" + SOLVE_USAGE),
    (["solve", "Y = A", "--for"], 2, "", "zelmo: --for needs a value\n" + SOLVE_USAGE),
    (["eval", "Y = A", "--for", "A"], 2, "",
     "zelmo: eval takes no option '--for'\nusage: zelmo eval TEXT [NAME=VALUE]...\n"),
    (["solve", "--index", "0", "Y=1"], 2, "", "zelmo: solve --file takes FILE.eqn --index N\n..."),
    # An option given twice: either would be dropped without a word.
    (["solve", "Y = 2 * X", "--for", "X", "Y=-3", "--for", "Y"], 2, "",
     "zelmo: --for is given twice\n" + SOLVE_USAGE),
    (["solve", "Y = 2 * X", "--for=X", "Y=-3", "--for=X"], 2, "",
     "zelmo: --for is given twice\n" + SOLVE_USAGE),
    (["solve", "--file", "a.eqn", "--index", "0", "--file", "b.eqn"], 2, "",
     "zelmo: --file is given twice\n" + SOLVE_USAGE),
    (["solve", "--file", "a.eqn", "--index", "0", "--ind", "1"], 2, "",
     "zelmo: --index is given twice\n" + SOLVE_USAGE),
    # So is a variable's value, also spelled in another case.
    (["solve", "Y = 2 * X", "Y=4", "y=6"], 2, "", "zelmo: Y is given a value twice\n"),
    (["eval", "Y = 2 * X", "X=1", "X=2"], 2, "", "zelmo: X is given a value twice\n"),
]

LIBRARY = (
    "zelmo library 1\n"
    "current 1\n"
    "\n"
    "equation\n"
    "title Ohm's law\n"
    "id 8157600\n"
    "text U = R * I\n"
    "value 12\n"
    "value 4\n"
    "value 3\n"
    "\n"
    "equation\n"
    "title Cooling\n"
    "id 8157660\n"
    "text T = TA\n"
    "text   + (T0 - TA) * EXP((0 - K) * S)\n"
    "value\n"
    "value 20\n"
    "\n"
    "reference 8157600 r copper wire = 0.017\n"
    "reference 8157660 TA room = 20\n"
    "reference 8157600 R = 100\n"
    "reference 8157600 a\\=b = \n"
    "\n"
    "end 2 equations 4 references\n"
)

TOO_LONG = "zelmo library 1\nequation\nid 1\ntitle " + "t" * 60 + "\n"

# The library as written before texts had an end line, and with a reference line lost.
OLDER = LIBRARY[:LIBRARY.rindex("\nend ")]
ONE_LOST = LIBRARY.replace("reference 8157600 R = 100\n", "")
# A raw Ctrl+Z in a title: read as text on Windows, it would end the input there.
CTRL_Z = LIBRARY.replace("title Cooling", "title Coo\x1aling")

# Run in order in one folder: (arguments, exit status, standard output, standard error[,
# standard input]).
LIBRARY_CASES = [
    (["import", "lib.txt", "lib.eqn"], 0, "", ""),
    (["list", "lib.eqn"], 0, "0\tOhm's law\n1\tCooling\n", ""),
    (["show", "lib.eqn", "1"], 0,
     "title\tCooling\nid\t8157660\ntext\tT = TA\ntext\t  + (T0 - TA) * EXP((0 - K) * S)\n"
     "value\tT\t\nvalue\tTA\t20\nvalue\tT0\t\nvalue\tK\t\nvalue\tS\t\n", ""),
    (["show", "lib.eqn", "0"], 0,
     "title\tOhm's law\nid\t8157600\ntext\tU = R * I\n"
     "value\tU\t12\nvalue\tR\t4\nvalue\tI\t3\n", ""),
    (["refs", "lib.eqn", "0"], 0, "a=b = \nR = 100\nr copper wire = 0.017\n", ""),
    (["refs", "lib.eqn", "1"], 0, "TA room = 20\n", ""),
    (["solve", "--file", "lib.eqn", "--index", "0", "U=30", "--for", "I"], 0,
     "U\t30\nR\t4\nI\t7.5\n", ""),
    (["solve", "--file", "lib.eqn", "--index", "0"], 2, "",
     "zelmo: every variable has a value: name the one to solve for with --for NAME\n..."),
    (["solve", "--index", "0", "U=", "--file=lib.eqn"], 0, "U\t12\nR\t4\nI\t3\n", ""),
    (["solve", "--file", "lib.eqn", "--index", "1", "T0=90", "K=0.05", "S=10"], 0,
     "T\t62.4571\nTA\t20\nT0\t90\nK\t0.05\nS\t10\n", ""),
    (["export", "lib.eqn"], 0, LIBRARY, ""),
    (["import", "long.txt", "lib.eqn"], 1, "",
     "zelmo: long.txt: line 4: the title is longer than 59 characters; nothing was written\n"),
    (["import", "missing.txt", "lib.eqn"], 1, "", "zelmo: cannot open 'missing.txt'\n"),
    (["export", "lib.eqn"], 0, LIBRARY, ""),
    (["show", "lib.eqn", "2"], 1, "", "zelmo: 'lib.eqn' has no record 2\n"),
    (["show", "lib.eqn", "-1"], 2, "", None),
    (["refs", "missing.eqn", "0"], 1, "", "zelmo: cannot open 'missing.eqn'\n"),
    (["list", "missing.eqn"], 1, "", "zelmo: cannot open 'missing.eqn'\n"),
    (["export", "missing.eqn"], 1, "",
     "zelmo: 'missing.eqn': cannot open the equations file\n"),
    (["solve", "--file", "lib.eqn", "0"], 2, "", None),
    (["list"], 2, "", None),
    # "-" is standard input, read byte for byte.
    (["import", "-", "input.eqn"], 0, "", "", LIBRARY.replace("\n", "\r\n")),
    (["export", "input.eqn"], 0, LIBRARY, ""),
    (["import", "-", "input.eqn"], 0, "", "", CTRL_Z),
    (["export", "input.eqn"], 0, CTRL_Z.replace("\x1a", "\\x1A"), ""),
    (["import", "-", "input.eqn"], 1, "",
     "zelmo: standard input: line 1: not a library text: the first line must be "
     "\"zelmo library 1\"; nothing was written\n", ""),
    # A text without its end line, or with counts that differ from what it holds, is refused
    # and the files stay as they were.
    (["import", "-", "input.eqn"], 1, "",
     "zelmo: standard input: line 24: the text ends without its end line \"end N equations M "
     "references\" and may be cut short; an older text that is whole comes in with the line "
     "that export writes added at its end, here \"end 2 equations 4 references\"; nothing "
     "was written\n", OLDER),
    (["import", "-", "input.eqn"], 1, "",
     "zelmo: standard input: line 24: the end line counts 4 references, but the text holds 3; "
     "nothing was written\n", ONE_LOST),
    (["export", "input.eqn"], 0, CTRL_Z.replace("\x1a", "\\x1A"), ""),
    (["import", "-", "input.eqn"], 0, "", "", OLDER + "\nend 2 equations 4 references\n"),
    (["export", "input.eqn"], 0, LIBRARY, ""),
]

# A library whose equations file is 24 + 20 * 576 bytes, and one whose reference values file
# is 257 * 64 bytes: both more than the file size limit of the cases below.
MANY_EQUATIONS = "zelmo library 1\n" + "".join(
    "equation\ntitle E%d\nid %d\ntext Y = %d * X\n" % (i, i, i) for i in range(20)) + (
    "end 20 equations 0 references\n")
MANY_REFERENCES = ("zelmo library 1\ncurrent 0\n\nequation\ntitle\nid 7\ntext Y = X\n\n" +
                   "".join("reference 7 r%d = %d\n" % (i, i) for i in range(256)) +
                   "\nend 1 equations 256 references\n")
FILE_SIZE_LIMIT = 4096
NOT_A_FILE = "zelmo: '%s' is a device or a pipe, not a file\n"
A_FOLDER = "zelmo: '%s' is a folder, not a file\n"
FOREIGN = "zelmo: '%s': the file is not an equations file%s\n"
LONGER = "zelmo: %s: longer than any library text; nothing was written\n"

# Only regular files are read and written, reads are bounded, and a write that fails leaves
# the old files as they were: (prepared, arguments, exit status, standard output, standard
# error, where: None everywhere, "posix" or "windows"). Each case runs in a folder of its own
# holding lib.txt and the library imported as victim.eqn and victim.ref, which must come out
# unchanged, with no other file left beside them. Prepared: "fifo" makes pipe.eqn a FIFO,
# "folder" makes the folder sub, "huge" a sparse huge.txt longer than any library text,
# "limit" runs the tool under a file size limit of FILE_SIZE_LIMIT bytes.
FILE_CASES = [
    ("fifo", ["list", "pipe.eqn"], 1, "", NOT_A_FILE % "pipe.eqn", "posix"),
    ("fifo", ["show", "pipe.eqn", "0"], 1, "", NOT_A_FILE % "pipe.eqn", "posix"),
    ("fifo", ["export", "pipe.eqn"], 1, "", NOT_A_FILE % "pipe.eqn", "posix"),
    ("fifo", ["solve", "--file", "pipe.eqn", "--index", "0"], 1, "", NOT_A_FILE % "pipe.eqn",
     "posix"),
    ("fifo", ["import", "pipe.eqn", "victim.eqn"], 1, "", NOT_A_FILE % "pipe.eqn", "posix"),
    ("fifo", ["import", "lib.txt", "pipe.eqn"], 1, "", NOT_A_FILE % "pipe.eqn", "posix"),
    (None, ["import", "/dev/zero", "victim.eqn"], 1, "", NOT_A_FILE % "/dev/zero", "posix"),
    (None, ["import", "lib.txt", "/dev/full"], 1, "", NOT_A_FILE % "/dev/full", "posix"),
    (None, ["list", "/dev/null"], 1, "", NOT_A_FILE % "/dev/null", "posix"),
    (None, ["list", "NUL"], 1, "", NOT_A_FILE % "NUL", "windows"),
    (None, ["export", "nul.eqn"], 1, "", NOT_A_FILE % "nul.eqn", "windows"),
    (None, ["import", "lib.txt", "COM1"], 1, "", None, "windows"),
    (None, ["import", "lib.txt", "nul.eqn"], 1, "", NOT_A_FILE % "nul.eqn", "windows"),
    ("folder", ["list", "sub"], 1, "", A_FOLDER % "sub", None),
    ("folder", ["show", "sub", "0"], 1, "", A_FOLDER % "sub", None),
    ("folder", ["refs", "sub", "0"], 1, "", A_FOLDER % "sub", None),
    ("folder", ["export", "sub"], 1, "", A_FOLDER % "sub", None),
    ("folder", ["import", "sub", "victim.eqn"], 1, "", A_FOLDER % "sub", None),
    ("folder", ["import", "lib.txt", "sub"], 1, "", A_FOLDER % "sub", None),
    ("huge", ["import", "huge.txt", "victim.eqn"], 1, "", LONGER % "huge.txt", None),
    ("limit", ["import", "many-equations.txt", "victim.eqn"], 1, "",
     "zelmo: 'victim.eqn': the equations could not all be written; nothing was changed\n",
     "posix"),
    ("limit", ["import", "many-references.txt", "victim.eqn"], 1, "",
     "zelmo: 'victim.eqn': the reference values could not all be written; nothing was changed\n",
     "posix"),
    # The same imports without the limit replace both files.
    (None, ["import", "many-references.txt", "fresh.eqn"], 0, "", "", None),
] + [
    # victim.eqn another program's file: never read as equations, never written over.
    ("foreign", arguments, 1, "", FOREIGN % ("victim.eqn", after), None)
    for arguments, after in (
        (["list", "victim.eqn"], ""),
        (["show", "victim.eqn", "0"], ""),
        (["refs", "victim.eqn", "0"], ""),
        (["export", "victim.eqn"], ""),
        (["solve", "--file", "victim.eqn", "--index", "0"], ""),
        (["import", "lib.txt", "victim.eqn"], "; nothing was written"),
    )
] + [
    # An equations file named .ref would be its own reference values file.
    (None, arguments, 1, "", "zelmo: 'victim.Ref': an equations file is not named .ref%s\n" % after, None)
    for arguments, after in (
        (["import", "lib.txt", "victim.Ref"], "; nothing was written"),
        (["list", "victim.Ref"], ""),
        (["export", "victim.Ref"], ""),
        (["show", "victim.Ref", "0"], ""),
    )
]


# A library large enough that an import of it takes a while: killed at any moment, it leaves
# the old library or the new one, never a mix, once the next command has started.
BIG_LIBRARY = ("zelmo library 1\ncurrent 3\n" + "".join(
    "\nequation\ntitle Big %d\nid %d\ntext Y = %d * X\nvalue %d\n" % (i, 100 + i, i, i)
    for i in range(4000)) + "\n" + "".join("reference %d r%d = %d\n" % (100 + i, i, i)
                                          for i in range(256)) +
               "\nend 4000 equations 256 references\n")


# Output that does not arrive is a failure, whatever the command did: (arguments, where its
# output goes, exit status, standard error). Where: "full" standard output is /dev/full;
# "small disk" a file on a file system of SMALL_DISK bytes that the library's export does
# not fit (a tmpfs mounted for the run; a file size limit stands in where none can be
# mounted); "closed" no standard output at all; "full errors" standard error is /dev/full,
# whose status alone is compared. Each runs in a folder holding lib.eqn and big.eqn.
# Why, when the C library still knows it: that of Windows forgets it once a buffered write
# has failed.
LOST = "zelmo: the output could not all be written..."
NO_SPACE = "zelmo: the output could not all be written: No space left on device\n"
OUTPUT_CASES = [
    (["export", "lib.eqn"], "full", 1, NO_SPACE),
    (["list", "lib.eqn"], "full", 1, NO_SPACE),
    (["show", "lib.eqn", "1"], "full", 1, NO_SPACE),
    (["refs", "lib.eqn", "0"], "full", 1, NO_SPACE),
    (["format", "3", "2.5"], "full", 1, NO_SPACE),
    (["eval", "Y = 2 * X", "X=3"], "full", 1, NO_SPACE),
    (["solve", "Y = 2 * X", "Y=3"], "full", 1, NO_SPACE),
    (["solve", "--file", "lib.eqn", "--index", "0", "U=", "--for", "U"], "full", 1, NO_SPACE),
    (["solve", "--help"], "full", 1, NO_SPACE),
    (["--help"], "full", 1, NO_SPACE),
    (["--version"], "full", 1, NO_SPACE),
    # A command that failed keeps its own status and message.
    (["show", "lib.eqn", "9"], "full", 1, "zelmo: 'lib.eqn' has no record 9\n"),
    (["solve", "Y = 2 * X"], "full", 2, "zelmo: 2 variables have no value (Y, X)..."),
    (["export", "big.eqn"], "small disk", 1, LOST),
    (["list", "big.eqn"], "small disk", 1, LOST),
    (["export", "lib.eqn"], "small disk", 0, ""),
    (["export", "lib.eqn"], "closed", 1, LOST),
    (["format", "1"], "closed", 1, LOST),
    # The jump warning goes to standard error beside an answer: lost, it fails the solve.
    (["solve", "Y = 1 / X", "Y=0", "--for", "X"], "full errors", 1, None),
    (["check", "Y = (X"], "full errors", 1, None),
    (["check", "Y = X"], "full errors", 0, None),
]
SMALL_DISK = 16384
# A library whose text is longer than SMALL_DISK, and whose list is too.
BIG_EXPORT = ("zelmo library 1\ncurrent 0\n" + "".join(
    "\nequation\ntitle Equation number %d of many\nid %d\ntext Y = %d * X\nvalue %d\n" %
    (i, 100 + i, i, i) for i in range(800)) + "\nend 800 equations 0 references\n")


class SmallDisk:
    """A folder on a file system of SMALL_DISK bytes: a tmpfs where one can be mounted, else
    None (the cases then run under a file size limit of SMALL_DISK)."""

    def __enter__(self):
        self.folder = tempfile.mkdtemp(prefix="zelmo-disk-")
        self.mounted = subprocess.run(
            ["mount", "-t", "tmpfs", "-o", "size=%d" % SMALL_DISK, "zelmo-test", self.folder],
            capture_output=True).returncode == 0 if os.geteuid() == 0 else False
        return self.folder if self.mounted else None

    def __exit__(self, *exception):
        if self.mounted:
            subprocess.run(["umount", self.folder], check=True)
        for name in os.listdir(self.folder):
            os.remove(os.path.join(self.folder, name))
        os.rmdir(self.folder)


def run_output_cases(program, windows):
    """Runs OUTPUT_CASES; returns the problems and what stood in for a small disk."""
    problems = []
    folder = tempfile.mkdtemp(prefix="zelmo-output-")
    try:
        for name, text in (("lib.txt", LIBRARY), ("big.txt", BIG_EXPORT)):
            with open(os.path.join(folder, name), "w", newline="") as f:
                f.write(text)
            run_in(program, folder, ["import", name, name.replace(".txt", ".eqn")])
        with SmallDisk() as disk:
            stand_in = "a tmpfs of %d bytes" % SMALL_DISK if disk else None
            if disk is None and not windows:
                stand_in = "a file size limit of %d bytes" % SMALL_DISK
            for arguments, where, status, err in OUTPUT_CASES:
                if where == "small disk" and stand_in is None:
                    continue
                if where == "closed" and windows:
                    continue
                out_path = {"full": "/dev/full", "small disk": os.path.join(disk or folder, "out.txt"),
                            "closed": os.devnull, "full errors": os.devnull}[where]
                err_path = "/dev/full" if where == "full errors" else None
                prepare = None
                if where == "small disk" and disk is None:
                    prepare = lambda: under_file_size_limit(SMALL_DISK)
                elif where == "closed":
                    prepare = lambda: os.close(1)
                with open(out_path, "wb") as out, open(err_path or os.devnull, "wb") as full:
                    done = subprocess.run(
                        program + arguments, cwd=folder, stdin=subprocess.DEVNULL, timeout=60,
                        stdout=out, stderr=full if err_path else subprocess.PIPE,
                        preexec_fn=prepare)
                what = "zelmo %s (%s)" % (" ".join(arguments), where)
                if windows and err == NO_SPACE:
                    err = LOST
                if done.returncode != status:
                    problems.append("%s: exit status %d, expected %d" % (what, done.returncode, status))
                if err is not None and not matches(
                        err, done.stderr.decode("latin-1").replace("\r\n", "\n")):
                    problems.append("%s: stderr %r, expected %r" % (what, done.stderr, err))
                if where == "small disk":
                    os.remove(os.path.join(disk or folder, "out.txt"))
    finally:
        for name in os.listdir(folder):
            os.remove(os.path.join(folder, name))
        os.rmdir(folder)
    return problems, stand_in


def run_cut_texts(program):
    """A text cut at any line end, before or after the line break, is refused and leaves the
    library it was to replace as it was; returns the problems."""
    problems = []
    folder = tempfile.mkdtemp(prefix="zelmo-cuts-")
    try:
        with open(os.path.join(folder, "lib.txt"), "w", newline="") as f:
            f.write(ONE_LOST.replace("4 references", "3 references"))
        run_in(program, folder, ["import", "lib.txt", "victim.eqn"])
        before = {name: open(os.path.join(folder, name), "rb").read()
                  for name in ("victim.eqn", "victim.ref")}
        names = set(os.listdir(folder))
        ends = [i for i, c in enumerate(LIBRARY) if c == "\n"]
        # All but the whole text, with or without its last line break.
        cuts = [LIBRARY[:i + 1] for i in ends[:-1]] + [LIBRARY[:i] for i in ends[:-1]]
        for cut in cuts:
            with open(os.path.join(folder, "cut.txt"), "w", newline="") as f:
                f.write(cut)
            done = run_in(program, folder, ["import", "cut.txt", "victim.eqn"])
            err = done.stderr.decode("latin-1").replace("\r\n", "\n")
            what = "a text cut after %d of %d bytes" % (len(cut), len(LIBRARY))
            if done.returncode != 1 or not err.startswith("zelmo: cut.txt: line ") or \
                    not err.endswith("; nothing was written\n"):
                problems.append("%s: exit status %d, %r" % (what, done.returncode, err))
            after = {name: open(os.path.join(folder, name), "rb").read() for name in before}
            if after != before:
                problems.append("%s: victim.eqn or victim.ref changed" % what)
            if set(os.listdir(folder)) - names - {"cut.txt"}:
                problems.append("%s: files were left beside" % what)
        with open(os.path.join(folder, "cut.txt"), "w", newline="") as f:
            f.write(LIBRARY[:-1])
        done = run_in(program, folder, ["import", "cut.txt", "victim.eqn"])
        if done.returncode != 0:
            problems.append("the whole text without its last line break: %r" % done.stderr)
    finally:
        for name in os.listdir(folder):
            os.remove(os.path.join(folder, name))
        os.rmdir(folder)
    return problems


def run_in(program, folder, arguments):
    return subprocess.run(program + arguments, capture_output=True, cwd=folder,
                          stdin=subprocess.DEVNULL, timeout=120)


def run_interrupted_imports(program, windows):
    """An import cut short (files left beside, a kill between or during its renames) is
    completed or undone by the next command; returns the problems."""
    problems = []
    folder = tempfile.mkdtemp(prefix="zelmo-kills-")
    try:
        for name, text in (("lib.txt", LIBRARY), ("big.txt", BIG_LIBRARY)):
            with open(os.path.join(folder, name), "w", newline="") as f:
                f.write(text)
        base = set(os.listdir(folder))

        def state(expected, what):
            exported = run_in(program, folder, ["export", "victim.eqn"])
            if exported.stdout.decode("latin-1") not in expected:
                problems.append("%s: the files are neither the old nor the new library" % what)
            left = set(os.listdir(folder)) - base - {"victim.eqn", "victim.ref", "new.eqn", "new.ref"}
            if left:
                problems.append("%s: left behind: %s" % (what, ", ".join(sorted(left))))

        run_in(program, folder, ["import", "lib.txt", "victim.eqn"])
        run_in(program, folder, ["import", "big.txt", "new.eqn"])
        # Files beside the target that killed runs left: none blocks the next import, and
        # none is left after it.
        for n in range(100):
            with open(os.path.join(folder, "victim.eqn.~%d" % n), "wb") as f:
                f.write(b"half written")
        with open(os.path.join(folder, "victim.ref.~0"), "wb") as f:
            f.write(b"half")
        done = run_in(program, folder, ["import", "big.txt", "victim.eqn"])
        if done.returncode != 0:
            problems.append("import beside 100 leftovers: exit %d, %r" % (done.returncode, done.stderr))
        state([BIG_LIBRARY], "import beside leftovers")

        def copy(source, target):
            with open(os.path.join(folder, source), "rb") as f:
                data = f.read()
            with open(os.path.join(folder, target), "wb") as f:
                f.write(data)

        # Killed between the renames, with the mark: the next start completes the import.
        run_in(program, folder, ["import", "lib.txt", "victim.eqn"])
        copy("new.eqn", "victim.eqn.~new")
        copy("new.ref", "victim.ref")
        run_in(program, folder, ["list", "victim.eqn"])
        state([BIG_LIBRARY], "a start after a kill between the renames")
        # Killed before the mark: the references waiting beside are a leftover.
        run_in(program, folder, ["import", "lib.txt", "victim.eqn"])
        copy("new.ref", "victim.ref.~new")
        run_in(program, folder, ["list", "victim.eqn"])
        state([LIBRARY], "a start after a kill before the mark")

        # Real kills at moments spread over the import.
        if not windows:
            for step in range(40):
                run_in(program, folder, ["import", "lib.txt" if step % 2 else "big.txt", "victim.eqn"])
                started = subprocess.Popen(
                    program + ["import", "big.txt" if step % 2 else "lib.txt", "victim.eqn"],
                    cwd=folder, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                    stderr=subprocess.DEVNULL)
                try:
                    started.wait(timeout=step * 0.001)
                except subprocess.TimeoutExpired:
                    started.kill()
                started.wait()
                run_in(program, folder, ["list", "victim.eqn"])
                state([LIBRARY, BIG_LIBRARY], "killed after %d ms" % step)
    finally:
        for name in os.listdir(folder):
            os.remove(os.path.join(folder, name))
        os.rmdir(folder)
    return problems


def under_file_size_limit(limit=FILE_SIZE_LIMIT):
    resource.setrlimit(resource.RLIMIT_FSIZE, (limit, resource.RLIM_INFINITY))
    signal.signal(signal.SIGXFSZ, signal.SIG_IGN)


def run_file_case(program, windows, case):
    """Runs one case of FILE_CASES; returns its problems."""
    prepared, arguments, status, out, err, where = case
    folder = tempfile.mkdtemp(prefix="zelmo-files-")
    try:
        for name, text in (("lib.txt", LIBRARY), ("many-equations.txt", MANY_EQUATIONS),
                           ("many-references.txt", MANY_REFERENCES)):
            with open(os.path.join(folder, name), "w", newline="") as f:
                f.write(text)
        subprocess.run(program + ["import", "lib.txt", "victim.eqn"], cwd=folder, check=True,
                       capture_output=True, stdin=subprocess.DEVNULL, timeout=60)
        if prepared == "fifo":
            os.mkfifo(os.path.join(folder, "pipe.eqn"))
        elif prepared == "foreign":
            with open(os.path.join(folder, "victim.eqn"), "wb") as f:
                f.write(b"Pump sizing notes\r\nhead 12 m, flow 3 l/s\r\n" + b"." * 700)
        elif prepared == "folder":
            os.mkdir(os.path.join(folder, "sub"))
        elif prepared == "huge":
            with open(os.path.join(folder, "huge.txt"), "wb") as f:
                f.write(b"zelmo library 1\n")
                f.truncate(12 * 1024 ** 3)
        before = {name: open(os.path.join(folder, name), "rb").read()
                  for name in ("victim.eqn", "victim.ref")}
        names = set(os.listdir(folder))
        try:
            done = subprocess.run(program + arguments, capture_output=True, cwd=folder,
                                  stdin=subprocess.DEVNULL, timeout=60,
                                  preexec_fn=under_file_size_limit if prepared == "limit" else None)
        except subprocess.TimeoutExpired:
            return ["still running after 60 seconds"]
        problems = compare(done, status, out, err)
        after = {name: open(os.path.join(folder, name), "rb").read() for name in before}
        if after != before:
            problems.append("victim.eqn or victim.ref changed")
        left = set(os.listdir(folder)) - names - {"fresh.eqn", "fresh.ref"}
        if left:
            problems.append("left behind: %s" % ", ".join(sorted(left)))
        if status == 0 and arguments[0] == "import":
            exported = subprocess.run(program + ["export", arguments[2]], capture_output=True,
                                      cwd=folder, stdin=subprocess.DEVNULL, timeout=60)
            if exported.stdout.decode("latin-1") != open(
                    os.path.join(folder, arguments[1]), newline="").read():
                problems.append("the imported files do not export as the text")
        return problems
    finally:
        for name in os.listdir(folder):
            path = os.path.join(folder, name)
            if os.path.isdir(path) and not os.path.islink(path):
                os.rmdir(path)
            else:
                os.remove(path)
        os.rmdir(folder)


def compare(done, status, out, err):
    actual_out = done.stdout.decode("latin-1").replace("\r\n", "\n")
    actual_err = done.stderr.decode("latin-1").replace("\r\n", "\n")
    problems = []
    if done.returncode != status:
        problems.append("exit status %d, expected %d" % (done.returncode, status))
    if not matches(out, actual_out):
        problems.append("stdout %r, expected %r" % (actual_out, out))
    if not matches(err, actual_err):
        problems.append("stderr %r, expected %r" % (actual_err, err))
    return problems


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
    folder = tempfile.mkdtemp(prefix="zelmo-cli-")
    with open(os.path.join(folder, "lib.txt"), "w", newline="") as f:
        f.write(LIBRARY)
    with open(os.path.join(folder, "long.txt"), "w", newline="") as f:
        f.write(TOO_LONG)
    program[-1] = os.path.abspath(program[-1])
    cases = [(c, None) for c in CASES] + [(c, folder) for c in LIBRARY_CASES]
    for case, cwd in cases:
        arguments, status, out, err = case[:4]
        given = case[4].encode("latin-1") if len(case) > 4 else b""
        done = subprocess.run(program + arguments, capture_output=True, input=given, cwd=cwd)
        problems = compare(done, status, out, err)
        if problems:
            failed += 1
            print("FAIL zelmo %s" % " ".join(repr(a) for a in arguments))
            for p in problems:
                print("    " + p)
    for name in os.listdir(folder):
        os.remove(os.path.join(folder, name))
    os.rmdir(folder)
    here = "windows" if runner else "posix"
    file_cases = [c for c in FILE_CASES if c[5] in (None, here)]
    for case in file_cases:
        problems = run_file_case(program, bool(runner), case)
        if problems:
            failed += 1
            print("FAIL zelmo %s (%s)" % (" ".join(repr(a) for a in case[1]), case[0]))
            for p in problems:
                print("    " + p)
    problems, stand_in = run_output_cases(program, bool(runner))
    print("the small disk: %s" % (stand_in or "none (the case is left out)"))
    groups = [("interrupted imports", run_interrupted_imports(program, bool(runner))),
              ("lost output", problems), ("cut texts", run_cut_texts(program))]
    for name, problems in groups:
        if problems:
            failed += 1
            print("FAIL %s" % name)
            for p in problems:
                print("    " + p)
    print("%d cases, %d failed" % (len(cases) + len(file_cases) + len(groups), failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

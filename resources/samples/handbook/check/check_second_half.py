#!/usr/bin/env python3
"""Second computation of every worked value in the handbook's subject files

    electricity.txt magnetism.txt optics.txt modern.txt materials.txt chemistry.txt finance.txt

Each equation's worked values (its `value` lines, in the order in which the variables first
appear in the equation text) are read from the file, and then EVERY variable is computed once
more from the worked values of the others by its own closed form, written out below by hand
from the physics, in Python's floating point, with the physical constants from CODATA 2018
and the SI definitions. Nothing here uses Zelmo's evaluator or solver. A variable passes when
the two agree to 8 significant digits (an absolute 1e-12 for a worked value of 0).

The two interest rates of the annuity equations have no closed form; they are found by
bisection on the equation itself, which is noted beside them.

It also checks each file against the handbook's rules: titles of at most 31 characters, the
equation's limits (16 variables, 15-character names and values, 253 characters of text), the
subject's equation IDs in order, references that belong to an equation of the file and start
with the name of one of its variables, and the closing line's counts.

Run by hand:  python3 resources/samples/handbook/check/check_second_half.py [-v]
Exit status 0 when every variable of every equation agrees, 1 otherwise.
"""

import math
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
HANDBOOK = os.path.dirname(HERE)

SUBJECTS = ["electricity.txt", "magnetism.txt", "optics.txt", "modern.txt",
            "materials.txt", "chemistry.txt", "finance.txt"]

# The subjects' numbers in the handbook (equation IDs 9000000 + subject * 10000 + 60 * i).
FIRST_SUBJECT = 9

TOLERANCE = 1e-8

# Physical constants: SI definitions (exact) and CODATA 2018 recommended values.
CLIGHT = 299792458.0            # speed of light in vacuum, m/s (exact)
HPLANCK = 6.62607015e-34        # Planck constant, J s (exact)
QE = 1.602176634e-19            # elementary charge, C (exact)
KBOLTZ = 1.380649e-23           # Boltzmann constant, J/K (exact)
NA = 6.02214076e23              # Avogadro constant, 1/mol (exact)
RGAS = NA * KBOLTZ              # molar gas constant, J/(mol K) (exact: 8.314462618...)
FARADAY = NA * QE               # Faraday constant, C/mol (exact: 96485.33212...)
EPS0 = 8.8541878128e-12         # vacuum permittivity, F/m
MU0 = 1.25663706212e-6          # vacuum permeability, N/A^2
ME = 9.1093837015e-31           # electron mass, kg
MP = 1.67262192369e-27          # proton mass, kg
RINF = 10973731.568160          # Rydberg constant, 1/m
EH_RY = 13.605693122994         # Rydberg energy, eV
A0 = 5.29177210903e-11          # Bohr radius, m
WIEN = 2.897771955e-3           # Wien wavelength displacement constant, m K
MEV_PER_U = 931.49410242        # energy equivalent of the atomic mass constant, MeV
PI = math.pi


def bisect(f, lo, hi):
    """The root of f between lo and hi, where f changes sign, to the last bit."""
    flo = f(lo)
    for _ in range(200):
        mid = (lo + hi) / 2
        fm = f(mid)
        if (fm < 0) == (flo < 0):
            lo, flo = mid, fm
        else:
            hi = mid
    return (lo + hi) / 2


def sind(x):
    return math.sin(math.radians(x))


def cosd(x):
    return math.cos(math.radians(x))


def asind(x):
    return math.degrees(math.asin(x))


def acosd(x):
    return math.degrees(math.acos(x))


def tand(x):
    return math.tan(math.radians(x))


def atand(x):
    return math.degrees(math.atan(x))


NAMESPACE = {
    "sqrt": math.sqrt, "log": math.log, "log10": math.log10, "exp": math.exp,
    "sind": sind, "cosd": cosd, "tand": tand, "asind": asind, "acosd": acosd, "atand": atand,
    "bisect": bisect, "LN2": math.log(2.0), "PI": PI, "CLIGHT": CLIGHT, "HPLANCK": HPLANCK,
    "QE": QE, "KBOLTZ": KBOLTZ, "NA": NA, "RGAS": RGAS, "FARADAY": FARADAY, "EPS0": EPS0,
    "MU0": MU0, "ME": ME, "MP": MP, "RINF": RINF, "EH_RY": EH_RY, "A0": A0, "WIEN": WIEN,
    "MEV_PER_U": MEV_PER_U,
}

# By equation ID: each variable's closed form in the worked values of the others. Names are
# the equation's own; Python's ** is Zelmo's ^. No variable may take a name of NAMESPACE.
CLOSED_FORMS = {
    # ---------------------------------------------------------------- electricity
    9090000: {  # Ohm's law
        "V": "I * R", "I": "V / R", "R": "V / I"},
    9090060: {  # Electric power
        "P": "V * I", "V": "P / I", "I": "P / V"},
    9090120: {  # Power in a resistor from current
        "P": "I**2 * R", "I": "sqrt(P / R)", "R": "P / I**2"},
    9090180: {  # Power in a resistor from voltage
        "P": "V**2 / R", "V": "sqrt(P * R)", "R": "V**2 / P"},
    9090240: {  # Resistance of a wire
        "R": "RHO * L / A", "RHO": "R * A / L", "L": "R * A / RHO", "A": "RHO * L / R"},
    9090300: {  # Resistance and temperature
        "R": "R0 * (1 + ALPHA * (T - T0))",
        "R0": "R / (1 + ALPHA * (T - T0))",
        "ALPHA": "(R / R0 - 1) / (T - T0)",
        "T": "T0 + (R / R0 - 1) / ALPHA",
        "T0": "T - (R / R0 - 1) / ALPHA"},
    9090360: {  # Two resistors in parallel
        "R": "1 / (1 / R1 + 1 / R2)", "R1": "R * R2 / (R2 - R)", "R2": "R * R1 / (R1 - R)"},
    9090420: {  # Voltage divider
        "VOUT": "VIN * R2 / (R1 + R2)", "VIN": "VOUT * (R1 + R2) / R2",
        "R1": "R2 * (VIN / VOUT - 1)", "R2": "R1 * VOUT / (VIN - VOUT)"},
    9090480: {  # Coulomb's law
        "F": "Q1 * Q2 / (4 * PI * EPS0 * R**2)", "Q1": "F * 4 * PI * EPS0 * R**2 / Q2",
        "Q2": "F * 4 * PI * EPS0 * R**2 / Q1", "R": "sqrt(Q1 * Q2 / (4 * PI * EPS0 * F))"},
    9090540: {  # Field of a point charge
        "E": "Q / (4 * PI * EPS0 * R**2)", "Q": "E * 4 * PI * EPS0 * R**2",
        "R": "sqrt(Q / (4 * PI * EPS0 * E))"},
    9090600: {  # Potential of a point charge
        "V": "Q / (4 * PI * EPS0 * R)", "Q": "V * 4 * PI * EPS0 * R",
        "R": "Q / (4 * PI * EPS0 * V)"},
    9090660: {  # Parallel-plate capacitor
        "C": "ER * EPS0 * A / D", "ER": "C * D / (EPS0 * A)", "A": "C * D / (ER * EPS0)",
        "D": "ER * EPS0 * A / C"},
    9090720: {  # Energy stored in a capacitor
        "W": "C * V**2 / 2", "C": "2 * W / V**2", "V": "sqrt(2 * W / C)"},
    9090780: {  # Capacitor charging
        "V": "V0 * (1 - exp(-T / (R * C)))", "V0": "V / (1 - exp(-T / (R * C)))",
        "T": "-R * C * log(1 - V / V0)", "R": "-T / (C * log(1 - V / V0))",
        "C": "-T / (R * log(1 - V / V0))"},
    9090840: {  # Capacitor discharging
        "V": "V0 * exp(-T / (R * C))", "V0": "V * exp(T / (R * C))",
        "T": "R * C * log(V0 / V)", "R": "T / (C * log(V0 / V))",
        "C": "T / (R * log(V0 / V))"},
    9090900: {  # Capacitive reactance
        "X": "1 / (2 * PI * F * C)", "F": "1 / (2 * PI * X * C)", "C": "1 / (2 * PI * F * X)"},
    9090960: {  # Inductive reactance
        "X": "2 * PI * F * L", "F": "X / (2 * PI * L)", "L": "X / (2 * PI * F)"},
    9091020: {  # Series RLC impedance (the worked set is inductive: the reactance is positive)
        "Z": "sqrt(R**2 + (2 * PI * F * L - 1 / (2 * PI * F * C))**2)",
        "R": "sqrt(Z**2 - (2 * PI * F * L - 1 / (2 * PI * F * C))**2)",
        "F": "(sqrt(Z**2 - R**2) + sqrt(Z**2 - R**2 + 4 * L / C)) / (2 * L) / (2 * PI)",
        "L": "(1 / (2 * PI * F * C) + sqrt(Z**2 - R**2)) / (2 * PI * F)",
        "C": "1 / (2 * PI * F * (2 * PI * F * L - sqrt(Z**2 - R**2)))"},
    9091080: {  # Resonant frequency of an LC circuit
        "F": "1 / (2 * PI * sqrt(L * C))", "L": "1 / ((2 * PI * F)**2 * C)",
        "C": "1 / ((2 * PI * F)**2 * L)"},
    9091140: {  # AC power with a power factor
        "P": "V * I * cosd(PHI)", "V": "P / (I * cosd(PHI))", "I": "P / (V * cosd(PHI))",
        "PHI": "acosd(P / (V * I))"},
    9091200: {  # Terminal voltage of a source
        "V": "EMF - I * RI", "EMF": "V + I * RI", "I": "(EMF - V) / RI", "RI": "(EMF - V) / I"},
    9091260: {  # Electron drift velocity
        "VD": "I / (N * QE * A)", "I": "VD * N * QE * A", "N": "I / (VD * QE * A)",
        "A": "I / (VD * N * QE)"},
    # ---------------------------------------------------------------- magnetism
    9100000: {  # Force on a moving charge
        "F": "Q * V * B * sind(TH)", "Q": "F / (V * B * sind(TH))",
        "V": "F / (Q * B * sind(TH))", "B": "F / (Q * V * sind(TH))",
        "TH": "asind(F / (Q * V * B))"},
    9100060: {  # Force on a current-carrying wire
        "F": "B * I * L * sind(TH)", "B": "F / (I * L * sind(TH))",
        "I": "F / (B * L * sind(TH))", "L": "F / (B * I * sind(TH))",
        "TH": "asind(F / (B * I * L))"},
    9100120: {  # Field of a long straight wire
        "B": "MU0 * I / (2 * PI * R)", "I": "B * 2 * PI * R / MU0", "R": "MU0 * I / (2 * PI * B)"},
    9100180: {  # Field at the centre of a loop
        "B": "MU0 * N * I / (2 * R)", "N": "2 * R * B / (MU0 * I)", "I": "2 * R * B / (MU0 * N)",
        "R": "MU0 * N * I / (2 * B)"},
    9100240: {  # Field inside a long solenoid
        "B": "MU0 * MUR * N * I / L", "MUR": "B * L / (MU0 * N * I)",
        "N": "B * L / (MU0 * MUR * I)", "I": "B * L / (MU0 * MUR * N)",
        "L": "MU0 * MUR * N * I / B"},
    9100300: {  # Field inside a toroid
        "B": "MU0 * N * I / (2 * PI * R)", "N": "B * 2 * PI * R / (MU0 * I)",
        "I": "B * 2 * PI * R / (MU0 * N)", "R": "MU0 * N * I / (2 * PI * B)"},
    9100360: {  # Force between parallel wires
        "F": "MU0 * I1 * I2 * L / (2 * PI * D)", "I1": "F * 2 * PI * D / (MU0 * I2 * L)",
        "I2": "F * 2 * PI * D / (MU0 * I1 * L)", "L": "F * 2 * PI * D / (MU0 * I1 * I2)",
        "D": "MU0 * I1 * I2 * L / (2 * PI * F)"},
    9100420: {  # Magnetic flux through an area
        "PHI": "B * A * cosd(TH)", "B": "PHI / (A * cosd(TH))", "A": "PHI / (B * cosd(TH))",
        "TH": "acosd(PHI / (B * A))"},
    9100480: {  # Faraday's law
        "EMF": "N * DPHI / DT", "N": "EMF * DT / DPHI", "DPHI": "EMF * DT / N",
        "DT": "N * DPHI / EMF"},
    9100540: {  # Motional EMF
        "EMF": "B * L * V", "B": "EMF / (L * V)", "L": "EMF / (B * V)", "V": "EMF / (B * L)"},
    9100600: {  # Inductance of a solenoid
        "L": "MU0 * MUR * N**2 * A / LEN", "MUR": "L * LEN / (MU0 * N**2 * A)",
        "N": "sqrt(L * LEN / (MU0 * MUR * A))", "A": "L * LEN / (MU0 * MUR * N**2)",
        "LEN": "MU0 * MUR * N**2 * A / L"},
    9100660: {  # Energy stored in an inductor
        "W": "L * I**2 / 2", "L": "2 * W / I**2", "I": "sqrt(2 * W / L)"},
    9100720: {  # Energy density of a magnetic field
        "U": "B**2 / (2 * MU0)", "B": "sqrt(2 * MU0 * U)"},
    9100780: {  # Cyclotron radius
        "R": "M * V / (Q * B)", "M": "R * Q * B / V", "V": "R * Q * B / M",
        "Q": "M * V / (R * B)", "B": "M * V / (Q * R)"},
    9100840: {  # Cyclotron frequency
        "F": "Q * B / (2 * PI * M)", "Q": "F * 2 * PI * M / B", "B": "F * 2 * PI * M / Q",
        "M": "Q * B / (2 * PI * F)"},
    9100900: {  # Current rise in an RL circuit
        "I": "IF * (1 - exp(-R * T / L))", "IF": "I / (1 - exp(-R * T / L))",
        "R": "-L / T * log(1 - I / IF)", "T": "-L / R * log(1 - I / IF)",
        "L": "-R * T / log(1 - I / IF)"},
    9100960: {  # Ideal transformer
        "VS": "VP * NS / NP", "VP": "VS * NP / NS", "NS": "VS * NP / VP", "NP": "VP * NS / VS"},
    9101020: {  # Peak EMF of a generator
        "EMF": "N * B * A * 2 * PI * F", "N": "EMF / (B * A * 2 * PI * F)",
        "B": "EMF / (N * A * 2 * PI * F)", "A": "EMF / (N * B * 2 * PI * F)",
        "F": "EMF / (N * B * A * 2 * PI)"},
    9101080: {  # Torque on a current loop
        "T": "N * I * A * B * sind(TH)", "N": "T / (I * A * B * sind(TH))",
        "I": "T / (N * A * B * sind(TH))", "A": "T / (N * I * B * sind(TH))",
        "B": "T / (N * I * A * sind(TH))", "TH": "asind(T / (N * I * A * B))"},
    9101140: {  # Hall voltage
        "VH": "I * B / (N * QE * T)", "I": "VH * N * QE * T / B", "B": "VH * N * QE * T / I",
        "N": "I * B / (VH * QE * T)", "T": "I * B / (N * QE * VH)"},
    # ---------------------------------------------------------------- optics
    9110000: {  # Snell's law
        "T2": "asind(N1 * sind(T1) / N2)", "N1": "N2 * sind(T2) / sind(T1)",
        "T1": "asind(N2 * sind(T2) / N1)", "N2": "N1 * sind(T1) / sind(T2)"},
    9110060: {  # Critical angle
        "TC": "asind(N2 / N1)", "N2": "N1 * sind(TC)", "N1": "N2 / sind(TC)"},
    9110120: {  # Refractive index from the speed of light
        "N": "CLIGHT / V", "V": "CLIGHT / N"},
    9110180: {  # Thin lens
        "F": "1 / (1 / DO + 1 / DI)", "DO": "1 / (1 / F - 1 / DI)", "DI": "1 / (1 / F - 1 / DO)"},
    9110240: {  # Lateral magnification
        "M": "-DI / DO", "DI": "-M * DO", "DO": "-DI / M"},
    9110300: {  # Lensmaker's equation
        "F": "1 / ((N - 1) * (1 / R1 - 1 / R2))", "N": "1 + 1 / (F * (1 / R1 - 1 / R2))",
        "R1": "1 / (1 / (F * (N - 1)) + 1 / R2)", "R2": "1 / (1 / R1 - 1 / (F * (N - 1)))"},
    9110360: {  # Spherical mirror
        "DI": "1 / (2 / R - 1 / DO)", "R": "2 / (1 / DO + 1 / DI)", "DO": "1 / (2 / R - 1 / DI)"},
    9110420: {  # Double-slit bright fringe
        "Y": "M * LAM * L / D", "M": "Y * D / (LAM * L)", "LAM": "Y * D / (M * L)",
        "L": "Y * D / (M * LAM)", "D": "M * LAM * L / Y"},
    9110480: {  # Diffraction grating
        "T": "asind(M * LAM / D)", "M": "D * sind(T) / LAM", "LAM": "D * sind(T) / M",
        "D": "M * LAM / sind(T)"},
    9110540: {  # Rayleigh criterion
        "TH": "1.22 * LAM / D", "LAM": "TH * D / 1.22", "D": "1.22 * LAM / TH"},
    9110600: {  # Brewster's angle
        "TB": "atand(N2 / N1)", "N2": "N1 * tand(TB)", "N1": "N2 / tand(TB)"},
    9110660: {  # Malus's law
        "I": "I0 * cosd(T)**2", "I0": "I / cosd(T)**2", "T": "acosd(sqrt(I / I0))"},
    9110720: {  # Thin film in air, bright reflection
        "T": "(M + 0.5) * LAM / (2 * N)", "M": "2 * N * T / LAM - 0.5",
        "LAM": "2 * N * T / (M + 0.5)", "N": "(M + 0.5) * LAM / (2 * T)"},
    9110780: {  # Illuminance from a point source
        "E": "I * cosd(T) / D**2", "I": "E * D**2 / cosd(T)", "T": "acosd(E * D**2 / I)",
        "D": "sqrt(I * cosd(T) / E)"},
    9110840: {  # Apparent depth
        "DA": "D * N2 / N1", "D": "DA * N1 / N2", "N2": "DA * N1 / D", "N1": "D * N2 / DA"},
    9110900: {  # Two thin lenses in contact
        "F": "1 / (1 / F1 + 1 / F2)", "F1": "1 / (1 / F - 1 / F2)", "F2": "1 / (1 / F - 1 / F1)"},
    9110960: {  # Magnifier
        "M": "DN / F", "DN": "M * F", "F": "DN / M"},
    9111020: {  # Telescope
        "M": "FO / FE", "FO": "M * FE", "FE": "FO / M"},
    9111080: {  # f-number
        "N": "F / D", "F": "N * D", "D": "F / N"},
    9111140: {  # Reflectance at normal incidence (worked set: N2 above N1)
        "R": "((N1 - N2) / (N1 + N2))**2",
        "N1": "N2 * (1 - sqrt(R)) / (1 + sqrt(R))",
        "N2": "N1 * (1 + sqrt(R)) / (1 - sqrt(R))"},
    # ---------------------------------------------------------------- modern physics
    9120000: {  # Photon energy from wavelength
        "E": "HPLANCK * CLIGHT / LAM", "LAM": "HPLANCK * CLIGHT / E"},
    9120060: {  # Photon energy in eV from nm
        "E": "HPLANCK * CLIGHT / (QE * LAM * 1e-9)", "LAM": "HPLANCK * CLIGHT / (QE * E * 1e-9)"},
    9120120: {  # Photoelectric effect
        "K": "HPLANCK * F / QE - W", "F": "(K + W) * QE / HPLANCK", "W": "HPLANCK * F / QE - K"},
    9120180: {  # de Broglie wavelength
        "LAM": "HPLANCK / (M * V)", "M": "HPLANCK / (LAM * V)", "V": "HPLANCK / (LAM * M)"},
    9120240: {  # Mass-energy equivalence
        "E": "M * CLIGHT**2", "M": "E / CLIGHT**2"},
    9120300: {  # Lorentz factor
        "GAMMA": "1 / sqrt(1 - (V / CLIGHT)**2)", "V": "CLIGHT * sqrt(1 - 1 / GAMMA**2)"},
    9120360: {  # Time dilation
        "T": "T0 / sqrt(1 - (V / CLIGHT)**2)", "T0": "T * sqrt(1 - (V / CLIGHT)**2)",
        "V": "CLIGHT * sqrt(1 - (T0 / T)**2)"},
    9120420: {  # Length contraction
        "L": "L0 * sqrt(1 - (V / CLIGHT)**2)", "L0": "L / sqrt(1 - (V / CLIGHT)**2)",
        "V": "CLIGHT * sqrt(1 - (L / L0)**2)"},
    9120480: {  # Relativistic momentum
        "P": "M * V / sqrt(1 - (V / CLIGHT)**2)", "M": "P * sqrt(1 - (V / CLIGHT)**2) / V",
        "V": "P / sqrt(M**2 + (P / CLIGHT)**2)"},
    9120540: {  # Relativistic kinetic energy
        "K": "M * CLIGHT**2 * (1 / sqrt(1 - (V / CLIGHT)**2) - 1)",
        "M": "K / (CLIGHT**2 * (1 / sqrt(1 - (V / CLIGHT)**2) - 1))",
        "V": "CLIGHT * sqrt(1 - 1 / (1 + K / (M * CLIGHT**2))**2)"},
    9120600: {  # Radioactive decay
        "N": "N0 * exp(-LN2 * T / TH)", "N0": "N * exp(LN2 * T / TH)",
        "T": "TH * log(N0 / N) / LN2", "TH": "LN2 * T / log(N0 / N)"},
    9120660: {  # Activity from the half-life
        "A": "LN2 * N / TH", "N": "A * TH / LN2", "TH": "LN2 * N / A"},
    9120720: {  # Wien's displacement law
        "LAM": "WIEN / T", "T": "WIEN / LAM"},
    9120780: {  # Bohr orbit radius
        "R": "A0 * N**2 / Z", "N": "sqrt(R * Z / A0)", "Z": "A0 * N**2 / R"},
    9120840: {  # Bohr energy levels
        "E": "-EH_RY * Z**2 / N**2", "Z": "N * sqrt(-E / EH_RY)", "N": "Z * sqrt(-EH_RY / E)"},
    9120900: {  # Rydberg formula
        "LAM": "1 / (RINF * (1 / N1**2 - 1 / N2**2))",
        "N1": "1 / sqrt(1 / (LAM * RINF) + 1 / N2**2)",
        "N2": "1 / sqrt(1 / N1**2 - 1 / (LAM * RINF))"},
    9120960: {  # Compton scattering
        "DLAM": "HPLANCK / (ME * CLIGHT) * (1 - cosd(TH))",
        "TH": "acosd(1 - DLAM * ME * CLIGHT / HPLANCK)"},
    9121020: {  # Heisenberg uncertainty minimum
        "DP": "HPLANCK / (4 * PI * DX)", "DX": "HPLANCK / (4 * PI * DP)"},
    9121080: {  # Mass defect and binding energy
        "E": "DM * MEV_PER_U", "DM": "E / MEV_PER_U"},
    9121140: {  # Electron wavelength from the accelerating voltage
        "LAM": "HPLANCK / sqrt(2 * ME * QE * V)", "V": "HPLANCK**2 / (2 * ME * QE * LAM**2)"},
    9121200: {  # Doppler shift of light from a receding source
        "F": "F0 * sqrt((CLIGHT - V) / (CLIGHT + V))",
        "F0": "F / sqrt((CLIGHT - V) / (CLIGHT + V))",
        "V": "CLIGHT * (1 - (F / F0)**2) / (1 + (F / F0)**2)"},
    # ---------------------------------------------------------------- materials and beams
    9130000: {  # Hooke's law
        "S": "E * EPS", "E": "S / EPS", "EPS": "S / E"},
    9130060: {  # Normal stress
        "S": "F / A", "F": "S * A", "A": "F / S"},
    9130120: {  # Elongation of a bar
        "DL": "F * L / (A * E)", "F": "DL * A * E / L", "L": "DL * A * E / F",
        "A": "F * L / (DL * E)", "E": "F * L / (A * DL)"},
    9130180: {  # Shear modulus
        "G": "E / (2 * (1 + NU))", "E": "2 * G * (1 + NU)", "NU": "E / (2 * G) - 1"},
    9130240: {  # Bulk modulus
        "K": "E / (3 * (1 - 2 * NU))", "E": "3 * K * (1 - 2 * NU)", "NU": "(1 - E / (3 * K)) / 2"},
    9130300: {  # Thermal stress in a restrained bar
        "S": "E * ALPHA * DT", "E": "S / (ALPHA * DT)", "ALPHA": "S / (E * DT)",
        "DT": "S / (E * ALPHA)"},
    9130360: {  # Cantilever, end load
        "D": "F * L**3 / (3 * E * I)", "F": "3 * E * I * D / L**3",
        "L": "(3 * E * I * D / F)**(1 / 3)", "E": "F * L**3 / (3 * D * I)",
        "I": "F * L**3 / (3 * E * D)"},
    9130420: {  # Simply supported beam, centre load
        "D": "F * L**3 / (48 * E * I)", "F": "48 * E * I * D / L**3",
        "L": "(48 * E * I * D / F)**(1 / 3)", "E": "F * L**3 / (48 * D * I)",
        "I": "F * L**3 / (48 * E * D)"},
    9130480: {  # Simply supported beam, uniform load
        "D": "5 * W * L**4 / (384 * E * I)", "W": "384 * E * I * D / (5 * L**4)",
        "L": "(384 * E * I * D / (5 * W))**0.25", "E": "5 * W * L**4 / (384 * D * I)",
        "I": "5 * W * L**4 / (384 * E * D)"},
    9130540: {  # Largest moment, uniform load
        "M": "W * L**2 / 8", "W": "8 * M / L**2", "L": "sqrt(8 * M / W)"},
    9130600: {  # Bending stress
        "S": "M * Y / I", "M": "S * I / Y", "Y": "S * I / M", "I": "M * Y / S"},
    9130660: {  # Second moment of a rectangle
        "I": "B * H**3 / 12", "B": "12 * I / H**3", "H": "(12 * I / B)**(1 / 3)"},
    9130720: {  # Second moment of a circle
        "I": "PI * D**4 / 64", "D": "(64 * I / PI)**0.25"},
    9130780: {  # Shear stress in a round shaft
        "TAU": "16 * T / (PI * D**3)", "T": "TAU * PI * D**3 / 16",
        "D": "(16 * T / (PI * TAU))**(1 / 3)"},
    9130840: {  # Angle of twist of a round shaft
        "TH": "32 * T * L / (PI * G * D**4)", "T": "TH * PI * G * D**4 / (32 * L)",
        "L": "TH * PI * G * D**4 / (32 * T)", "G": "32 * T * L / (PI * TH * D**4)",
        "D": "(32 * T * L / (PI * G * TH))**0.25"},
    9130900: {  # Euler buckling load
        "P": "PI**2 * E * I / (K * L)**2", "E": "P * (K * L)**2 / (PI**2 * I)",
        "I": "P * (K * L)**2 / (PI**2 * E)", "K": "PI * sqrt(E * I / P) / L",
        "L": "PI * sqrt(E * I / P) / K"},
    9130960: {  # Hoop stress in a thin cylinder
        "S": "P * D / (2 * T)", "P": "2 * T * S / D", "D": "2 * T * S / P",
        "T": "P * D / (2 * S)"},
    9131020: {  # Lateral strain
        "EL": "-NU * EA", "NU": "-EL / EA", "EA": "-EL / NU"},
    9131080: {  # Factor of safety
        "N": "SY / S", "SY": "N * S", "S": "SY / N"},
    9131140: {  # Helical spring rate
        "K": "G * D**4 / (8 * DM**3 * N)", "G": "8 * K * DM**3 * N / D**4",
        "D": "(8 * K * DM**3 * N / G)**0.25", "DM": "(G * D**4 / (8 * K * N))**(1 / 3)",
        "N": "G * D**4 / (8 * DM**3 * K)"},
    9131200: {  # Strain energy in a bar
        "U": "F**2 * L / (2 * A * E)", "F": "sqrt(2 * A * E * U / L)",
        "L": "2 * A * E * U / F**2", "A": "F**2 * L / (2 * U * E)", "E": "F**2 * L / (2 * A * U)"},
    # ---------------------------------------------------------------- chemistry
    9140000: {  # Amount of substance from mass
        "N": "M / MM", "M": "N * MM", "MM": "M / N"},
    9140060: {  # Molar concentration
        "C": "N / V", "N": "C * V", "V": "N / C"},
    9140120: {  # Dilution
        "C2": "C1 * V1 / V2", "C1": "C2 * V2 / V1", "V1": "C2 * V2 / C1", "V2": "C1 * V1 / C2"},
    9140180: {  # pH
        "PH": "-log10(H)", "H": "10**(-PH)"},
    9140240: {  # Henderson-Hasselbalch
        "PH": "PKA + log10(A / HA)", "PKA": "PH - log10(A / HA)",
        "A": "HA * 10**(PH - PKA)", "HA": "A / 10**(PH - PKA)"},
    9140300: {  # Arrhenius equation
        "K": "A * exp(-EA / (RGAS * T))", "A": "K * exp(EA / (RGAS * T))",
        "EA": "RGAS * T * log(A / K)", "T": "EA / (RGAS * log(A / K))"},
    9140360: {  # Arrhenius at two temperatures
        "K2": "K1 * exp(EA / RGAS * (1 / T1 - 1 / T2))",
        "K1": "K2 / exp(EA / RGAS * (1 / T1 - 1 / T2))",
        "EA": "RGAS * log(K2 / K1) / (1 / T1 - 1 / T2)",
        "T1": "1 / (1 / T2 + RGAS * log(K2 / K1) / EA)",
        "T2": "1 / (1 / T1 - RGAS * log(K2 / K1) / EA)"},
    9140420: {  # First-order reaction
        "C": "C0 * exp(-K * T)", "C0": "C * exp(K * T)", "K": "log(C0 / C) / T",
        "T": "log(C0 / C) / K"},
    9140480: {  # Second-order reaction
        "C": "1 / (1 / C0 + K * T)", "C0": "1 / (1 / C - K * T)", "K": "(1 / C - 1 / C0) / T",
        "T": "(1 / C - 1 / C0) / K"},
    9140540: {  # Nernst equation
        "E": "E0 - RGAS * T / (N * FARADAY) * log(Q)",
        "E0": "E + RGAS * T / (N * FARADAY) * log(Q)",
        "T": "(E0 - E) * N * FARADAY / (RGAS * log(Q))",
        "N": "RGAS * T * log(Q) / (FARADAY * (E0 - E))",
        "Q": "exp((E0 - E) * N * FARADAY / (RGAS * T))"},
    9140600: {  # Gibbs free energy
        "DG": "DH - T * DS", "DH": "DG + T * DS", "T": "(DH - DG) / DS", "DS": "(DH - DG) / T"},
    9140660: {  # Gibbs energy and the equilibrium constant
        "DG": "-RGAS * T * log(K)", "T": "-DG / (RGAS * log(K))", "K": "exp(-DG / (RGAS * T))"},
    9140720: {  # Gibbs energy of a cell
        "DG": "-N * FARADAY * E", "N": "-DG / (FARADAY * E)", "E": "-DG / (N * FARADAY)"},
    9140780: {  # Faraday's law of electrolysis
        "M": "I * T * MM / (Z * FARADAY)", "I": "M * Z * FARADAY / (T * MM)",
        "T": "M * Z * FARADAY / (I * MM)", "MM": "M * Z * FARADAY / (I * T)",
        "Z": "I * T * MM / (M * FARADAY)"},
    9140840: {  # Osmotic pressure
        "P": "I * C * RGAS * T", "I": "P / (C * RGAS * T)", "C": "P / (I * RGAS * T)",
        "T": "P / (I * C * RGAS)"},
    9140900: {  # Boiling point elevation
        "DT": "I * KB * M", "I": "DT / (KB * M)", "KB": "DT / (I * M)", "M": "DT / (I * KB)"},
    9140960: {  # Freezing point depression
        "DT": "I * KF * M", "I": "DT / (KF * M)", "KF": "DT / (I * M)", "M": "DT / (I * KF)"},
    9141020: {  # Raoult's law
        "P": "X * P0", "X": "P / P0", "P0": "P / X"},
    9141080: {  # Beer-Lambert law
        "A": "EPS * L * C", "EPS": "A / (L * C)", "L": "A / (EPS * C)", "C": "A / (EPS * L)"},
    9141140: {  # Graham's law
        "R1": "R2 * sqrt(M2 / M1)", "R2": "R1 / sqrt(M2 / M1)", "M2": "M1 * (R1 / R2)**2",
        "M1": "M2 * (R2 / R1)**2"},
    9141200: {  # Clausius-Clapeyron equation
        "P2": "P1 * exp(DH / RGAS * (1 / T1 - 1 / T2))",
        "P1": "P2 / exp(DH / RGAS * (1 / T1 - 1 / T2))",
        "DH": "RGAS * log(P2 / P1) / (1 / T1 - 1 / T2)",
        "T1": "1 / (1 / T2 + RGAS * log(P2 / P1) / DH)",
        "T2": "1 / (1 / T1 - RGAS * log(P2 / P1) / DH)"},
    # ---------------------------------------------------------------- finance and statistics
    9150000: {  # Simple interest
        "I": "P * R / 100 * T", "P": "I * 100 / (R * T)", "R": "I * 100 / (P * T)",
        "T": "I * 100 / (P * R)"},
    9150060: {  # Compound interest
        "FV": "PV * (1 + I / 100)**N", "PV": "FV / (1 + I / 100)**N",
        "I": "100 * ((FV / PV)**(1 / N) - 1)", "N": "log(FV / PV) / log(1 + I / 100)"},
    9150120: {  # Continuous compounding
        "FV": "PV * exp(I / 100 * N)", "PV": "FV / exp(I / 100 * N)",
        "I": "100 * log(FV / PV) / N", "N": "100 * log(FV / PV) / I"},
    9150180: {  # Present value of an annuity; the rate by bisection (no closed form)
        "PV": "PMT * (1 - (1 + I / 100)**(-N)) / (I / 100)",
        "PMT": "PV * (I / 100) / (1 - (1 + I / 100)**(-N))",
        "I": "bisect(lambda r: PMT * (1 - (1 + r / 100)**(-N)) / (r / 100) - PV, 1e-6, 100)",
        "N": "-log(1 - PV * (I / 100) / PMT) / log(1 + I / 100)"},
    9150240: {  # Future value of an annuity; the rate by bisection (no closed form)
        "FV": "PMT * ((1 + I / 100)**N - 1) / (I / 100)",
        "PMT": "FV * (I / 100) / ((1 + I / 100)**N - 1)",
        "I": "bisect(lambda r: PMT * ((1 + r / 100)**N - 1) / (r / 100) - FV, 1e-6, 100)",
        "N": "log(1 + FV * (I / 100) / PMT) / log(1 + I / 100)"},
    9150300: {  # Perpetuity
        "PV": "PMT / (I / 100)", "PMT": "PV * I / 100", "I": "100 * PMT / PV"},
    9150360: {  # Growing perpetuity
        "PV": "D / ((R - G) / 100)", "D": "PV * (R - G) / 100", "R": "G + 100 * D / PV",
        "G": "R - 100 * D / PV"},
    9150420: {  # Straight-line depreciation
        "D": "(C - S) / N", "C": "S + D * N", "S": "C - D * N", "N": "(C - S) / D"},
    9150480: {  # Declining balance
        "B": "C * (1 - R / 100)**N", "C": "B / (1 - R / 100)**N",
        "R": "100 * (1 - (B / C)**(1 / N))", "N": "log(B / C) / log(1 - R / 100)"},
    9150540: {  # Break-even quantity
        "Q": "F / (P - V)", "F": "Q * (P - V)", "P": "V + F / Q", "V": "P - F / Q"},
    9150600: {  # Return on investment
        "ROI": "100 * (G - C) / C", "G": "C * (1 + ROI / 100)", "C": "G / (1 + ROI / 100)"},
    9150660: {  # Real interest rate
        "R": "100 * ((1 + NOM / 100) / (1 + INF / 100) - 1)",
        "NOM": "100 * ((1 + R / 100) * (1 + INF / 100) - 1)",
        "INF": "100 * ((1 + NOM / 100) / (1 + R / 100) - 1)"},
    9150720: {  # Effective rate of continuous compounding
        "EFF": "100 * (exp(NOM / 100) - 1)", "NOM": "100 * log(1 + EFF / 100)"},
    9150780: {  # Doubling time
        "T": "LN2 / log(1 + I / 100)", "I": "100 * (2**(1 / T) - 1)"},
    9150840: {  # Standard score
        "Z": "(X - MU) / SIG", "X": "MU + Z * SIG", "MU": "X - Z * SIG", "SIG": "(X - MU) / Z"},
    9150900: {  # Margin of error of a mean
        "E": "Z * S / sqrt(N)", "Z": "E * sqrt(N) / S", "S": "E * sqrt(N) / Z",
        "N": "(Z * S / E)**2"},
    9150960: {  # Exponential distribution
        "P": "1 - exp(-L * X)", "L": "-log(1 - P) / X", "X": "-log(1 - P) / L"},
    9151020: {  # Weibull reliability
        "R": "exp(-(T / ETA)**BETA)", "T": "ETA * (-log(R))**(1 / BETA)",
        "ETA": "T / (-log(R))**(1 / BETA)", "BETA": "log(-log(R)) / log(T / ETA)"},
    9151080: {  # Reliability of two units in parallel
        "R": "1 - (1 - R1) * (1 - R2)", "R1": "1 - (1 - R) / (1 - R2)",
        "R2": "1 - (1 - R) / (1 - R1)"},
    9151140: {  # Binomial standard deviation (worked set: P below one half)
        "S": "sqrt(N * P * (1 - P))", "N": "S**2 / (P * (1 - P))",
        "P": "(1 - sqrt(1 - 4 * S**2 / N)) / 2"},
    9151200: {  # Linear interpolation
        "Y": "Y1 + (X - X1) * (Y2 - Y1) / (X2 - X1)",
        "Y1": "(Y - Y2 * (X - X1) / (X2 - X1)) / (1 - (X - X1) / (X2 - X1))",
        "X": "X1 + (Y - Y1) * (X2 - X1) / (Y2 - Y1)",
        "X1": "(X * (Y2 - Y1) - (Y - Y1) * X2) / (Y2 - Y)",
        "X2": "X1 + (X - X1) * (Y2 - Y1) / (Y - Y1)",
        "Y2": "(Y - Y1 * (1 - (X - X1) / (X2 - X1))) / ((X - X1) / (X2 - X1))"},
}

FUNCTION_WORDS = {"SQR", "LN", "LOG", "EXP", "ABS", "ACOS", "COSH", "COS", "ASIN", "SINH",
                  "SIN", "ATAN", "TANH", "TAN", "DEG", "RAD"}
TOKEN = re.compile(r"(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?|[A-Za-z][A-Za-z0-9_]*")


def variables_of(text):
    """The equation's variables in the order of their first appearance (the value slots)."""
    names = []
    for m in TOKEN.finditer(text):
        word = m.group(0)
        if not word[0].isalpha() or word.upper() in FUNCTION_WORDS:
            continue
        if word.upper() not in [n.upper() for n in names]:
            names.append(word)
    return names


def read_library(path):
    """The records of a library text: (line, title, id, text, values), its references
    (line, id, name, value) and the numbers of its closing line (None when it has none)."""
    records = []
    references = []
    closing = None
    record = None
    with open(path, encoding="ascii") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\r\n")
            if not line or line.startswith("#"):
                continue
            key, _, rest = line.partition(" ")
            if key == "equation":
                record = {"line": number, "title": "", "id": None, "text": [], "values": []}
                records.append(record)
            elif record is not None and key == "title":
                record["title"] = rest
            elif record is not None and key == "id":
                record["id"] = int(rest)
            elif record is not None and key == "text":
                record["text"].append(rest)
            elif record is not None and key == "value":
                record["values"].append(rest)
            elif key == "reference":
                record = None
                ident, _, pair = rest.partition(" ")
                name, _, value = pair.partition(" = ")
                references.append((number, int(ident), name, value))
            elif key == "end":
                m = re.fullmatch(r"(\d+) equations (\d+) references", rest)
                closing = (int(m.group(1)), int(m.group(2))) if m else (-1, -1)
    return records, references, closing


def form_faults(path, subject, records, references, closing):
    """What breaks the handbook's rules for a subject file: the fields' limits, the
    equation IDs of its subject, references that name a variable of their equation, and
    the closing line's counts."""
    faults = []
    base = os.path.basename(path)
    ids = [9000000 + subject * 10000 + 60 * i for i in range(len(records))]
    variables = {}
    for rec, want in zip(records, ids):
        where = "%s:%d" % (base, rec["line"])
        text = "\r\n".join(rec["text"])
        names = variables_of(text)
        variables[rec["id"]] = {n.upper() for n in names}
        if rec["id"] != want:
            faults.append("%s: id %s, the subject's next is %d" % (where, rec["id"], want))
        if not 0 < len(rec["title"]) <= 31:
            faults.append("%s: title of %d characters" % (where, len(rec["title"])))
        if len(text) > 253 or len(names) > 16 or any(len(n) > 15 for n in names):
            faults.append("%s: text beyond the equation's limits" % where)
        if any(len(v) > 15 for v in rec["values"]):
            faults.append("%s: a value of more than 15 characters" % where)
    for number, ident, name, value in references:
        where = "%s:%d" % (base, number)
        if ident not in variables:
            faults.append("%s: reference for no equation of the file" % where)
        elif name.split()[0].upper() not in variables[ident]:
            faults.append("%s: reference %r names no variable of its equation" % (where, name))
        if not 0 < len(name) <= 41 or len(value) > 13:
            faults.append("%s: reference beyond its fields" % where)
    if closing != (len(records), len(references)):
        faults.append("%s: closing line %s for %d equations %d references"
                      % (base, closing, len(records), len(references)))
    return faults


def agrees(computed, worked):
    if worked == 0.0:
        return abs(computed) <= 1e-12
    return abs(computed - worked) <= TOLERANCE * abs(worked)


def check_file(path, subject, verbose):
    records, references, closing = read_library(path)
    problems = form_faults(path, subject, records, references, closing)
    for problem in problems:
        print(problem)
    faults = len(problems)
    count = 0
    variables = 0
    for rec in records:
        text = " ".join(rec["text"])
        names = variables_of(text)
        forms = CLOSED_FORMS.get(rec["id"])
        where = "%s:%d %s" % (os.path.basename(path), rec["line"], rec["title"])
        if forms is None:
            print("%s: no closed forms for id %s" % (where, rec["id"]))
            faults += 1
            continue
        if len(rec["values"]) != len(names):
            print("%s: %d values for %d variables" % (where, len(rec["values"]), len(names)))
            faults += 1
            continue
        if any(n in NAMESPACE for n in names):
            print("%s: a variable named as a constant of the check" % where)
            faults += 1
            continue
        if {n.upper() for n in names} != {n.upper() for n in forms}:
            print("%s: variables %s, closed forms for %s" % (where, names, sorted(forms)))
            faults += 1
            continue
        worked = {n: float(v) for n, v in zip(names, rec["values"])}
        count += 1
        for name in names:
            variables += 1
            scope = dict(NAMESPACE)
            scope.update({n: v for n, v in worked.items() if n != name})
            try:
                computed = eval(forms[name], scope)
            except (ArithmeticError, ValueError, NameError) as e:
                print("%s: %s: %s" % (where, name, e))
                faults += 1
                continue
            ok = agrees(computed, worked[name])
            if not ok:
                faults += 1
            if verbose or not ok:
                print("%s  %-6s worked %-16s closed form %.12g  %s"
                      % (where, name, rec["values"][names.index(name)], computed,
                         "ok" if ok else "DIFFERS"))
    return count, variables, faults


def main():
    verbose = "-v" in sys.argv[1:]
    total_faults = 0
    for subject, name in enumerate(SUBJECTS, FIRST_SUBJECT):
        path = os.path.join(HANDBOOK, name)
        if not os.path.exists(path):
            print("%s: missing" % name)
            total_faults += 1
            continue
        count, variables, faults = check_file(path, subject, verbose)
        print("%-16s %3d equations %3d variables %s"
              % (name, count, variables, "ok" if faults == 0 else "%d faults" % faults))
        total_faults += faults
    return 0 if total_faults == 0 else 1


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Expected files of the shell cantilever, from beam theory (run once by hand; the files are kept).

A 3 m x 3 m plate, 0.1 m thick, E = 2.1e11, G = 1.05e11, Poisson ratios 0, no thermal strain,
clamped along x = 0 (every parameter of nodes 1, 5, 9, 13 held), loaded at x = 3 by a total force
P = 3 N in -z spread as a uniform line load (consistent loads 1/8, 3/8, 3/8, 1/8 of P on the cubic
edge). One static step (gama = 1: no inertia). The plate is a cantilever beam of width b = 3:
  deflection  w(x) = -(P x^2 (3L - x) / (6 E I) + P x / (k G A)),  I = b h^3 / 12, A = b h, k = 5/6
  moment per unit width  m(x) = P (L - x) / b     (momentoxz, first moment of stress 11)
  shear per unit width   q = -P / b               (cortantexz, resultant of stress 13)
and every other resultant is zero (the resultant files are compared within 1e-3 N/m absolute, 0.1 %
of q: the thickness parameter's shear, which the section's profile leaves unscaled, takes a small
share of the first-order shear in this two-triangle mesh and leaves up to 5.2e-4 N/m of cortanteyz
at the nodes). Display vectors: the director (0, 0, 1) times
rdat2 / (largest |value| + 0.001) / 3 times the value, rdat2 = 1.
"""
import os

E, G, h, b, L, P = 2.1e11, 1.05e11, 0.1, 3.0, 3.0, 3.0
I, A, k = b * h**3 / 12, b * h, 5.0 / 6.0
C = 0.0010000000474974513  # 0.001 in single precision


def w(x):
    return -(P * x * x * (3 * L - x) / (6 * E * I) + P * x / (k * G * A))


def e27(v):
    """1X,E27.6: 0.dddddd, the letter E and a two-digit exponent (sign and three digits beyond)."""
    if v == 0.0:
        s = "0.000000E+00"
    else:
        m, ex = f"{abs(v):.5e}".split("e")
        digits = m.replace(".", "")
        ex = int(ex) + 1
        s = ("-" if v < 0 else "") + "0." + digits + (f"E{ex:+03d}" if abs(ex) <= 99 else f"{ex:+04d}")
    return " " + s.rjust(27)


def i6(v):
    return f"{v:6d}"


nodes = [(float(i), float(j)) for j in range(4) for i in range(4)]
elements = [[4, 7, 10, 13, 3, 6, 9, 2, 5, 1], [13, 10, 7, 4, 14, 11, 8, 15, 12, 16]]


def header(nlists):
    out = ["pegar comentarios em", " ", " teste-geral-padrao - txt", " ",
           " ites de linhas em branco ou com textos,", " a diferente de #", " ", " nnos nelem nlistas", "#",
           f"{16:12d}{2:12d}{nlists:12d}", " ", " coordx coordy coordz deslx delsy deslz", "#"]
    return out


def element_block():
    out = [" ", " tipoetc     *grauaprox nó1 nó2...non", "#"]
    for e in elements:
        out.append(i6(2) + i6(3) + "".join(i6(n) for n in e))
    return out


def list_block(title, rows):
    out = [" ", " título da lista e dados dos nós", "#", " " + title + f"{1:12d}"]
    out += ["".join(e27(v) for v in r) for r in rows]
    return out


def write(name, lines):
    with open(os.path.join(os.path.dirname(__file__), "expected", name), "w", encoding="utf-8") as f:
        f.write("".join(l + "\n" for l in lines))


# desnov.txt: reference position and displacement; lists DESL X, y, z (vector = displacement)
d = header(3)
d += ["".join(e27(v) for v in (x, y, 0.0, 0.0, 0.0, w(x))) for x, y in nodes]
d += element_block()
for title, c in (("DESL X", 0), ("DESL y", 1), ("DESL z", 2)):
    d += list_block(title, [(0.0, 0.0, w(x), (0.0, 0.0, w(x))[c]) for x, y in nodes])
write("desnov.txt", d)


def resultant_file(lists):
    big = max(abs(f(x)) for _, f in lists for x, y in nodes)
    escala = 1.0 / (big + C) / 3.0
    out = header(len(lists))
    out += ["".join(e27(v) for v in (x, y, 0.0, 0.0, 0.0, 0.0)) for x, y in nodes]
    out += element_block()
    for title, f in lists:
        out += list_block(title, [(0.0, 0.0, escala * f(x), f(x)) for x, y in nodes])
    return out


zero = lambda x: 0.0
write("esforcos1.txt", resultant_file([("normalx", zero), ("normaly", zero),
                                       ("cortantexz", lambda x: -P / b), ("cortanteyz", zero)]))
write("esforcos2.txt", resultant_file([("momentoxy", zero), ("momentoxz", lambda x: P * (L - x) / b),
                                       ("momentoyz", zero)]))
for name in ("esfport1.txt", "esfport2.txt"):
    write(name, [])

#!/usr/bin/env python3
"""Expected files of the mixed model, from beam theory (run once by hand; the files are kept).

One cubic shell triangle (nodes 1-10, corners (3,0), (0,3), (0,0), node 10 lifted by 1e-120 so
that a three-digit exponent appears), every parameter of its nodes held and no load on it: no
displacement, no resultant. One 4-node frame element (nodes 11-14 at x = 0..3, y = 5), key node
above the axis (code 0: the second section vector points to +z), rectangle 0.4 (along y) by 0.2
(along z), E = 2.1e11, G = 1.05e11, Poisson ratios 0; node 11 held, a force P = 10 N in -z at
node 14. Ten static steps (gama = 1) of the same load, output interval 3: lists at steps 1, 3, 6
and 9, each the static solution; the headers announce (10 / 3) x k lists.

Cantilever, bending about the axis of I = 0.4 0.2^3 / 12, shear area A = 0.08 with uniform shear
strain (the section has no shear warping mode, so k = 1):
  w(x) = -(P x^2 (3L - x) / (6 E I) + P x / (G A))
  frame resultants at the nodes: bending moment about the section axis along +z (fletor1)
  P (L - x); shear along +z (cortante1) -P; normal force, the other shear, torsion and the other
  moment 0. Display vectors: the section vector (0, 0, 1) of the element's node 1 times
  rdat2 / (largest |value| of the file + 0.001) / 3 times the value, rdat2 = 1.
The frame section view (fort.500: 9 or fewer frame elements) holds only zeros in a run.
"""
import os

E, G, P, L = 2.1e11, 1.05e11, 10.0, 3.0
I, A = 0.4 * 0.2**3 / 12, 0.4 * 0.2
C = 0.0010000000474974513  # 0.001 in single precision
STEPS = (1, 3, 6, 9)


def w(x):
    return -(P * x * x * (3 * L - x) / (6 * E * I) + P * x / (G * A))


def e27(v):
    if v == 0.0:
        s = "0.000000E+00"
    else:
        m, ex = f"{abs(v):.5e}".split("e")
        ex = int(ex) + 1
        s = ("-" if v < 0 else "") + "0." + m.replace(".", "") + (f"E{ex:+03d}" if abs(ex) <= 99 else f"{ex:+04d}")
    return " " + s.rjust(27)


def i6(v):
    return f"{v:6d}"


shell_xy = [(3, 0), (2, 1), (1, 2), (0, 3), (2, 0), (1, 1), (0, 2), (1, 0), (0, 1), (0, 0)]
coords = [(float(x), float(y), 0.0) for x, y in shell_xy]
coords[9] = (0.0, 0.0, 1.0e-120)
coords += [(float(i), 5.0, 0.0) for i in range(4)]
frame_x = {11 + i: float(i) for i in range(4)}  # node number -> x along the element
SHELL = [2, 3] + list(range(1, 11))
FRAME = [1, 3, 11, 12, 13, 14]


def header(nnodes, nelem, nlists):
    return ["pegar comentarios em", " ", " teste-geral-padrao - txt", " ",
            " ites de linhas em branco ou com textos,", " a diferente de #", " ", " nnos nelem nlistas", "#",
            f"{nnodes:12d}{nelem:12d}{nlists:12d}", " ", " coordx coordy coordz deslx delsy deslz", "#"]


def elements(lines):
    return [" ", " tipoetc     *grauaprox nó1 nó2...non", "#"] + ["".join(i6(n) for n in l) for l in lines]


def list_block(title, step, rows):
    return [" ", " título da lista e dados dos nós", "#", " " + title + f"{step:12d}"] + \
        ["".join(e27(v) for v in r) for r in rows]


def write(name, lines):
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "expected", name), "w",
              encoding="utf-8") as f:
        f.write("".join(l + "\n" for l in lines))


def disp(n):  # node numbers from 1
    return (0.0, 0.0, w(frame_x[n])) if n in frame_x else (0.0, 0.0, 0.0)


# desnov.txt: computational mesh, shell element first
d = header(14, 2, (10 // 3) * 3)
d += ["".join(e27(v) for v in coords[n - 1] + disp(n)) for n in range(1, 15)]
d += elements([SHELL, FRAME])
for s in STEPS:
    for title, c in (("DESL X", 0), ("DESL y", 1), ("DESL z", 2)):
        d += list_block(title, s, [disp(n) + (disp(n)[c],) for n in range(1, 15)])
write("desnov.txt", d)


def resultant_file(element_line, lists):
    """lists: (title, value at output node n or None where the node has no element of the family)."""
    big = max(abs(f(n) or 0.0) for _, f in lists for n in range(1, 15))
    escala = 1.0 / (big + C) / 3.0
    out = header(14, 1, (10 // 3) * len(lists))
    out += ["".join(e27(v) for v in coords[n - 1] + (0.0, 0.0, 0.0)) for n in range(1, 15)]
    out += elements([element_line])
    for s in STEPS:
        for title, f in lists:
            rows = []
            for n in range(1, 15):
                v = f(n) or 0.0
                rows.append((0.0, 0.0, escala * v, v))
            out += list_block(title, s, rows)
    return out


zero = lambda n: 0.0
write("esforcos1.txt", resultant_file(SHELL, [(t, zero) for t in ("normalx", "normaly", "cortantexz", "cortanteyz")]))
write("esforcos2.txt", resultant_file(SHELL, [(t, zero) for t in ("momentoxy", "momentoxz", "momentoyz")]))
shear = lambda n: -P if n in frame_x else None
moment = lambda n: P * (L - frame_x[n]) if n in frame_x else None
write("esfport1.txt", resultant_file(FRAME, [("normal", zero), ("cortante1", shear), ("cortante2", zero)]))
write("esfport2.txt", resultant_file(FRAME, [("torcor", zero), ("fletor1", moment), ("fletor2", zero)]))

# fort.500: the 28-node, 4-triangle section mesh of the one frame element, all zeros
tri = [[1, 2, 3, 4, 5, 6, 7, 8, 9, 10], [4, 11, 12, 13, 7, 14, 15, 9, 16, 10],
       [4, 17, 18, 19, 11, 20, 21, 12, 22, 13], [4, 23, 24, 25, 17, 26, 27, 18, 28, 19]]
f = header(28, 4, (10 // 3) * 3)
f += ["".join(e27(0.0) for _ in range(6)) for _ in range(28)]
f += elements([[2, 3] + t for t in tri])
for s in STEPS:
    for title in ("dx", "dy", "dz"):
        f += list_block(title, s, [(0.0, 0.0, 0.0, 0.0)] * 28)
write("fort.500", f)

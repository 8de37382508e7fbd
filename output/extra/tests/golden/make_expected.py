#!/usr/bin/env python3
"""Expected files of the golden tests of the further result writers, from the closed form.

stretched-plate: plate 3 x 3 of two cubic triangles (nodes of the 4 x 4 grid numbered row by row,
node (i, j) at (i, j, 0)), moved to (1.001 X, Y, 0); E 1000, nu 0. Second Piola stress
S = E (l^2 - 1)/2 along x, Cauchy sigma = l S (det F = l): the same at every face point, so the
extrapolated and averaged value is sigma at every node.

tension-member: one frame element, length L = 3, section 0.2 x 0.4 meshed as two cubic triangles,
E 1000, nu 0.25, end load P = 0.01 along the axis, lateral contraction free. Uniaxial Saint
Venant-Kirchhoff: P/A = E l (l^2 - 1)/2, lateral stretch lt = sqrt(1 - nu (l^2 - 1)), Cauchy
sigma = (P/A) / lt^2. Section axes at the end (key node above the axis, code 0): x2 along -y,
x1 along z, so a section node (x1, x2) sits at (L, -x2, x1) and moves to (l L, -lt x2, lt x1).

cauchy-profile: four point records of wperlc on unit 78, layer type of thickness 0.2 and
eccentricity 0.05 (z = 0.1 zt + 0.05), S = (10, 4, -2, 2, 1, -1) in the order 11, 22, 33, 12, 13,
23, sigma = F S F^T / det F worked out by hand for F = I (zt = -1), F = diag(2, 1, 1) (zt = 0),
F = I + 0.5 e1 e2 + e3 e3 (det 2, zt = 0.5) and the quarter turn about e3 (zt = 1).

Usage: make_expected.py <golden folder>   (writes <folder>/<case>/expected/*)
"""
import math
import os
import sys


def e27(v):
    """One blank and v in (E27.6): 0.dddddd E+xx, right-aligned in 27 columns."""
    if v == 0.0:
        s = "0.000000E+00"
    else:
        sign = "-" if v < 0 else ""
        a = abs(v)
        ex = math.floor(math.log10(a)) + 1
        m = round(a / 10.0 ** ex, 6)
        if m >= 1.0:
            m /= 10.0
            ex += 1
        s = "%s0.%06dE%s%02d" % (sign, round(m * 1e6), "+" if ex >= 0 else "-", abs(ex))
    return " " + s.rjust(27)


def ints(*v):
    return "".join(" " + str(x).rjust(11) for x in v)


def header(nn, ne, nl, nodes, elems):
    out = ["pegar comentarios em", " ", " teste-geral-padrao - txt", " ", " ites de linhas em branco ou com textos,",
           " a diferente de #", " ", " nnos nelem nlistas", "#", ints(nn, ne, nl), " ",
           " coordx coordy coordz deslx delsy deslz", "#"]
    out += ["".join(e27(x) for x in n) for n in nodes]
    out += [" ", " tipoetc     *grauaprox nó1 nó2...non", "#"]
    out += ["".join(str(x).rjust(6) for x in [2, 3] + list(e)) for e in elems]
    return out


def lst(title, step, disp, values):
    out = [" ", " título da lista e dados dos nós", "#", " " + title + ints(step)]
    out += ["".join(e27(x) for x in list(d) + [v]) for d, v in zip(disp, values)]
    return out


def write(path, lines):
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


NAT = [(3, 0), (2, 1), (1, 2), (0, 3), (2, 0), (1, 1), (0, 2), (1, 0), (0, 1), (0, 0)]


def plate(folder):
    gx = 4
    nodes = [(i, j) for j in range(4) for i in range(4)]
    ident = lambda i, j: j * gx + i + 1

    def tri(A, B, C):
        return [ident((xi * A[0] + et * B[0] + (3 - xi - et) * C[0]) // 3,
                      (xi * A[1] + et * B[1] + (3 - xi - et) * C[1]) // 3) for xi, et in NAT]
    elems = [tri((3, 0), (0, 3), (0, 0)), tri((0, 3), (3, 0), (3, 3))]
    l, E = 1.001, 1000.0
    sigma = l * E * (l * l - 1) / 2
    disp = [((l - 1) * x, 0.0, 0.0) for x, y in nodes]
    node_lines = [(x, y, 0.0) + d for (x, y), d in zip(nodes, disp)]
    n = len(nodes)
    exp = os.path.join(folder, "stretched-plate", "expected")
    os.makedirs(exp, exist_ok=True)
    for unit, lists in (("fort.9", [("sx", sigma), ("sy", 0.0), ("sz", 0.0)]),
                        ("fort.29", [("s1", sigma), ("s2", 0.0), ("s3", 0.0)]),
                        ("fort.59", [("sx", sigma), ("sy", 0.0), ("sz", 0.0), ("sxy", 0.0), ("sxz", 0.0),
                                     ("syz", 0.0)]),
                        ("fort.88", [("ep prim", 0.0), ("ep ult", 0.0)])):
        out = header(n, 2, len(lists), node_lines, elems)
        for title, v in lists:
            out += lst(title, 1, disp, [v] * n)
        write(os.path.join(exp, unit), out)


def member(folder):
    # section mesh: rectangle x1 in [-0.1, 0.1], x2 in [-0.2, 0.2], one cell, two triangles
    xy, index, tris = [], {}, []

    def node(x, y):
        key = (round(x * 1e9), round(y * 1e9))
        if key not in index:
            xy.append((x, y))
            index[key] = len(xy)
        return index[key]
    table = [(1, 0), (2 / 3, 1 / 3), (1 / 3, 2 / 3), (0, 1), (2 / 3, 0), (1 / 3, 1 / 3), (0, 2 / 3), (1 / 3, 0),
             (0, 1 / 3), (0, 0)]

    def triangle(a, b, c):
        tris.append([node(l1 * a[0] + l2 * b[0] + (1 - l1 - l2) * c[0], l1 * a[1] + l2 * b[1] + (1 - l1 - l2) * c[1])
                     for l1, l2 in table])
    xa, xb, ya, yb = -0.1, 0.1, -0.2, 0.2
    triangle((xb, ya), (xb, yb), (xa, ya))
    triangle((xb, yb), (xa, yb), (xa, ya))
    L, E, nu, P, A = 3.0, 1000.0, 0.25, 0.01, 0.2 * 0.4
    l = 1.0
    for _ in range(50):
        l -= (E * l * (l * l - 1) / 2 - P / A) / (E * (3 * l * l - 1) / 2)
    lt = math.sqrt(1 - nu * (l * l - 1))
    sigma = P / A / lt ** 2
    ref = [(L, -x2, x1) for x1, x2 in xy]
    disp = [((l - 1) * L, -(lt - 1) * x2, (lt - 1) * x1) for x1, x2 in xy]
    n = len(xy)
    exp = os.path.join(folder, "tension-member", "expected")
    os.makedirs(exp, exist_ok=True)
    lines = [r + d for r, d in zip(ref, disp)]
    out = header(n, len(tris), 3, lines, tris)
    for title, v in (("sx", sigma), ("sy", 0.0), ("sz", 0.0)):
        out += lst(title, 1, disp, [v] * n)
    write(os.path.join(exp, "ten_norm_elem_         1"), out)
    out = header(n, len(tris), 3, lines, tris)
    for k, title in enumerate(("dx", "dy", "dz")):
        out += lst(title, 1, disp, [d[k] for d in disp])
    write(os.path.join(exp, "posi_elem_         1"), out)


def f27(v):
    """One blank and v in (F27.10)."""
    return " " + ("%.10f" % v).rjust(27)


def profile(folder):
    # z, sigma 11, 22, 33, 12, 13, 23 of each record, by hand:
    # F = I: sigma = S.
    # F = diag(2, 1, 1), det 2: sigma11 = 4 * 10 / 2, sigma22 = 4 / 2, sigma33 = -2 / 2,
    #   sigma12 = 2 * 2 / 2, sigma13 = 2 * 1 / 2, sigma23 = -1 / 2.
    # F rows (1, 0.5, 0), (0, 1, 0), (0, 0, 2), det 2: F S rows (11, 4, 0.5), (2, 4, -1), (2, -2, -4);
    #   F S F^T = [[13, 4, 1], [4, 4, -2], [1, -2, -8]], halved.
    # F rows (0, -1, 0), (1, 0, 0), (0, 0, 1), det 1: sigma11 = S22, sigma22 = S11, sigma33 = S33,
    #   sigma12 = -S12, sigma13 = -S23, sigma23 = S13.
    records = [(-0.05, 10, 4, -2, 2, 1, -1),
               (0.05, 20, 2, -1, 2, 1, -0.5),
               (0.1, 6.5, 2, -4, 2, 0.5, -1),
               (0.15, 4, 10, -2, -2, 1, 1)]
    exp = os.path.join(folder, "cauchy-profile", "expected")
    os.makedirs(exp, exist_ok=True)
    write(os.path.join(exp, "fort.78"), ["".join(f27(v) for v in r) for r in records])


if __name__ == "__main__":
    plate(sys.argv[1])
    member(sys.argv[1])
    profile(sys.argv[1])

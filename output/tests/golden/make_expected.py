#!/usr/bin/env python3
"""Expected files of the golden tests of the narrow viewer writers, from the values the tests set.

displacement-narrow (wdesl2, desnov.txt): one cubic triangle on nodes 1..10 placed at
(3 xi, 3 eta, 0), node k at the k-th natural point; one frame element of four nodes on 1, 5, 8, 10
(the edge y = 0). Displacement of a node at (x, y): (0.001 x, -0.0025 y, 0.5 x y). npt 10,
nprint 3: the counts line announces (10 / 3) * 3 = 9 lists. Called at step 2 (not an output step:
the header alone) and at step 3 (the header again, then "DESL X", "DESL y", "DESL z" with 3).

warping-lists (wempen, fort.28): section type 1 is one cubic triangle, node k at
(0.3 xi_k, 0.6 eta_k); warping mode 1 of type 1 is w = x1 x2 - 0.01, of type 2 w = 0.5 x1 - x2
(on the same node numbers). Called with itsec = 1 (header: 10 nodes, 1 triangle, nsecp = 2 lists;
list "empe" 1) and itsec = 2 (list "empe" 2).

Usage: make_expected.py <golden folder>   (writes <folder>/<case>/expected/*)
"""
import os
import sys


def e17(v):
    """One blank and v in (E17.6): 0.dddddd E+xx, right-aligned in 17 columns."""
    if v == 0.0:
        s = "0.000000E+00"
    else:
        sign = "-" if v < 0 else ""
        a = abs(v)
        ex = 0
        while a >= 1.0:
            a /= 10.0
            ex += 1
        while a < 0.1:
            a *= 10.0
            ex -= 1
        m = round(a * 1e6)
        if m >= 1000000:
            m //= 10
            ex += 1
        s = "%s0.%06dE%s%02d" % (sign, m, "+" if ex >= 0 else "-", abs(ex))
    return " " + s.rjust(17)


def ints(*v):
    return "".join(" " + str(x).rjust(11) for x in v)


def header(nn, ne, nl, nodes, elems):
    out = ["pegar comentarios em", " ", " teste-geral-padrao - txt", " ", " ites de linhas em branco ou com textos,",
           " a diferente de #", " ", " nnos nelem nlistas", "#", ints(nn, ne, nl), " ",
           " coordx coordy coordz deslx delsy deslz", "#"]
    out += ["".join(e17(x) for x in n) for n in nodes]
    out += [" ", " tipoetc     *grauaprox nó1 nó2...non", "#"]
    out += ["".join(str(x).rjust(6) for x in e) for e in elems]
    return out


def lst(title, number, vectors, values):
    out = [" ", " título da lista e dados dos nós", "#", " " + title + ints(number)]
    out += ["".join(e17(x) for x in list(d) + [v]) for d, v in zip(vectors, values)]
    return out


def write(path, lines):
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


# natural points of the cubic triangle, in thirds: (3 xi, 3 eta)
NAT = [(3, 0), (2, 1), (1, 2), (0, 3), (2, 0), (1, 1), (0, 2), (1, 0), (0, 1), (0, 0)]


def displacement_narrow(folder):
    disp = [(0.001 * x, -0.0025 * y, 0.5 * x * y) for x, y in NAT]
    nodes = [(x, y, 0.0) + d for (x, y), d in zip(NAT, disp)]
    elems = [[2, 3] + list(range(1, 11)), [1, 3, 1, 5, 8, 10]]
    head = header(10, 2, 9, nodes, elems)
    out = head + head
    for k, title in enumerate(("DESL X", "DESL y", "DESL z")):
        out += lst(title, 3, disp, [d[k] for d in disp])
    exp = os.path.join(folder, "displacement-narrow", "expected")
    os.makedirs(exp, exist_ok=True)
    write(os.path.join(exp, "desnov.txt"), out)


def warping_lists(folder):
    xy = [(0.1 * x, 0.2 * y) for x, y in NAT]
    nodes = [(x1, x2, 0.0, 0.0, 0.0, 0.0) for x1, x2 in xy]
    out = header(10, 1, 2, nodes, [[2, 3] + list(range(1, 11))])
    for s, w in ((1, [x1 * x2 - 0.01 for x1, x2 in xy]), (2, [0.5 * x1 - x2 for x1, x2 in xy])):
        out += lst("empe", s, [(0.0, 0.0, v) for v in w], w)
    exp = os.path.join(folder, "warping-lists", "expected")
    os.makedirs(exp, exist_ok=True)
    write(os.path.join(exp, "fort.28"), out)


if __name__ == "__main__":
    displacement_narrow(sys.argv[1])
    warping_lists(sys.argv[1])

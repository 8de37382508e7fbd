#!/usr/bin/env python3
"""Input deck of CalculiX (ccx), a different finite-element program used only as a measuring stick
for the pinched cylinder on rigid diaphragms (R = 100, L = 200, h = 1, E = 3e4, nu = 0.3,
Pmax = 12000): the octant as 20-node bricks (C3D20R), B through the thickness, nonlinear
geometry. Nothing of the analysis program reads or needs it; the figures it gave are quoted in the
notes of the verification cases pinched-cylinder-arclength and pinched-cylinder-patch.

  python3 bench/ccx_pinched_cylinder_deck.py deck N point W [B [mid]] > job.inp   # point force, w driven to W
  python3 bench/ccx_pinched_cylinder_deck.py deck N patch F [B [mid]] > job.inp   # patch load, F ramped
  OMP_NUM_THREADS=1 ccx -i job
  python3 bench/ccx_pinched_cylinder_deck.py read job.dat point|patch F [B]  # w, P/Pmax per increment

N x N cells of the octant (axial x circumferential), N a multiple of 16 for the patch; B bricks
through the thickness (1 when not given).
- Supports: the diaphragm (x = 0) holds y and z at every node of the end section (the whole section
  held in the diaphragm's plane: its fibres may turn along the axis only by lengthening); the
  shell model holds the same with the y and z of the mid-surface position and of the director. With
  "mid" the diaphragm holds y and z of the section's mid-surface nodes and only the circumferential
  displacement of its face nodes: the fibres turn freely along the axis (the shell model's
  mid-surface support with the director's circumferential component held). At deflections of a
  third of the radius the two differ by 3.5 % in load (w = 36.208, 24 cells; see the notes of
  pinched-cylinder-arclength); at small loads by less than 0.05 %. The three planes of symmetry hold the displacement across
  them at every node.
- point: the load point's fibre (its nodes from the inner to the outer face) is moved inward along z by W as
  one (its z displacements tied), so the path passes limit points; the load is the fibre's
  reaction, four times for the whole cylinder. w is that of the middle node (the mid-surface).
- patch: a dead load along -z of F (a quarter of the cylinder's force) spread uniformly over the
  outer face of the cells of the square patch 6.25 x 9.817 (axial x arc, a quarter of the patch
  of one cell of a 16 x 16 mesh on each side of the load point: the same patch as
  pinched-cylinder-patch), with the consistent shares of the 8-node face (corners -1/12,
  mid-sides 1/3); ramped by automatic increments, so the run ends at a limit point if it meets
  one. w is that of the load point's middle node.
"""
import math
import sys

R, L, H, E, NU, PMAX = 100.0, 200.0, 1.0, 3e4, 0.3, 12000.0


def deck(n, kind, value, nl=1, diaphragm="section"):
    ga = gc = 2 * n + 1
    NK = 2 * nl + 1

    def nid(i, j, k):
        return k * ga * gc + j * ga + i + 1

    def exists(i, j, k):
        return (i % 2 == 0 or j % 2 == 0) if k % 2 == 0 else (i % 2 == 0 and j % 2 == 0)

    def pos(i, j, k):
        th = 0.5 * math.pi * j / (gc - 1)
        r = R + (k - nl) * H / (2 * nl)
        return (0.5 * L * i / (ga - 1), r * math.cos(th), r * math.sin(th))

    o = ["** Pinched cylinder on rigid diaphragms, octant of C3D20R (bench/ccx_pinched_cylinder_deck.py)",
         "*NODE, NSET=NALL"]
    for k in range(NK):
        for j in range(gc):
            for i in range(ga):
                if exists(i, j, k):
                    o.append("%d, %.12g, %.12g, %.12g" % ((nid(i, j, k),) + pos(i, j, k)))
    o.append("*ELEMENT, TYPE=C3D20R, ELSET=EALL")
    e = 0
    for cj in range(n):
        for ci in range(n):
            i, j = 2 * ci, 2 * cj
            c = [(i, j), (i, j + 2), (i + 2, j + 2), (i + 2, j)]  # inner face, then outer face
            m = [(i, j + 1), (i + 1, j + 2), (i + 2, j + 1), (i + 1, j)]
            for L_ in range(nl):
                k0 = 2 * L_
                nodes = ([nid(a, b, k0) for a, b in c] + [nid(a, b, k0 + 2) for a, b in c] + [nid(a, b, k0) for a, b in m] +
                         [nid(a, b, k0 + 2) for a, b in m] + [nid(a, b, k0 + 1) for a, b in c])
                e += 1
                o.append("%d, " % e + ", ".join(str(v) for v in nodes[:15]) + ",")
                o.append(", ".join(str(v) for v in nodes[15:]))

    def nset(name, pred):
        o.append("*NSET, NSET=%s" % name)
        for k in range(NK):
            for j in range(gc):
                for i in range(ga):
                    if exists(i, j, k) and pred(i, j):
                        o.append("%d," % nid(i, j, k))

    nset("DIAPH", lambda i, j: i == 0)
    o.append("*NSET, NSET=DIAPHMID")
    o += ["%d," % nid(0, j, nl) for j in range(gc) if exists(0, j, nl)]
    nset("SYMX", lambda i, j: i == ga - 1)
    nset("SYMZ", lambda i, j: j == 0)
    nset("SYMY", lambda i, j: j == gc - 1)
    fib = [nid(ga - 1, gc - 1, k) for k in range(NK)]
    a, b, c = fib[0], fib[nl], fib[-1]
    o += ["*NSET, NSET=MID", "%d," % b, "*NSET, NSET=FIB", ", ".join(str(v) for v in fib),
          "*MATERIAL, NAME=M", "*ELASTIC", "%g, %g" % (E, NU), "*SOLID SECTION, ELSET=EALL, MATERIAL=M",
          "*BOUNDARY", "DIAPH, 2, 3" if diaphragm == "section" else "DIAPHMID, 2, 3",
          "SYMX, 1, 1", "SYMZ, 3, 3", "SYMY, 2, 2"]
    if diaphragm != "section":
        # the face nodes of the end section: circumferential displacement held, radial free (the two
        # end nodes of the arc hold it through their planes of symmetry)
        o += ["*EQUATION"]
        for k in range(NK):
            for j in range(1, gc - 1):
                if k != nl and exists(0, j, k):
                    th = 0.5 * math.pi * j / (gc - 1)
                    o += ["2", "%d, 2, %.15g, %d, 3, %.15g" % (nid(0, j, k), -math.sin(th), nid(0, j, k), math.cos(th))]
    if kind == "point":
        o += ["*EQUATION"]
        for v in fib:
            if v != b:
                o += ["2", "%d, 3, 1., %d, 3, -1." % (v, b)]
    o += ["*STEP, NLGEOM, INC=5000", "*STATIC", "0.004, 1.0, 1e-8, 0.01"]
    if kind == "point":
        o += ["*BOUNDARY", "MID, 3, 3, %.12g" % (-value)]
    else:
        if n % 16:
            sys.exit("the patch needs N a multiple of 16")
        p = n // 16
        cells = [(ci, cj) for ci in range(n - p, n) for cj in range(n - p, n)]
        f = {}
        for ci, cj in cells:
            i, j = 2 * ci, 2 * cj
            fe = value / len(cells)
            for a_, b_ in [(i, j), (i + 2, j), (i, j + 2), (i + 2, j + 2)]:
                f[nid(a_, b_, NK - 1)] = f.get(nid(a_, b_, NK - 1), 0.0) - fe / 12
            for a_, b_ in [(i + 1, j), (i, j + 1), (i + 2, j + 1), (i + 1, j + 2)]:
                f[nid(a_, b_, NK - 1)] = f.get(nid(a_, b_, NK - 1), 0.0) + fe / 3
        o += ["*CLOAD"] + ["%d, 3, %.12g" % (k, -v) for k, v in sorted(f.items())]
    o += ["*NODE PRINT, NSET=FIB", "U, RF", "*END STEP"]
    return "\n".join(o)


def read(dat, kind, value, layers=1):
    nf = 2 * layers + 1  # nodes of the load point's fibre
    # Per increment: the middle node's inward displacement and P / Pmax (point: four times the
    # fibre's summed reaction; patch: four times the ramped quarter force).
    lines = open(dat).read().split("\n")
    cur = {}
    for k, line in enumerate(lines):
        if "displacements" in line:
            cur = {"t": float(line.split()[-1]), "u": float(lines[k + 3].split()[3])}
        if "forces" in line:
            rf = sum(float(lines[k + 2 + q].split()[3]) for q in range(nf))
            p = 4 * abs(rf) if kind == "point" else 4 * value * cur["t"]
            print("%.5f %.6f" % (-cur["u"], p / PMAX))


if __name__ == "__main__":
    if len(sys.argv) >= 5 and sys.argv[1] == "deck":
        print(deck(int(sys.argv[2]), sys.argv[3], float(sys.argv[4]), int(sys.argv[5]) if len(sys.argv) > 5 else 1,
                   "mid" if len(sys.argv) > 6 and sys.argv[6] == "mid" else "section"))
    elif len(sys.argv) >= 4 and sys.argv[1] == "read":
        read(sys.argv[2], sys.argv[3], float(sys.argv[4]) if len(sys.argv) > 4 else 0.0,
             int(sys.argv[5]) if len(sys.argv) > 5 else 1)
    else:
        sys.exit(__doc__)

#!/usr/bin/python3
"""Draws one ParaView result file of a run (results/step_<step>.vtu) as a PNG without a display:
the structure deformed by its Displacement (times a scale), coloured by a point result. VTK's own
XML reader (Debian's python3-vtk9) reads the file; gnuplot (gnuplot-nox, pngcairo) draws it, each
cubic shell triangle as the nine flat triangles of its node lattice and each frame element as the
polyline through its nodes.

Usage: render_picture.py <file.vtu> <picture.png> [--field NAME] [--scale S] [--title TEXT]
  --field  the point array that colours the picture (default Displacement); a vector is drawn by
           its length, NAME:k takes its component k (0, 1, 2)
  --scale  the factor on the displacement (default: the largest displacement drawn as a tenth of
           the structure's size, 1 when it is larger already); the title ends with the factor
"""
import argparse
import math
import os
import subprocess
import sys
import tempfile

import vtk

# The nine triangles of the cubic triangle's node lattice, by VTK point index (corners 0, 1, 2;
# edge points 3, 4 from 0 to 1, 5, 6 from 1 to 2, 7, 8 from 2 to 0; face point 9), each turning as
# the element does.
SUB_TRIANGLES = [(0, 3, 8), (3, 4, 9), (4, 1, 5), (8, 9, 7), (9, 5, 6), (7, 6, 2), (3, 9, 8), (4, 5, 9), (9, 6, 7)]


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("vtu")
    p.add_argument("png")
    p.add_argument("--field", default="Displacement")
    p.add_argument("--scale", type=float, default=None)
    p.add_argument("--title", default=None)
    a = p.parse_args()

    if not os.path.isfile(a.vtu):
        sys.exit("render_picture.py: no file " + a.vtu)
    r = vtk.vtkXMLUnstructuredGridReader()
    r.SetFileName(a.vtu)
    r.Update()
    if r.GetErrorCode() != 0:
        sys.exit("render_picture.py: VTK could not read " + a.vtu)
    g = r.GetOutput()
    pd = g.GetPointData()
    u = pd.GetArray("Displacement")
    name, _, comp = a.field.partition(":")
    f = pd.GetArray(name)
    if f is None:
        names = [pd.GetArrayName(i) for i in range(pd.GetNumberOfArrays())]
        sys.exit("render_picture.py: no point array '%s' in %s (arrays: %s)" % (name, a.vtu, ", ".join(names)))
    n = g.GetNumberOfPoints()

    def value(i):
        t = f.GetTuple(i)
        if comp:
            return t[int(comp)]
        return t[0] if len(t) == 1 else math.sqrt(sum(x * x for x in t))

    x0 = [g.GetPoint(i) for i in range(n)]
    size = max(max(x[k] for x in x0) - min(x[k] for x in x0) for k in range(3)) or 1.0
    umax = max(math.sqrt(sum(c * c for c in u.GetTuple3(i))) for i in range(n)) if n else 0.0
    scale = a.scale if a.scale is not None else (1.0 if umax == 0 or umax >= 0.1 * size else 0.1 * size / umax)
    x = [[x0[i][k] + scale * u.GetTuple3(i)[k] for k in range(3)] for i in range(n)]
    v = [value(i) for i in range(n)]

    with tempfile.TemporaryDirectory() as tmp:
        surf = os.path.join(tmp, "surface.dat")
        lines = os.path.join(tmp, "lines.dat")
        nsurf = nline = 0
        with open(surf, "w") as s, open(lines, "w") as l:
            for c in range(g.GetNumberOfCells()):
                cell = g.GetCell(c)
                ids = [cell.GetPointId(k) for k in range(cell.GetNumberOfPoints())]
                if g.GetCellType(c) == 69 and len(ids) == 10:
                    # Each triangle as a pm3d quadrangle whose last two corners coincide.
                    for t in SUB_TRIANGLES:
                        a0, b0, c0 = (ids[k] for k in t)
                        for row in ((a0, b0), (c0, c0)):
                            for q in row:
                                s.write("%.9g %.9g %.9g %.9g\n" % (x[q][0], x[q][1], x[q][2], v[q]))
                            s.write("\n")
                        s.write("\n")
                        nsurf += 1
                elif g.GetCellType(c) == 68:
                    # Along the axis: the first end, the interior nodes, the last end.
                    for q in [ids[0]] + ids[2:] + [ids[1]]:
                        l.write("%.9g %.9g %.9g %.9g\n" % (x[q][0], x[q][1], x[q][2], v[q]))
                    l.write("\n\n")
                    nline += 1
        title = "%s; displacement x %.4g" % (a.title or "%s, %s" % (os.path.basename(a.vtu), a.field), scale)
        plots = []
        if nsurf:
            plots.append("'%s' using 1:2:3:4 with pm3d notitle" % surf)
        if nline:
            plots.append("'%s' using 1:2:3:4 with lines lw 3 lc palette notitle" % lines)
        if not plots:
            sys.exit("render_picture.py: no shell or frame element in " + a.vtu)
        # Equal ranges on the three axes about the deformed structure's centre, so that a flat or
        # straight structure keeps a readable axis across it.
        ranges = []
        span = max(max(p[k] for p in x) - min(p[k] for p in x) for k in range(3)) or 1.0
        for k, axis in enumerate("xyz"):
            centre = 0.5 * (max(p[k] for p in x) + min(p[k] for p in x))
            ranges.append("set %srange [%.9g:%.9g]" % (axis, centre - 0.55 * span, centre + 0.55 * span))
        script = "\n".join(ranges + [
            "set terminal pngcairo size 1200,900 font ',11'",
            "set output '%s'" % a.png.replace("'", "''"),
            "set title '%s' noenhanced" % title.replace("'", "''"),
            "set view equal xyz",
            "set view 60, 30, 1.2",
            "set xlabel 'x'", "set ylabel 'y'", "set zlabel 'z'",
            "set pm3d depthorder corners2color mean border lc rgb '#303030' lw 0.3",
            "set palette rgb 33,13,10",
            "set cblabel '%s' noenhanced" % a.field.replace("'", "''"),
            "set ticslevel 0",
            "splot " + ", ".join(plots),
        ])
        res = subprocess.run(["gnuplot"], input=script, text=True, capture_output=True)
        if res.returncode != 0:
            sys.exit("render_picture.py: gnuplot failed:\n" + res.stderr)


if __name__ == "__main__":
    main()

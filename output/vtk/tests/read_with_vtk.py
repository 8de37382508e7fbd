#!/usr/bin/python3
"""Reads a run's ParaView files with VTK's own XML reader and prints what it finds, one fact a
line, for the test that compares them with the run (output/vtk/tests/vtk_files_test.cpp).

Usage: read_with_vtk.py <run folder | collection .pvd> [query file]
(a folder: its results.pvd)
The query file holds lines "<step file> <cell> <r> <s>": the position that VTK interpolates from
the cell's points at its parametric point (r, s, 0).

Printed lines:
  collection <entries>
  entry <timestep> <file> <exists 0/1>
  file <file> <points> <cells> <point vectors name>
  type <cell> <VTK cell type> <point count>
  position <point> <x + ux> <y + uy> <z + uz>        (Points plus Displacement, where there is one)
  array <point|cell|field> <name> <components> <tuples>
  field <name> <value>
  values <name> <every component of every tuple>     (point arrays normaly, Thickness, Director, e1, n, Displacement,
                                                     Velocity, Reaction, Mode, DirectorChange, stress...; cell arrays ElementKind,
                                                     JointRotation, JointMoment; blanks
                                                     in the name written as +)
  location <file> <cell> <r> <s> <x> <y> <z>
"""
import os
import sys
import xml.etree.ElementTree as ET

import vtk


def read(path):
    r = vtk.vtkXMLUnstructuredGridReader()
    r.SetFileName(path)
    r.Update()
    if r.GetErrorCode() != 0:
        raise SystemExit("VTK could not read " + path)
    return r.GetOutput()


def main():
    folder, pvd_file = sys.argv[1], "results.pvd"
    if folder.endswith(".pvd"):
        folder, pvd_file = os.path.split(folder)
    queries = []
    if len(sys.argv) > 2:
        with open(sys.argv[2]) as q:
            for line in q:
                w = line.split()
                if w:
                    queries.append((w[0], int(w[1]), float(w[2]), float(w[3])))
    pvd = ET.parse(os.path.join(folder, pvd_file)).getroot()
    sets = pvd.find("Collection").findall("DataSet")
    print("collection", len(sets))
    files = []
    for d in sets:
        f = d.get("file")
        files.append(f)
        print("entry", repr(float(d.get("timestep"))), f, int(os.path.isfile(os.path.join(folder, f))))
    grids = {}
    for f in files:
        g = read(os.path.join(folder, f))
        grids[f] = g
        pd = g.GetPointData()
        vec = pd.GetVectors()
        print("file", f, g.GetNumberOfPoints(), g.GetNumberOfCells(), vec.GetName() if vec else "none")
        for i in range(g.GetNumberOfCells()):
            print("type", i, g.GetCellType(i), g.GetCell(i).GetNumberOfPoints())
        u = pd.GetArray("Displacement")
        for i in range(g.GetNumberOfPoints() if u else 0):
            x = g.GetPoint(i)
            d = u.GetTuple3(i)
            print("position", i, *(repr(x[k] + d[k]) for k in range(3)))
        for kind, data in (("point", pd), ("cell", g.GetCellData())):
            for i in range(data.GetNumberOfArrays()):
                a = data.GetArray(i)
                print("array", kind, a.GetName(), a.GetNumberOfComponents(), a.GetNumberOfTuples())
        cd = g.GetCellData()
        for a in [pd.GetArray(i) for i in range(pd.GetNumberOfArrays())] + [cd.GetArray(i) for i in range(cd.GetNumberOfArrays())]:
            if a.GetName() in ("normaly", "Thickness", "Director", "e1", "n", "Displacement", "Velocity", "ElementKind",
                               "JointRotation", "JointMoment", "Reaction", "Mode",
                               "DirectorChange") or a.GetName().startswith("stress "):
                vals = [a.GetComponent(t, k) for t in range(a.GetNumberOfTuples()) for k in range(a.GetNumberOfComponents())]
                print("values", a.GetName().replace(" ", "+"), *(repr(x) for x in vals))
        fd = g.GetFieldData()
        for i in range(fd.GetNumberOfArrays()):
            a = fd.GetAbstractArray(i)
            print("field", a.GetName(), repr(a.GetTuple(0)[0]))
    for f, cell, r, s in queries:
        c = grids[f].GetCell(cell)
        x = [0.0, 0.0, 0.0]
        w = [0.0] * c.GetNumberOfPoints()
        sub = vtk.reference(0)
        c.EvaluateLocation(sub, [r, s, 0.0], x, w)
        print("location", f, cell, repr(r), repr(s), *(repr(v) for v in x))


if __name__ == "__main__":
    main()

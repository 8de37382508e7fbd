#!/bin/sh
# Input deck of CalculiX (ccx), a different finite-element program used only as a measuring stick
# for the Newton iterations of newton_bench: the square plate of that bench (10 m x 10 m, 0.1 m
# thick, steel, edges held, uniform pressure) meshed with n x n 8-node shells (S8R), one static
# step with nonlinear geometry, so that ccx runs Newton iterations on about 21 n^2 equations
# (n = 120: about 300,000). Nothing of the analysis program reads or needs it.
#
#   sh bench/ccx_plate_deck.sh [n (120)] [pressure, Pa (80000)] [nlgeom|linear] > plate.inp
#   OMP_NUM_THREADS=8 CCX_NPROC_EQUATION_SOLVER=8 CCX_NPROC_RESULTS=8 CCX_NPROC_STIFFNESS=8 ccx -i plate
#
# "linear" writes the same step without nonlinear geometry (one iteration): the difference of the
# two run times over the extra iterations is the time of one iteration without the set-up.
n=${1:-120}
p=${2:-80000}
kind=${3:-nlgeom}
awk -v n="$n" -v p="$p" -v kind="$kind" 'BEGIN {
    g = 2 * n + 1; a = 10.0
    print "** Square plate of S8R shells, edges held, uniform pressure (bench/ccx_plate_deck.sh)"
    print "*NODE, NSET=NALL"
    for (j = 0; j < g; j++)
        for (i = 0; i < g; i++)
            if (i % 2 == 0 || j % 2 == 0)
                printf "%d, %.10g, %.10g, 0.\n", j * g + i + 1, a * i / (g - 1), a * j / (g - 1)
    print "*ELEMENT, TYPE=S8R, ELSET=EALL"
    e = 0
    for (cy = 0; cy < n; cy++)
        for (cx = 0; cx < n; cx++) {
            i = 2 * cx; j = 2 * cy
            n1 = j * g + i + 1; n2 = n1 + 2; n3 = n2 + 2 * g; n4 = n1 + 2 * g
            printf "%d, %d, %d, %d, %d, %d, %d, %d, %d\n", ++e, n1, n2, n3, n4, n1 + 1, n2 + g, n4 + 1, n1 + g
        }
    print "*NSET, NSET=EDGE"
    for (j = 0; j < g; j++)
        for (i = 0; i < g; i++)
            if (i == 0 || j == 0 || i == g - 1 || j == g - 1) printf "%d,\n", j * g + i + 1
    print "*NSET, NSET=CENTRE"
    printf "%d,\n", n * g + n + 1
    print "*MATERIAL, NAME=STEEL"
    print "*ELASTIC"
    print "2.0E11, 0.3"
    print "*DENSITY"
    print "7850."
    print "*SHELL SECTION, ELSET=EALL, MATERIAL=STEEL"
    print "0.1"
    print "*BOUNDARY"
    print "EDGE, 1, 6, 0."
    if (kind == "nlgeom") print "*STEP, NLGEOM, INC=100"; else print "*STEP, INC=100"
    print "*STATIC"
    print "1., 1."
    print "*DLOAD"
    printf "EALL, P, %.10g\n", p
    print "*NODE PRINT, NSET=CENTRE"
    print "U"
    print "*END STEP"
}'

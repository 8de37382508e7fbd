#!/bin/sh
# Input deck of CalculiX (ccx), a different finite-element program used as a measuring stick for
# the verification case cylinder-buckling: a quarter of a steel cylinder (radius 100, length 100,
# thickness 1, E = 200000, nu = 0.3) under a uniform axial compression, meshed with na x nz 8-node
# shells (S8R) over the quarter, a linear buckling step (*BUCKLE) for the lowest factors of a
# compression of 1 per unit length. Supports as the case's: the lower end clamped (every
# displacement and rotation held), the upper end held but along the axis, the two generators on
# the planes x = 0 and y = 0 symmetric about them. Nothing of the analysis program reads or needs it.
#
#   sh bench/ccx_cylinder_deck.sh [na (48)] [nz (32)] > cyl.inp && ccx -i cyl
#   grep -A8 "B U C K L I N G" cyl.dat
awk -v na="${1:-48}" -v nz="${2:-32}" 'BEGIN {
    R = 100.0; L = 100.0; pi = 3.14159265358979323846
    ga = 2 * na + 1; gz = 2 * nz + 1
    print "** Quarter cylinder of S8R shells under axial compression (bench/ccx_cylinder_deck.sh)"
    print "*NODE, NSET=NALL"
    for (j = 0; j < gz; j++)
        for (i = 0; i < ga; i++)
            if (i % 2 == 0 || j % 2 == 0) {
                t = 0.5 * pi * i / (ga - 1)
                printf "%d, %.12g, %.12g, %.12g\n", j * ga + i + 1, R * cos(t), R * sin(t), L * j / (gz - 1)
            }
    print "*ELEMENT, TYPE=S8R, ELSET=EALL"
    e = 0
    for (cz = 0; cz < nz; cz++)
        for (ca = 0; ca < na; ca++) {
            i = 2 * ca; j = 2 * cz
            n1 = j * ga + i + 1; n2 = n1 + 2; n3 = n2 + 2 * ga; n4 = n1 + 2 * ga
            printf "%d, %d, %d, %d, %d, %d, %d, %d, %d\n", ++e, n1, n2, n3, n4, n1 + 1, n2 + ga, n4 + 1, n1 + ga
        }
    print "*MATERIAL, NAME=STEEL"
    print "*ELASTIC"
    print "200000., 0.3"
    print "*SHELL SECTION, ELSET=EALL, MATERIAL=STEEL"
    print "1."
    print "*BOUNDARY"
    for (i = 0; i < ga; i++) {
        printf "%d, 1, 6\n", i + 1
        printf "%d, 1, 2\n%d, 4, 6\n", (gz - 1) * ga + i + 1, (gz - 1) * ga + i + 1
    }
    for (j = 0; j < gz; j++) {
        # plane y = 0 (i = 0): u_y and the rotations about x and z; plane x = 0 (i = ga - 1): u_x and
        # the rotations about y and z
        n0 = j * ga + 1; n1 = j * ga + ga
        printf "%d, 2, 2\n%d, 4, 4\n%d, 6, 6\n", n0, n0, n0
        printf "%d, 1, 1\n%d, 5, 6\n", n1, n1
    }
    print "*STEP"
    print "*BUCKLE"
    print "4"
    print "*CLOAD"
    # a compression of 1 per unit length along the upper edge: the consistent shares of the
    # quadratic edges, 1/6, 2/3, 1/6 of the force of each edge
    s = 0.5 * pi * R / na
    for (i = 0; i < ga; i++) {
        f = (i % 2 == 1) ? 4.0 * s / 6.0 : ((i == 0 || i == ga - 1) ? s / 6.0 : 2.0 * s / 6.0)
        printf "%d, 3, %.12g\n", (gz - 1) * ga + i + 1, -f
    }
    print "*END STEP"
}'

// Checks of a multilinear diagram read from an input file: the moment-rotation diagram of a
// spring material, the tensile and compressive branches of a material's stress-strain curves.
// The rules that follow such a diagram (the spring law, the material law) take it along growing
// abscissas and ordinates that do not fall, with segments no steeper than the elastic slope that
// the hinge or plastic modulus e s / (e - s) of each segment is formed against: a diagram that
// breaks one of these would run to results that contradict it, or stop steps later on a symptom
// that names no input line. Each fault stops at the line of the segment's end point.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace fort {

// How the messages name a diagram and its parts.
struct DiagramNames {
    std::string x, y;             // the abscissa and the ordinate: "rotation", "moment"
    std::string xs, ys;           // the same in the plural: "rotations", "moments"
    std::string slope_limit;      // the elastic slope: "elastic stiffness"
    std::string diagram;          // the whole diagram: "spring material 2"
    std::string rule;             // the rule that follows it, for the falling ordinate: "the spring rule"
    std::string kind;             // what it covers: "hardening diagrams"
    std::function<std::string(int)> point;  // point k: "point 3 of spring material 2"
    std::string item = "point";   // what a point is called on its own: "point", "row"
};

struct DiagramSegment {
    double slope = 0.0;   // (y(k+1) - y(k)) / (x(k+1) - x(k))
    bool as_steep = false;  // as steep as the elastic slope within rounding (rigid_tol)
};

// Segments whose slope lies within this relative distance of the elastic slope count as equally
// steep: the series formula would divide by a difference that is rounding noise of either sign.
inline constexpr double diagram_rigid_tol = 1e-9;

// Checks the n = x.size() - 1 segments of the points (x[k], y[k]), k = 0..n, given on the lines
// line[k] of file, against the elastic slope e: abscissas increase, ordinates do not fall, no
// segment is steeper than e. A segment as steep as e (within diagram_rigid_tol) is accepted and
// marked: a spring hinge that is rigid, a curve segment that stays elastic. Throws InputError;
// returns the segments.
std::vector<DiagramSegment> check_diagram(const std::string& file, const std::vector<double>& x,
                                          const std::vector<double>& y, const std::vector<long>& line, double e,
                                          const DiagramNames& names);

// One direction's stress-strain curve of a material: rows 1..n+1 (stored from index 0) of tensile
// stress, tensile strain, compressive stress and compressive strain, the compressive values as
// magnitudes, each row given on line[j] of the file. Row 1 holds the yield point.
struct CurveRows {
    std::vector<double> ts, te, cs, ce;
    std::vector<long> line;
};

// Checks a stress-strain curve (what names it: "curve x of material 2"): the strains of row 1 are
// positive, since the material law's initial modulus E0 is the tensile stress over the tensile
// strain of row 1; then each branch, tensile and compressive, as a diagram of strain and stress
// against E0 (both branches use the tensile E0): strains increase, stresses do not fall, no
// segment is steeper than E0 (one as steep continues the elastic line, as the section generator's
// curves do). The yield stresses of row 1 are the caller's to check.
void check_stress_strain_curve(const std::string& file, const CurveRows& c, const std::string& what);

}  // namespace fort

// Time laws of the stages: the 11-coefficient formula of each family, or a table of (time, value)
// pairs from a file that the control file names (keyword "table"). A table of ground
// accelerations for the base movement is turned into the displacement the supports follow.
#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

struct Ctx;

namespace driver {

struct ControlRecord;

// The six law families of a stage, in the order the stage block gives their coefficients.
enum class LawFamily { base = 1, nodal, nodal_follower, shell, shell_follower, frame };
inline constexpr int law_family_count = 6;

// One tabulated law: times strictly increasing and their values, read from `file`; linear between
// the times, the first value before the first time and the last value after the last time.
// acceleration: the table of the base family holds ground accelerations (see base_displacements).
struct TimeTable {
    std::string file;            // the table file's name, as the control file gives it
    long control_line = 0;       // line of the control record that names it
    std::vector<double> t, v;    // times and values
    bool acceleration = false;   // ground accelerations, turned into displacements
};

struct TimeTableState {
    // Tables by (stage, family number); a family of a stage without one takes its formula.
    std::map<std::pair<int, int>, TimeTable> tables;
    // The base displacement of an acceleration table at the steps of its stage: disp[i] at
    // t = i dt, i = 0..npt, for stage disp_stage (0: none formed).
    int disp_stage = 0;
    std::vector<double> disp;
    // The ground's velocity and (baseline-corrected) acceleration at the same steps.
    std::vector<double> vel, acc;
};

// The value of a table at time t: linear between its times, held at the first and last values
// outside them.
double table_value(const TimeTable& tab, double t);

// Reads a table file: one pair "time value" a line (blanks or commas between), blank lines and
// '#' comments skipped. Refuses at its line a line without exactly two numbers and a time not
// above the one before; refuses a missing or empty file.
TimeTable read_time_table(const std::string& path, const std::string& name);

// Ground accelerations a(t) of `tab` sampled at t_i = i dt (i = 0..npt) and integrated with the
// Newmark scheme of the stage (beta, gama) from rest, u_0 = v_0 = 0:
//   v_{i+1} = v_i + dt ((1 - gama) a_i + gama a_{i+1}),
//   u_{i+1} = u_i + dt v_i + dt^2 ((1/2 - beta) a_i + beta a_{i+1}),
// after the baseline correction: a linear baseline c0 + c1 t taken off the accelerations, the
// one for which the integrated ground ends at rest where it started (u_npt = v_npt = 0). The
// displacements returned are those the supports follow, so that the corrector of the analysis
// gives them back the corrected accelerations at every step.
std::vector<double> base_displacements(const TimeTable& tab, double beta, double gama, double dt, int npt);

// The same integration's displacements, velocities and corrected accelerations at t_i = i dt.
struct GroundMotion {
    std::vector<double> u, v, a;
};
GroundMotion base_motion(const TimeTable& tab, double beta, double gama, double dt, int npt);

// After a dynamic step taken in sub-steps, in a stage whose supports follow a record of ground
// accelerations: the prescribed equations take the ground's velocity and acceleration at the
// step's end (times their settlement amplitudes; at a skew support the prescribed local
// components), those of the record integrated with the stage's own step. The sub-steps' Newmark
// terms of the supports are those of smaller steps; left as they are, the next whole steps would
// carry their difference on (an undamped scheme never forgets it), and the ground would no longer
// move with the record's accelerations.
void ground_state_after_cut_step(Ctx& c);

// The law of `family` in the current stage at time t (since the stage's start): its table when
// the control file gives one, else its 11-coefficient formula.
double stage_law_value(Ctx& c, LawFamily family, double t);

// Whether the current stage takes the law of `family` from a table.
bool stage_has_table(const Ctx& c, LawFamily family);

// The control record "table <stage> <family> <file> [acceleration]": family one of base, nodal,
// nodal_follower, shell, shell_follower, frame; "acceleration" only with base.
void take_table_record(Ctx& c, const ControlRecord& r);

// Once a stage has been read: a family that takes a table but whose formula in the model file has
// a coefficient other than 0 gets a warning (the formula is read and not used).
void warn_replaced_formulas(Ctx& c);

}  // namespace driver

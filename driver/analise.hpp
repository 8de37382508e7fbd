// The main routine of the analysis program and its parts.
#pragma once
#include <string>
#include <string_view>

#include "model/context.hpp"

namespace driver {

// The analysis program: opens the files of a run, reads the model, sets up the quadrature,
// enrichment, extrapolation and element integrals, runs the load stages and writes the end lines.
// A fatal stop leaves it as a fort::FatalStop.
void analise(Ctx& c);
// The whole run of the analysis program; returns the process exit status (non-zero after a
// fatal stop, whose message has been shown on the error console and as the last line of saida;
// 128 plus the signal number after a stop request, see driver/interrupt.hpp). A result file that
// cannot be written, flushed or closed is a fatal stop, and the closing lines are written only
// after every result file has been closed without error.
// A run that went through every stage but accepted some steps at the iteration limit writes every
// file as a clean run does and returns fort::unconverged_exit_status (common/exit_status.hpp); so
// does a run that ended at a step whose iterations ran away (newton_iterations), with its closing
// lines.
int run_program(Ctx& c);
// Closes every output file, saida last (so that a failure of another file can still be noted in
// it), and flushes the console; stops with the write error of the first that fails.
void close_result_files(Ctx& c);

// A file name held in 30 characters, padded with blanks (longer names are cut).
std::string name_in_30(std::string_view name);
// The six file-name variables and the sixteen files of a run: the inputs, then (once every input
// the model needs is there) the outputs.
void open_run_files(Ctx& c);
// Stops with "<file>: no such file in the working folder; ..." when an input the model needs is
// missing: the model file and the expanded mesh always, the section, spring, restart and
// temperature files when the switches and counts at the head of the model file call for them.
void check_needed_inputs(Ctx& c);
// Wall-clock time of day: hours, minutes, seconds, hundredths.
void clock_time(short& hora, short& min, short& seg, short& cent);
// The likely cause of a stop that a singular tangent matrix led to (a geometry message at a later
// iteration or step): the step whose first iteration met it, the structure a mechanism, and two
// distinct element nodes at one point when there are such. Empty when no tangent was singular.
std::string likely_cause(const Ctx& c);
// The time between two clock readings as hours, minutes, seconds and hundredths, each field in
// its range (a field that would go below zero borrows from the next); a second reading earlier in
// the day than the first is taken as the next day.
struct elapsed_time {
    short h = 0, min = 0, s = 0, cs = 0;
};
elapsed_time elapsed(int h0, int min0, int s0, int cs0, int h1, int min1, int s1, int cs1);
// The four console lines at the end of a run: start time, end time, "TEMPO DE EXECUCAO" and the
// elapsed time.
void end_lines(Ctx& c);
// Installs the routines the loops call through c.drv.rt and c.drv.rt: the node-by-node
// assembly and the sparse solve, and the element and joint routines that this build has.
void install_program_routines(Ctx& c);
// Kinds of routines a model may need: shell elements, frame elements, joints between frame
// elements, result files of the output steps.
enum class RoutineFamily { shell, frame, joints, writers };
// Names of the routines of kind f that are not installed, comma separated; empty when all are.
std::string missing_routines(const Ctx& c, RoutineFamily f);
// Whether the routines of every shell element, frame element and joint item of the model, and,
// when it has load stages and elements, the result-file routines of its output steps, are
// installed. When some are missing and the model has load stages, the run stops with a console
// message (the stages would otherwise give wrong numbers or empty result files); with no stage it
// says so on the console and returns false, and the element integrals are left out.
bool check_routines_present(Ctx& c);
// After the stages: when some steps ended at the iteration limit without meeting the tolerance,
// one line on the console and in saida says how many (nothing otherwise).
void report_unconverged_steps(Ctx& c);
// After the stages: when the iterations of a step ran away (runaway_step), one line on the
// console and in saida says that the run ended there and up to which step its results are
// complete, with the lists desnov.txt holds against those its header announces.
void report_runaway_step(Ctx& c);
// After the stages: when some steps ended on a tangent that is not positive definite, one line on
// the console and in saida says how many (nothing otherwise).
void report_unstable_steps(Ctx& c);
// Whether global step passo writes results with output interval nprint.
bool is_output_step(int passo, int nprint);
// Load stages (each read by the stage reader from unit 3), their time steps and the Newton
// iterations of each step, through the routines installed in c.drv.rt. The stages end early at a
// step whose iterations ran away: in the iterations (newton_iterations), or in the output of a
// step accepted above the tolerance, whose state turned an element inside out (its stresses
// cannot be formed; the records the writers before wrote of the step stay).
void run_stages(Ctx& c);
// The output sequence of an output step: the result writers in their fixed order (an empty slot
// is skipped; check_routines_present has stopped a real run before that could happen).
void output_sequence(Ctx& c);

}  // namespace driver

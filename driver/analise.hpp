// The main routine of the analysis program and its parts.
#pragma once
#include <string>
#include <string_view>

#include "model/context.hpp"

namespace driver {

// The whole run of the analysis program; returns the process exit status (non-zero after a
// fatal stop, whose message has been shown on the error console and as the last line of saida).
int run_program(Ctx& c);

// A file name held in 30 characters, padded with blanks (longer names are cut).
std::string fixo30(std::string_view name);
// The six file-name variables and the sixteen files of a run, opened in their fixed order.
void abrearq(Ctx& c);
// Wall-clock time of day: hours, minutes, seconds, hundredths.
void relogio(short& hora, short& min, short& seg, short& cent);
// The four console lines at the end of a run: start time, end time, "TEMPO DE EXECUCAO" and the
// field-by-field differences (no borrow between fields).
void linhasfim(Ctx& c);
// Installs the routines the loops call through c.drv.rt and c.drv.rt: the node-by-node
// assembly and the sparse solve, and the element and joint routines that this build has.
void instala_rotinas(Ctx& c);
// Kinds of routines a model may need: shell elements, frame elements, joints between frame
// elements, result files of the output steps.
enum class Familia { casca, portico, ligacao, escrita };
// Names of the routines of kind f that are not installed, comma separated; empty when all are.
std::string rotinas_ausentes(const Ctx& c, Familia f);
// Whether the routines of every shell element, frame element and joint item of the model, and,
// when it has load stages and elements, the result-file routines of its output steps, are
// installed. When some are missing and the model has load stages, the run stops with a console
// message (the stages would otherwise give wrong numbers or empty result files); with no stage it
// says so on the console and returns false, and the element integrals are left out.
bool verifica_rotinas(Ctx& c);
// Whether global step passo writes results with output interval nprint.
bool passo_saida(int passo, int nprint);
// Load stages (each read by the stage reader from unit 3), their time steps and the Newton
// iterations of each step, through the routines installed in c.drv.rt.
void estagios(Ctx& c);
// The output sequence of an output step: the result writers in their fixed order (an empty slot
// is skipped; verifica_rotinas has stopped a real run before that could happen).
void saidapasso(Ctx& c);

}  // namespace driver

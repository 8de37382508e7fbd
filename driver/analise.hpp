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
// Whether global step passo writes results with output interval nprint.
bool passo_saida(int passo, int nprint);
// Load stages, their time steps and the Newton iterations of each step.
void estagios(Ctx& c);
// The result writers of an output step.
void saidapasso(Ctx& c);

}  // namespace driver

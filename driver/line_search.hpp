// The line search of the Newton iterations of a step. Each correction d, added whole to the
// iterate q, is judged at the iterate it leads to by the energy of the residual R along it,
// g(s) = d . R(q + s d): g(0) = d . R(q) is what the correction set out to release, and a tangent
// that stays the tangent along d (the iterations close to the solution) leaves g(1) a small share
// of it. Where the response changes its stiffness much along the correction (a section yielding
// through most of its depth in one step softens many times over: the correction falls short, and
// g(1) keeps a good part of g(0)), the correction is scaled by the s at which g is nearly zero,
// the minimum of the energy along d, found by the secant (regula falsi once the root is bracketed)
// from a few evaluations of the residual along d. A correction that leaves |g(1)| within
// kScaleShare of g(0) is kept whole with nothing done: those iterations run as they did without
// the search, to the bit, and so does every model none of whose material points has yielded.
#pragma once
#include "model/context.hpp"

namespace driver {

struct ControlRecord;

// A correction is scaled when |g(1)| exceeds this share of g(0); the search ends when |g(s)| is
// within kFoundShare of g(0), after kMostEvaluations evaluations of the residual, or at the bounds
// kSmallest .. kLargest of s.
constexpr double kScaleShare = 0.25;
constexpr double kFoundShare = 0.1;
constexpr int kMostEvaluations = 5;
constexpr double kSmallest = 0.1, kLargest = 10.0;

// Whether the iterations of this run search along their corrections: the control file's
// line-search record, and without it the law of the material points (on under the return
// mapping, whose points are evaluated afresh from the step's start at every evaluation; off under
// the damage update, whose points change with every evaluation of the residual).
bool line_search_on(const Ctx& c);

// At the start of a step's iterations: no correction is pending. Stops at the control record when
// "line-search on" meets the damage update.
void line_search_start(Ctx& c);

// After the residual of an iterate is formed (in dx; the tangent assembled there): judges the
// correction that led to the iterate, and when it is to be scaled, searches along it, leaving the
// state, the tangent and the residual (in dx) of the iterate the search ends at, with one line on
// the console. Keeps the residual for the energy of the next correction.
void line_search_judge(Ctx& c);

// After the correction of an iterate is solved (in dx) and measured (erro), before it is added:
// keeps it, the iterate and its energy for the judgement at the next iterate. A correction within
// the tolerance (the iterations end, or go on only to their least number), or one with no energy
// to release (a tangent that is not positive along it), is not judged.
void line_search_keep(Ctx& c);

// controle.txt "line-search on" or "line-search off".
void take_line_search(Ctx& c, const ControlRecord& r);

}  // namespace driver

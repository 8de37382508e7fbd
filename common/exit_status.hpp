// Exit statuses of the analysis program that other programs (scripts, the verification suite)
// read.
#pragma once

namespace fort {

// A run that went through every load stage and wrote every file, but accepted at least one step
// at the iteration limit without meeting the tolerance. A stop on bad input or a fault is 1, a
// stop request 128 plus the signal number, a clean run 0.
constexpr int unconverged_exit_status = 3;

}  // namespace fort

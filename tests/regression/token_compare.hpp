// Token-by-token comparison of an expected text file with the one a run wrote.
//
// Lines are split at blanks. Both files must have the same lines and each line the same tokens:
// - a real number (fixed or exponent form, also the exponent form without the letter E that
//   wide exponents take) may differ by at most abs_tol + rel_tol * max(|expected|, |got|);
// - every other token (captions, integers, asterisks, Infinity) must be equal character by
//   character;
// - every token must end in the same column, and a token that is not a real must also start
//   there, so fixed columns and captions are checked exactly.
// A line that begins "factorisation threads:" (the analysis log's line on the threads and the BLAS
// of the machine that ran it) is left out of both files; a difference is reported at its line in
// the expected file.
#pragma once
#include <string>
#include <vector>

namespace regression {

struct Tolerance {
    double abs_tol = 0.0;
    double rel_tol = 0.0;
};

// One difference: the place and the two texts.
struct Mismatch {
    long line = 0;     // 1-based; 0 for a difference in the number of lines
    int token = 0;     // 1-based; 0 for the whole line
    std::string expected, got, why;
};

// Whether the token is a real number; its value in v.
bool parse_real(const std::string& tok, double& v);

// A tolerance value: any number strtod reads whole ("1e-9", "0").
bool parse_number(const std::string& tok, double& v);

// Compares the texts; at most `limit` mismatches are returned.
std::vector<Mismatch> compare_text(const std::string& expected, const std::string& got, const Tolerance& tol,
                                   std::size_t limit = 20);

}  // namespace regression

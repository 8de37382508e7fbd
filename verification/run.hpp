// Running the analysis program on a case folder and reading back what it wrote: the position dumps
// of the log `saida` (every parameter of every node on each output step) and the Newton progress
// lines of the console.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace verify {

// The state printed on one output step: values[n - 1] holds the parameters of node n (positions
// 1-3 absolute, director or section vector parameters as increments over their reference values).
struct Dump {
    int step = 0, iterations = 0;
    std::vector<std::vector<double>> values;
};

// Last Newton norm of every step, in step order, from the console lines "ia= k erro= e"; and the
// steps that ended on a tangent that is not positive definite, from the console lines "step n ended
// on a tangent that is not positive definite, k negative pivots: ...".
struct Progress {
    std::vector<double> last_norm;
    std::vector<int> iterations;
    std::vector<int> unstable_steps;
};

struct RunOutcome {
    int status = -1;     // exit status of the program (-1: did not start or was killed)
    double seconds = 0;  // wall time of the run
    std::string console; // console output (stdout and stderr)
};

// How a program started by run_program ended.
struct ProgramEnd {
    int status = -1;     // exit status (-1: did not start, or ended by a signal)
    double seconds = 0;  // wall time
};

// Runs `program` (a path, or a name looked up on the PATH) with the arguments `args`, no shell in
// between (a folder or title with quotes or spaces stays one argument), in the working folder `dir`,
// its console and error console into `log` (absolute, or relative to dir; "/dev/null" to drop
// them), with the variables `env` ("NAME=value") added to its environment.
ProgramEnd run_program(const std::filesystem::path& program, const std::vector<std::string>& args,
                       const std::filesystem::path& dir, const std::filesystem::path& log,
                       const std::vector<std::string>& env = {});

// Runs `solver` with `dir` as its working folder, console into dir/console.txt.
RunOutcome run_solver(const std::filesystem::path& solver, const std::filesystem::path& dir);

// Reads every position dump of dir/saida for a model of `nnos` nodes. Stops with a message naming
// the file and line where a dump does not have the expected layout.
std::vector<Dump> read_dumps(const std::filesystem::path& saida, int nnos);

Progress read_progress(const std::string& console);

// One line of the path file caminho.txt of an arc-length stage.
struct PathRow {
    int stage = 0, increment = 0;
    double factor = 0;  // load factor
    double u = 0;       // displacement of the followed parameter
};
// Every increment of a path file (an absent file reads as none).
std::vector<PathRow> read_path_file(const std::filesystem::path& f);

}  // namespace verify

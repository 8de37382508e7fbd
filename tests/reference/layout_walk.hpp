// Walks input files by the layouts of the input reference (docs/input-reference.md).
//
// The reference gives the layout of every input file in fenced blocks whose info string is
// "layout <name>": <name> is a file name (the layout of that file from its first line) or the name
// of a part that a layout uses in place ("use <name>"). A block holds one statement a line;
// "#" starts a remark. Statements:
//
//   comment [n]           n comment lines (1 when n is left out): whole lines, any text
//   record item ...       one record: a new line, values across line ends when the line is short,
//                         what follows the last value on its last line is not read
//   repeat expr ... end   the statements between, expr times (none when expr is 0 or less)
//   if expr ... end       the statements between, when expr is not 0
//   let name = expr       sets a value the layout uses later
//   check expr            the values read so far must give expr not 0
//   use part              the statements of layout block <part>, on the same file
//   read file             the layout of <file>, on that file from where its last read ended
//
// Items of a record: name:int, name:real (one value, stored under the name when an integer),
// name[expr]:int (stored at that index of the table name), name:int*expr, name:real*expr (expr
// values), name:real... (every value left on the line, none or more).
// Expressions: integers, names, name[expr], max(a, b), + - * / (integer division), parentheses,
// == != < <= > >=, and, or. A name never read or set is an error, so is an index never stored.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace layoutwalk {

// One statement of a layout block, with the line of the reference it stands on.
struct Statement {
    std::string text;
    int doc_line = 0;
};

// The layout blocks of a reference text, by name, each block's statements in order. Blocks of
// one name given more than once are joined in the order of the text.
std::map<std::string, std::vector<Statement>> layout_blocks(const std::string& reference_text);

// Walks the files of folder by the layouts, starting with the layout named first (a file name).
// Returns the faults found, empty when every file read follows its layout; each names the file, its
// line, the reference line and what was expected. files_read receives the names of the files
// walked. Lines that are not blank after the end of a file's layout (lines no program reads) are
// faults too, unless leftovers is given: it then receives the first such line of each file.
std::vector<std::string> walk(const std::map<std::string, std::vector<Statement>>& layouts,
                              const std::filesystem::path& folder, const std::string& first,
                              std::vector<std::string>* files_read = nullptr,
                              std::vector<std::string>* leftovers = nullptr);

}  // namespace layoutwalk

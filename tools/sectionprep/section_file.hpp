// Writer of the frame section file secaobarras.txt: the merged meshes of the section types, their
// reference points and triangle materials, and the material data that the analysis program reads
// for its frame sections.
#pragma once
#include "common/listread.hpp"
#include "common/units.hpp"
#include "tools/dataline.hpp"
#include "tools/sectionprep/state.hpp"

namespace secprep {

// The value that a real field of the section file (F27.10) holds for v: v rounded to 10
// decimals, or NaN when v is too wide for the field (it would be written as asterisks).
double as_written(double v);

// The title and the counts ntsec, nmatb (written as soon as the counts are read).
void write_section_counts(fort::OutFile& out, const SectionprepState& g);

// Everything after the counts, once every section type is meshed. Reads the two title lines and
// the nmatb material lines of the input (mate, E, Poisson's ratio, G) where the material records
// begin; material line i must carry the number i. A data line in place of a title line, or after
// the material lines, stops there naming the count of the counts line counts_line (lines holds
// the input's lines).
void write_section_body(fort::OutFile& out, fort::ListReader& in, const tools::InputLines& lines,
                        const SectionprepState& g, long counts_line);

}  // namespace secprep

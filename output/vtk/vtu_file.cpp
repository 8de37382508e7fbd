#include "output/vtk/vtu_file.hpp"

#include <bit>
#include <cstring>
#include <stdexcept>

namespace vtkout {

static_assert(std::endian::native == std::endian::little, "the files are written as little-endian");

namespace {

// An XML attribute value: the characters that would end or break it replaced by entities.
std::string escaped(const std::string& s) {
    std::string r;
    for (const char ch : s) {
        switch (ch) {
            case '&': r += "&amp;"; break;
            case '<': r += "&lt;"; break;
            case '>': r += "&gt;"; break;
            case '"': r += "&quot;"; break;
            default: r += ch;
        }
    }
    return r;
}

}  // namespace

void VtuFile::add_bytes(Section s, const std::string& name, const char* type, int ncomp, long tuples, const void* data,
                        std::size_t bytes, const std::vector<std::string>& component_names) {
    if (ncomp < 1) throw std::logic_error("VtuFile: array " + name + " without components");
    std::string& x = xml_[static_cast<int>(s)];
    x += "        <DataArray type=\"" + std::string(type) + "\"";
    if (!name.empty()) x += " Name=\"" + escaped(name) + "\"";
    x += " NumberOfComponents=\"" + std::to_string(ncomp) + "\"";
    if (s == Section::field) x += " NumberOfTuples=\"" + std::to_string(tuples) + "\"";
    for (std::size_t k = 0; k < component_names.size(); ++k)
        x += " ComponentName" + std::to_string(k) + "=\"" + escaped(component_names[k]) + "\"";
    x += " format=\"appended\" offset=\"" + std::to_string(appended_.size()) + "\"/>\n";
    const std::uint64_t n = bytes;
    appended_.append(reinterpret_cast<const char*>(&n), sizeof n);
    appended_.append(static_cast<const char*>(data), bytes);
}

void VtuFile::add(Section s, const std::string& name, int ncomp, const std::vector<double>& data,
                  const std::vector<std::string>& component_names) {
    add_bytes(s, name, "Float64", ncomp, static_cast<long>(data.size()) / ncomp, data.data(), data.size() * sizeof(double),
              component_names);
}

void VtuFile::add(Section s, const std::string& name, int ncomp, const std::vector<std::int64_t>& data) {
    add_bytes(s, name, "Int64", ncomp, static_cast<long>(data.size()) / ncomp, data.data(),
              data.size() * sizeof(std::int64_t), {});
}

void VtuFile::add(Section s, const std::string& name, int ncomp, const std::vector<std::int32_t>& data) {
    add_bytes(s, name, "Int32", ncomp, static_cast<long>(data.size()) / ncomp, data.data(),
              data.size() * sizeof(std::int32_t), {});
}

void VtuFile::add(Section s, const std::string& name, int ncomp, const std::vector<std::uint8_t>& data) {
    add_bytes(s, name, "UInt8", ncomp, static_cast<long>(data.size()) / ncomp, data.data(), data.size(), {});
}

std::string VtuFile::head() const {
    std::string t;
    t += "<?xml version=\"1.0\"?>\n";
    t += "<VTKFile type=\"UnstructuredGrid\" version=\"1.0\" byte_order=\"LittleEndian\" header_type=\"UInt64\">\n";
    t += "  <UnstructuredGrid>\n";
    const auto& f = xml_[static_cast<int>(Section::field)];
    if (!f.empty()) t += "    <FieldData>\n" + f + "    </FieldData>\n";
    t += "    <Piece NumberOfPoints=\"" + std::to_string(points_) + "\" NumberOfCells=\"" + std::to_string(cells_) +
         "\">\n";
    t += "      <Points>\n" + xml_[static_cast<int>(Section::points)] + "      </Points>\n";
    t += "      <Cells>\n" + xml_[static_cast<int>(Section::cells)] + "      </Cells>\n";
    t += "      <PointData";
    if (!point_vectors_.empty()) t += " Vectors=\"" + escaped(point_vectors_) + "\"";
    t += ">\n" + xml_[static_cast<int>(Section::point_data)] + "      </PointData>\n";
    t += "      <CellData>\n" + xml_[static_cast<int>(Section::cell_data)] + "      </CellData>\n";
    t += "    </Piece>\n  </UnstructuredGrid>\n";
    t += "  <AppendedData encoding=\"raw\">\n   _";
    return t;
}

}  // namespace vtkout

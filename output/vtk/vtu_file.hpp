// One VTK XML unstructured-grid file (.vtu) built in memory: one piece, binary arrays appended
// raw after the XML part, each preceded by its byte count as a 64-bit integer
// (header_type="UInt64", little-endian, file version 1.0). Arrays are added section by section;
// the file is head(), appended() and tail in that order (text() joins them, a copy).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vtkout {

// VTK's cell type codes of the cells these files hold.
inline constexpr std::uint8_t vtk_vertex = 1;
inline constexpr std::uint8_t vtk_lagrange_curve = 68;
inline constexpr std::uint8_t vtk_lagrange_triangle = 69;

// The sections of a piece, in the order they stand in the file.
enum class Section { field, points, cells, point_data, cell_data };

class VtuFile {
public:
    VtuFile(long points, long cells) : points_(points), cells_(cells) {}

    // Arrays of n tuples of ncomp components (data holds n * ncomp values); component names
    // (ComponentName0..) are written when given, one per component.
    void add(Section s, const std::string& name, int ncomp, const std::vector<double>& data,
             const std::vector<std::string>& component_names = {});
    void add(Section s, const std::string& name, int ncomp, const std::vector<std::int64_t>& data);
    void add(Section s, const std::string& name, int ncomp, const std::vector<std::int32_t>& data);
    void add(Section s, const std::string& name, int ncomp, const std::vector<std::uint8_t>& data);
    // The point data array that Warp By Vector and glyphs take as the vectors of the points.
    void set_point_vectors(const std::string& name) { point_vectors_ = name; }

    // The XML part up to the '_' that starts the appended data; the appended data; the closing
    // lines after it.
    std::string head() const;
    const std::string& appended() const { return appended_; }
    static constexpr const char* tail = "\n  </AppendedData>\n</VTKFile>\n";
    // The whole file.
    std::string text() const { return head() + appended_ + tail; }

private:
    void add_bytes(Section s, const std::string& name, const char* type, int ncomp, long tuples, const void* data,
                   std::size_t bytes, const std::vector<std::string>& component_names);
    long points_, cells_;
    std::string point_vectors_;
    std::string xml_[5];        // DataArray elements of each section
    std::string appended_;      // the appended block: header and bytes of every array in order
};

}  // namespace vtkout

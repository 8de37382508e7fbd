// Reading a named Float64 array back from one of the run's ParaView step files (.vtu, arrays
// appended raw after the XML part, each preceded by its byte count as a 64-bit integer), for the
// tests that compare a run's written velocities or accelerations with its other results.
#pragma once
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/tests/test_files.hpp"

namespace vtu_arrays {

// The values of the Float64 array `name` of the file f, in the file's order (tuples of their
// components); throws when the file or the array is missing.
inline std::vector<double> read_doubles(const std::filesystem::path& f, const std::string& name) {
    const std::string t = testfiles::read_text(f);
    const std::size_t at = t.find("Name=\"" + name + "\"");
    if (at == std::string::npos) throw std::runtime_error(f.string() + ": no array " + name);
    const std::size_t tag = t.rfind("<DataArray", at);
    const std::size_t end = t.find('>', at);
    const std::string element = t.substr(tag, end - tag);
    if (element.find("type=\"Float64\"") == std::string::npos)
        throw std::runtime_error(f.string() + ": array " + name + " is not Float64");
    const std::size_t o = element.find("offset=\"");
    const std::size_t offset = std::stoul(element.substr(o + 8));
    const std::size_t data = t.find('_', t.find("<AppendedData encoding=\"raw\">")) + 1;
    std::uint64_t bytes = 0;
    std::memcpy(&bytes, t.data() + data + offset, 8);
    if (data + offset + 8 + bytes > t.size()) throw std::runtime_error(f.string() + ": array " + name + " cut short");
    std::vector<double> v(bytes / 8);
    std::memcpy(v.data(), t.data() + data + offset + 8, bytes);
    return v;
}

}  // namespace vtu_arrays

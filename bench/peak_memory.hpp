// Peak resident memory of the benchmark process, as the kernel counts it.
#pragma once

#include <cstdlib>
#include <fstream>
#include <string>

// Peak resident memory of the process so far, MB (-1 where the kernel does not say).
inline double peak_mb() {
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return -1;
}

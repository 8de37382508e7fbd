// The model generator: no arguments; reads arqgera.txt in the working folder and writes
// saidamult.txt and multex.txt there.
#include <iostream>

#include "tools/modelgen/modelgen.hpp"

int main() { return modelgen::run(".", std::cout, std::cerr); }

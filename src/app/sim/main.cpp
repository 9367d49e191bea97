/*
 * Hands the arguments after the program name to RunSim and exits with its code.
 */
#include <iostream>
#include <string>
#include <vector>

#include "app/sim/SimRunner.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return sim::RunSim(args, std::cout, std::cerr);
}

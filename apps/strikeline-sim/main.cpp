/*
 * Runs simMain on the standard streams and returns its exit status.
 */
#include <iostream>

#include "apps/strikeline-sim/SimMain.hpp"

int main(int argc, char** argv) {
    return sl::sim::simMain(argc, argv, std::cout, std::cerr);
}

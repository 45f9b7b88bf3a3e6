/*
 * Hands the command line to scriptMain and returns its exit status.
 */
#include "apps/strikeline-script/ScriptMain.hpp"

int main(int argc, char** argv) {
    return sl::script::scriptMain(argc, argv);
}

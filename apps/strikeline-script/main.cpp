#include "session/script/ScriptRunner.hpp"

int main(int argc, char** argv) {
    return sl::script::scriptMain(argc, argv);
}

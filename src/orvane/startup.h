#pragma once
#include <string>

// The start-up model from the command line: the first argument, taken
// relative to startedIn (the folder the user started the program from) when
// it is relative; "" without arguments. Further arguments are ignored.
std::string startup_model_argument(int argc, char** argv, const std::string& startedIn);

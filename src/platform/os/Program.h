#pragma once
// Starting another program, as the shop's drawer programs are started.
#include <string>

// Starts the program at this path by itself (no shell, no arguments, no
// window of ours, the current folder as its folder) and does not wait for
// it; false when it could not be started (missing, not executable, not a
// program this system can run).
bool startProgram(const std::string& path);

#pragma once

// Runs the program in the current folder; returns the process exit code.
int runApplication(int argc, char** argv);

#pragma once

// Gives the application the edition's title as the name the user reads.
void nameApplication();

// Runs the program in the current folder; returns the process exit code.
int runApplication(int argc, char** argv);

/*
 * Entry point that hands the command line to RunVantor and returns its exit code.
 */
#include "app/startup.h"

int main(int argc, char** argv) { return RunVantor(argc, argv); }

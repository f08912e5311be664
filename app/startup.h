#pragma once
// The program's entry: the start-up sequence, then the main window until it closes.
int RunVantor(int argc, char** argv);

// The controls' benchmark program: the cases live in bench/controls/, one file per control
// family (scroll bars and sliders, edits and buttons, lists, device controls); each measures an
// input step until its frame is shown.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();

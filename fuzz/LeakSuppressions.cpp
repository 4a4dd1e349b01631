// SPDX-License-Identifier: MIT
// What the leak checker leaves alone in every fuzz target, built in so that a run by hand needs no
// options: the font library keeps its cached lookups for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

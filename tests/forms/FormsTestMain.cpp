// SPDX-License-Identifier: MIT
#include "FormTesting.h"

// Hands the arguments on and returns the test run's result.
int main(int argc, char** argv) { return RunFormTests(argc, argv); }

// SPDX-License-Identifier: MIT
#pragma once
// Runs a program with given arguments and standard input; collects its output and exit status.
#include <string>
#include <vector>

struct ProcessResult {
    int status = -1;  // exit status, or -1 if it did not exit normally
    std::string out;
    std::string err;
};

ProcessResult RunProcess(const std::vector<std::string>& argv, const std::string& input = {});

// SPDX-License-Identifier: MIT
// Writes each crafted file of the regression tests at four sizes (an eighth, a quarter, half and
// all of the size it was first seen at) into a folder, for bench/hostile-files.sh.
#include "support/HostileFiles.h"

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_hostile_files FOLDER\n");
        return 2;
    }
    for (const HostileFile& file : HostileFiles()) {
        const std::size_t dot = file.name.rfind('.');
        for (std::size_t part : {8, 4, 2, 1}) {
            const std::size_t n = std::max<std::size_t>(file.n / part, 1);
            const std::string path = std::string(argv[1]) + "/" + file.name.substr(0, dot) + "-" + std::to_string(n) + file.name.substr(dot);
            std::ofstream(path, std::ios::binary) << file.make(n);
        }
    }
    return 0;
}

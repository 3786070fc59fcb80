// The tables in tests/vestil/tables/, which the tests of the web page's module read
// too, so the C++ and its WebAssembly build answer the same cases.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tables {

// A table's rows: the lines that are neither blank nor comments, each cut at '|' into
// its fields, trimmed.
inline std::vector<std::vector<std::string>> read(const std::string& name) {
    std::ifstream in(std::string(KIT_TABLES_DIR) + "/" + name);
    EXPECT_TRUE(in) << name;
    std::vector<std::vector<std::string>> rows;
    for (std::string line; std::getline(in, line);) {
        if (line.find_first_not_of(' ') == std::string::npos || line[0] == '#')
            continue;
        std::vector<std::string> fields;
        std::istringstream cut(line);
        for (std::string f; std::getline(cut, f, '|');) {
            const auto from = f.find_first_not_of(' '), to = f.find_last_not_of(' ');
            fields.push_back(from == std::string::npos ? "" : f.substr(from, to - from + 1));
        }
        rows.push_back(fields);
    }
    return rows;
}

} // namespace tables

// The manual pages against the tables the programs read: every option a page lists
// under OPTIONS is a row of the program's option table, in the table's order, and the
// window's one-letter keys in vestil(1) are the rows of its key table.
#include "controls.h"
#include "kavlen/options.h"
#include "merisk/options.h"
#include "orbane/options.h"
#include "vestil/app/options.h"

#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The lines of a section of a page's source, from ".SH NAME" to the next ".SH".
std::vector<std::string> section(const std::string& page, const std::string& name) {
    std::ifstream in(std::string(KIT_SOURCE_DIR) + "/docs/man/" + page);
    std::vector<std::string> lines;
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with(".SH "))
            inside = line == ".SH " + name;
        else if (inside)
            lines.push_back(line);
    }
    return lines;
}

// The items of a section: the line after each ".TP", its escaped minus signs plain.
std::vector<std::string> items(const std::string& page, const std::string& name) {
    const std::vector<std::string> lines = section(page, name);
    std::vector<std::string> found;
    for (std::size_t k = 0; k + 1 < lines.size(); ++k)
        if (lines[k] == ".TP")
            found.push_back(std::regex_replace(lines[k + 1], std::regex(R"(\\-)"), "-"));
    return found;
}

// The options an item names, in order: "-h", "--help".
std::vector<std::string> optionsin(const std::vector<std::string>& items) {
    std::vector<std::string> names;
    const std::regex option(R"((?:^|[\s"])(--?[a-z][a-z-]*))");
    for (const std::string& item : items)
        for (auto m = std::sregex_iterator(item.begin(), item.end(), option);
             m != std::sregex_iterator(); ++m)
            names.push_back((*m)[1]);
    return names;
}

template <typename Settings>
std::vector<std::string> optionsof(std::span<const kit::console::option<Settings>> table) {
    std::vector<std::string> names;
    for (const auto& row : table) {
        if (!row.alias.empty())
            names.emplace_back(row.alias);
        names.emplace_back(row.name);
    }
    return names;
}

TEST(Manual, OptionsAreTheTablesRows) {
    EXPECT_EQ(optionsin(items("merisk.1", "OPTIONS")), optionsof(kit::merisk::options()));
    EXPECT_EQ(optionsin(items("kavlen.1", "OPTIONS")), optionsof(kit::kavlen::options()));
    EXPECT_EQ(optionsin(items("orbane.1", "OPTIONS")), optionsof(kit::orbane::options()));
    EXPECT_EQ(optionsin(items("vestil.1", "OPTIONS")), optionsof(kit::vestil::options()));
}

TEST(Manual, WindowKeysAreTheKeyTablesRows) {
    std::set<std::string> page, table;
    for (const std::string& item : items("vestil.1", "WINDOW")) {
        std::smatch m;
        if (std::regex_match(item, m, std::regex(R"(\.BR? ([a-z])\b.*)")))
            page.insert(m[1]);
    }
    for (const kit::vestil::keyrow& k : kit::vestil::keytable())
        if (k.key >= 'a' && k.key <= 'z')
            table.insert(std::string(1, static_cast<char>(k.key)));
    EXPECT_EQ(page, table);
    EXPECT_FALSE(table.empty());
}

} // namespace

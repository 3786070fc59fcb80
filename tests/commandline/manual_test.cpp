// The manual pages against the tables the programs read: every option a page lists
// under OPTIONS is a row of the program's option table, in the table's order, each
// value a row offers is named where the page tells of its option, and the window's
// one-letter keys in vestil(1) are the rows of its key table, and every key of the
// editor's table has an entry under EDITING.
#include "controls.h"
#include "editor.h"
#include "kavlen/options.h"
#include "merisk/options.h"
#include "orbane/options.h"
#include "vestil/app/options.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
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

// A line of a page's source as it reads: a font request's words joined (those that
// alternate fonts without a blank between them), quotes and font changes gone, escaped
// minus signs and blanks plain; "" for any other request.
std::string plain(const std::string& line) {
    std::string_view rest = line;
    bool alternating = false;
    if (line.starts_with('.')) {
        const std::size_t blank = line.find(' ');
        const std::string request = line.substr(1, blank - 1);
        if (blank == line.npos || !std::regex_match(request, std::regex("[BIR]{1,2}")))
            return "";
        alternating = request.size() == 2;
        rest.remove_prefix(blank + 1);
    }
    std::string text;
    bool quoted = false;
    for (std::size_t k = 0; k < rest.size(); ++k) {
        const char c = rest[k];
        if (c == '\\' && k + 1 < rest.size()) {
            const char e = rest[++k];
            if (e == '-' || e == ' ')
                text += e;
            else if (e == 'f' && k + 1 < rest.size())
                ++k; // a font change: \fB, \fR
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c != ' ' || quoted || !line.starts_with('.')) {
            text += c;
        } else if (!alternating) {
            text += ' ';
        }
    }
    return text;
}

// The entries of a section: each item after a ".TP" and the text below it, up to the
// next ".TP", as plain lines, the item first.
std::vector<std::vector<std::string>> entries(const std::string& page, const std::string& name) {
    std::vector<std::vector<std::string>> found;
    const std::vector<std::string> lines = section(page, name);
    for (std::size_t k = 0; k < lines.size(); ++k)
        if (lines[k] == ".TP")
            found.emplace_back();
        else if (!found.empty())
            found.back().push_back(plain(lines[k]));
    return found;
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

// Each value a row offers a shell is named in its option's entry (rows that share their
// values, as the two colours do, under the first of them), and values the item gives as
// alternatives ("--lines all|front|visible") are the row's, in its order.
template <typename Settings>
void valuesnamed(const std::string& page, std::span<const kit::console::option<Settings>> table) {
    const auto all = entries(page, "OPTIONS");
    std::set<std::string_view> done;
    for (const auto& row : table) {
        if (row.words.empty() || !done.insert(row.words).second)
            continue;
        SCOPED_TRACE(page + " " + std::string(row.name));
        const auto entry = std::find_if(all.begin(), all.end(), [&](const auto& e) {
            return !e.empty() && e[0].starts_with(std::string(row.name) + " ");
        });
        ASSERT_NE(entry, all.end());
        std::set<std::string> named;
        const std::regex word("[A-Za-z0-9#-]+");
        for (const std::string& line : *entry)
            for (auto m = std::sregex_iterator(line.begin(), line.end(), word);
                 m != std::sregex_iterator(); ++m)
                named.insert(m->str());
        std::vector<std::string> values;
        for (std::string_view w : kit::console::words(row.words)) {
            values.emplace_back(w);
            EXPECT_TRUE(named.count(values.back())) << values.back() << " is not named";
        }
        const std::string& item = (*entry)[0];
        if (item.find('|') == item.npos)
            continue;
        std::vector<std::string> alternatives;
        std::istringstream in(item.substr(row.name.size() + 1));
        for (std::string w; std::getline(in, w, '|');)
            alternatives.push_back(w);
        EXPECT_EQ(alternatives, values);
    }
}

TEST(Manual, OptionValuesAreTheTablesWords) {
    valuesnamed("merisk.1", kit::merisk::options());
    valuesnamed("kavlen.1", kit::kavlen::options());
    valuesnamed("orbane.1", kit::orbane::options());
    valuesnamed("vestil.1", kit::vestil::options());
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

// The name a key goes by in the manual: a character is itself, the arrows are "arrows"
// ("Shift+arrows"), Esc is spelt as on the key, and every other key has the name the
// browser gives it (Tab, PageUp, Enter).
std::string manualname(const kit::vestil::edit::editkeyrow& row) {
    if (row.key > ' ' && row.key <= '~')
        return std::string(1, static_cast<char>(row.key));
    if (row.browser.starts_with("Arrow"))
        return "arrows";
    if (row.browser == "Escape")
        return "Esc";
    return std::string(row.browser);
}

TEST(Manual, EditingKeysAreTheEditorsKeyRows) {
    // Every name an entry's item gives, the keys with their modifiers apart.
    std::set<std::string> named;
    for (const auto& entry : entries("vestil.1", "EDITING")) {
        if (entry.empty())
            continue;
        std::istringstream in(std::regex_replace(entry[0], std::regex("[,+]"), " "));
        for (std::string w; in >> w;)
            named.insert(w);
    }
    ASSERT_FALSE(named.empty());
    for (const kit::vestil::edit::editkeyrow& row : kit::vestil::edit::editkeytable()) {
        if (row.key == 0)
            continue; // a line of h's list, not a key
        const std::string name = manualname(row);
        EXPECT_TRUE(named.count(name)) << name << " (key " << row.key << ") has no entry";
    }
}

} // namespace

// A program's options as one table: each row names an option, its value, its help and
// what a shell completes after it, and sets the option through its own check. The
// parser, --help's option list, the usage errors and the completion scripts all read
// the same rows, so adding an option is adding a row.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kit::console {

// What a row says of itself, apart from how it sets the settings.
struct optiontext {
    std::string_view name;  // "--size", or a short "-q"
    std::string_view alias; // a second spelling ("-h" for --help), or ""
    std::string_view value; // the value's placeholder ("MxN"); "" for a flag
    std::string_view help;  // its help, wrapped to fit beside the options
    // What a shell offers as the value: the words it may be ("all front visible"), or
    // file extensions (".png .svg", "*" for any file). "" for neither.
    std::string_view words;
    std::string_view files;
};

// A row: set() checks the value (empty for a flag) and stores it, returning "" or what
// is wrong.
template <typename Settings> struct option : optiontext {
    std::string (*set)(Settings&, std::string_view value);
};

// A value that is one of a few words, each standing for a value of the settings. One
// list serves the row's check, its help, its words for a shell and the manual's check.
template <typename T> struct choice {
    std::string_view word;
    T value;
};

// The words of choices separated by blanks, in order, as a row's words.
template <typename T> std::string choicewords(std::span<const choice<T>> choices) {
    std::string list;
    for (const choice<T>& c : choices)
        list += (list.empty() ? "" : " ") + std::string(c.word);
    return list;
}

// The value that word stands for (exactly, case and all), or nullptr for none.
template <typename T> const T* pick(std::span<const choice<T>> choices, std::string_view word) {
    for (const choice<T>& c : choices)
        if (c.word == word)
            return &c.value;
    return nullptr;
}

// The rows' texts alone, for what only reads them.
template <typename Settings>
std::vector<optiontext> texts(std::span<const option<Settings>> table) {
    return {table.begin(), table.end()};
}

// The option list of a --help: each option with its value's placeholder in a column of
// width, its help beside it, lined up and wrapped at linewidth columns; a line break in
// a help starts a new line there too.
std::string optionlist(std::span<const optiontext> table, std::size_t width,
                       std::size_t linewidth = 80);

// A bash completion script for program: a function _PROGRAM, registered with
// `complete`, that completes the options of table, after an option its words or files
// with its extensions (as "--name value" or "--name=value"), and any file name as an
// operand when takesfiles is set. It needs nothing but bash itself.
std::string bashcompletion(std::string_view program, std::span<const optiontext> table,
                           bool takesfiles);

// Splits a row's words or extensions at their blanks.
std::vector<std::string_view> words(std::string_view list);

// Reads argv[1..argc-1]: options anywhere, as "--name value" or "--name=value" (a
// short one only as "-q value"), operands between them, "--" ending the options. "-"
// and "" are operands. Each option is set through its row. Returns "" on success,
// else what is wrong: an unknown option, a value missing or given to a flag, or what
// the row's check said.
template <typename Settings>
std::string parseoptions(std::span<const option<Settings>> table, int argc, const char* const* argv,
                         Settings& s, std::vector<std::string>& operands) {
    bool optionsdone = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (optionsdone || arg.size() < 2 || arg[0] != '-') {
            operands.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsdone = true;
            continue;
        }
        std::string_view name = arg, value;
        bool hasvalue = false;
        if (const std::size_t eq = arg.find('='); arg.starts_with("--") && eq != arg.npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            hasvalue = true;
        }
        const option<Settings>* row = nullptr;
        for (const option<Settings>& o : table)
            if (o.name == name || (!o.alias.empty() && o.alias == name))
                row = &o;
        if (!row)
            return "unknown option " + std::string(name);
        if (row->value.empty() && hasvalue)
            return "option " + std::string(name) + " takes no value";
        if (!row->value.empty() && !hasvalue) {
            if (i + 1 >= argc)
                return "option " + std::string(name) + " needs a value";
            value = argv[++i];
        }
        if (std::string bad = row->set(s, value); !bad.empty())
            return bad;
    }
    return "";
}

} // namespace kit::console

// Writes the bash completion script of every program into a folder, one file named
// after each, from the programs' own option tables.
// Usage: completions FOLDER
#include "kavlen/options.h"
#include "merisk/options.h"
#include "optiontable.h"
#include "orbane/options.h"
#include "vestil/app/options.h"

#include <fstream>
#include <iostream>
#include <string>

namespace {

// tolvar answers only these, through the arguments every program shares.
constexpr kit::console::optiontext tolvar[] = {
    {"--help", "-h", "", "print this help", "", ""},
    {"--version", "", "", "print the version", "", ""},
};

bool write(const std::string& folder, const std::string& program, const std::string& script) {
    std::ofstream out(folder + "/" + program, std::ios::binary);
    out << script;
    out.close();
    if (!out)
        std::cerr << "completions: " << folder << "/" << program << " could not be written\n";
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: completions FOLDER\n";
        return 2;
    }
    using kit::console::bashcompletion;
    using kit::console::texts;
    const std::string folder = argv[1];
    const bool done =
        write(folder, "tolvar", bashcompletion("tolvar", tolvar, false)) &&
        write(folder, "merisk", bashcompletion("merisk", texts(kit::merisk::options()), true)) &&
        write(folder, "kavlen", bashcompletion("kavlen", texts(kit::kavlen::options()), true)) &&
        write(folder, "orbane", bashcompletion("orbane", texts(kit::orbane::options()), false)) &&
        write(folder, "vestil", bashcompletion("vestil", texts(kit::vestil::options()), true));
    return done ? 0 : 1;
}

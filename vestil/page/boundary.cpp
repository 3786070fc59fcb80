// Prints the page's boundary (boundary.h) as a script module, for the page's script and
// the module's tests:  pageboundary OUT.mjs
#include "boundary.h"
#include "writing.h"

#include <iostream>

// Writes each group of the table as a frozen object inside one frozen export, so a new group or
// value needs no change here; exits 2 on wrong arguments, 1 on a failed write.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: pageboundary OUT.mjs\n";
        return 2;
    }
    const std::string failed = kit::files::writeoutput(argv[1], [](std::ostream& out) {
        out << "// Made by pageboundary from vestil/page/boundary.h at build time; edit that.\n"
               "export const boundary = Object.freeze({\n";
        for (const auto& g : kit::vestil::page::boundary) {
            out << "    " << g.name << ": Object.freeze({";
            // A space before the first value, a comma after: modes gives { all: 0, front: 1,
            // visible: 2 }.
            const char* between = " ";
            for (const auto& v : g.values) {
                // Names go out unquoted, so each must be a valid script property name.
                out << between << v.name << ": " << v.value;
                between = ", ";
            }
            out << " }),\n";
        }
        out << "});\n";
        // A failed stream stays failed, so one test at the end covers the insertions above.
        return static_cast<bool>(out);
    });
    if (!failed.empty()) {
        std::cerr << "pageboundary: " << failed << '\n';
        return 1;
    }
    return 0;
}

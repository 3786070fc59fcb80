// vestil-cad, the program that holds OpenCASCADE: vestil starts it to write the exact
// spline of STEP and IGES files (and, fenced, to read one back: cadread.h), so that
// nothing else vestil does loads the library.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kit::vestil {

// True when this build has vestil-cad (OpenCASCADE was found).
bool cadbuilt();

// A private folder for what goes to vestil-cad and comes from it; removed with
// everything in it when done. dir is empty when none could be made.
struct cadscratch {
    std::filesystem::path dir;
    cadscratch();
    ~cadscratch();
    cadscratch(const cadscratch&) = delete;
    cadscratch& operator=(const cadscratch&) = delete;
};

// The bytes of a file in such a folder; "" when it cannot be read.
std::string scratchbytes(const std::filesystem::path& path);

// Runs vestil-cad with args (after its own name), input on its standard input, and
// hands back what it wrote on standard output: "" when it ended with status 0, else why
// not, as a phrase: its last message, that the library is missing (installed without
// it), or why it could not start or what ended it.
std::string runcad(const std::vector<std::string>& args, const std::string& input,
                   std::string& output);

} // namespace kit::vestil

// What the generators print at their prompts, and a small input whose output is known,
// for every table that runs the whole programs.
#pragma once

#include <string>

namespace kit::testsupport {

namespace kavlenrun {
inline const std::string prompt1 = "Input file:  ";
inline const std::string prompt2 = "Output file: ";
inline const std::string prompt3 = "Enter N, the number of intervals between\n"
                                   "two successive given points: ";
inline const std::string prompts = prompt1 + prompt2 + prompt3;

// Four points on a line, and the curve they give with N = 2.
inline const std::string collinear = "1 0 0 0\n2 1 0 0\n3 2 0 0\n4 3 0 0\n";
inline const std::string collinearcurve = "1 1.000000 0.000000 0.000000\n"
                                          "2 1.500000 0.000000 0.000000\n"
                                          "3 2.000000 0.000000 0.000000\n"
                                          "Faces:\n"
                                          "1 2.\n"
                                          "2 3.\n";
} // namespace kavlenrun

namespace meriskrun {
inline const std::string sizes = "Enter m and n (both at least 4): ";
inline const std::string input = "Input file:   ";
inline const std::string output = "Output file:  ";
inline const std::string sampling = "Enter M and N: ";
inline const std::string prompts = sizes + input + output;
} // namespace meriskrun

} // namespace kit::testsupport

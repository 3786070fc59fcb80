// Runs merisk's whole dialogue and computation on arbitrary answers and an arbitrary
// net. Properties: the run ends with a status merisk defines, a failed run ends with
// one of its messages and leaves every file as it was (the net, an earlier output) and
// no new one, the net file is never changed, and a run with status 0 leaves exactly one
// new or replaced file, a well-formed object file of faces with finite coordinates.
// Answers broken off by a read error (a folder as the input) end as at their end.
#include "answers.h"
#include "merisk.h"
#include "outputfile.h"
#include "programfuzz.h"
#include "wellformed.h"

#include <sstream>

using namespace programfuzz;
using namespace kit::console;
using namespace kit::merisk;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    checkreaderror(data, size, "net.dat", meriskmain);
    const run r = prepare(data, size, "net.dat");
    std::istringstream console(r.answers);
    std::ostringstream out;
    const int status = meriskmain(console, out);

    // "Point number %ld incorrect" and "... repeated" end in their last word.
    checkstatus(status, out.str(),
                {nosuchfilemessage, fileproblemmessage, wrongnumbermessage, samefilemessage,
                 nettoolargemessage, gridtoolargemessage, samplingmessage, overflowmessage,
                 " incorrect", " repeated", badanswermessage, badnamemessage, endanswermessage,
                 longnamemessage});
    if (slurp(workdir() / "net.dat") != r.input)
        fail("the net file was changed");
    checkuntouched(status, r, "net.dat");
    if (status == 0) {
        std::vector<fs::path> made = madefiles("net.dat");
        const bool keptchanged = slurp(workdir() / keptname) != keptcontent;
        if (made.size() + keptchanged != 1)
            fail("a finished run did not leave exactly one new or replaced file");
        const std::string text = slurp(made.empty() ? workdir() / keptname : made[0]);
        checkfinite(text);
        std::string problem = wellformed::check(text, 3);
        if (!problem.empty())
            fail("output not well formed: " + problem);
    }
    return 0;
}

// Runs kavlen's whole dialogue and computation on arbitrary answers and an arbitrary
// point file. Properties: the run ends with a status kavlen defines, a refused run ends
// with one of its messages and leaves no new file and its input unchanged, and a run
// with status 0 leaves a well-formed object file of edges, as one new file or in place
// of the input.
#include "answers.h"
#include "kavlen.h"
#include "output.h"
#include "programfuzz.h"
#include "wellformed.h"

#include <sstream>

using namespace programfuzz;
using namespace kit::console;
using namespace kit::kavlen;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const run r = prepare(data, size, "pts.dat");
    std::istringstream console(r.answers);
    std::ostringstream out;
    const int status = kavlenmain(console, out);

    checkstatus(status, out.str(),
                {notavailablemessage, memorymessage, badnmessage, incompletemessage,
                 manypointsmessage, manycurvemessage, createmessage, badanswermessage,
                 badnamemessage, endanswermessage});
    const std::vector<fs::path> made = madefiles("pts.dat");
    const bool inputchanged = slurp(workdir() / "pts.dat") != r.input;
    if (status == 1 && (!made.empty() || inputchanged))
        fail("a refused run left a file behind or changed its input");
    if (status != 0)
        return 0;
    // The input is read whole before the output is created, so they may be one file.
    if (made.size() > 1 || (made.size() == 1 && inputchanged))
        fail("a finished run did not leave exactly one output");
    const fs::path result = made.empty() ? workdir() / "pts.dat" : made[0];
    std::string problem = wellformed::check(slurp(result), 2);
    if (!problem.empty())
        fail("output not well formed: " + problem);
    return 0;
}

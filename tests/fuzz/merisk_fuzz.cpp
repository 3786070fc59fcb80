// Runs merisk's whole dialogue and computation on arbitrary answers and an arbitrary
// net. Properties: the run ends with a status merisk defines, a failed run ends with
// one of its messages, the net file is never changed, and a run with status 0 leaves
// exactly one new file, a well-formed object file of faces.
#include "answers.h"
#include "merisk.h"
#include "output.h"
#include "programfuzz.h"
#include "wellformed.h"

#include <sstream>

using namespace programfuzz;
using namespace kit::console;
using namespace kit::merisk;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const run r = prepare(data, size, "net.dat");
    std::istringstream console(r.answers);
    std::ostringstream out;
    const int status = meriskmain(console, out);

    // "Point number %d incorrect" and "... repeated" end in their last word.
    checkstatus(status, out.str(),
                {nosuchfilemessage, fileproblemmessage, wrongnumbermessage, samefilemessage,
                 nettoolargemessage, gridtoolargemessage, samplingmessage, " incorrect",
                 " repeated", badanswermessage, badnamemessage, endanswermessage});
    if (slurp(workdir() / "net.dat") != r.input)
        fail("the net file was changed");
    if (status == 0) {
        std::vector<fs::path> made = madefiles("net.dat");
        if (made.size() != 1)
            fail("a finished run did not leave exactly one new file");
        std::string problem = wellformed::check(slurp(made[0]), 3);
        if (!problem.empty())
            fail("output not well formed: " + problem);
    }
    return 0;
}

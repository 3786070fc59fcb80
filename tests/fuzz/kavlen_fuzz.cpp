// Runs kavlen's whole dialogue and computation on arbitrary answers and an arbitrary
// point file. Properties: the run ends with a status kavlen defines, a refused run ends
// with one of its messages and leaves every file as it was (the input, an earlier
// output) and no new one, and a run with status 0 leaves a well-formed object file of
// edges with finite coordinates, as one new file or in place of an existing one.
// Answers broken off by a read error (a folder as the input) end as at their end.
#include "answers.h"
#include "kavlen.h"
#include "outputfile.h"
#include "programfuzz.h"
#include "wellformed.h"

#include <sstream>

using namespace programfuzz;
using namespace kit::console;
using namespace kit::kavlen;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    checkreaderror(data, size, "pts.dat", kavlenmain);
    const run r = prepare(data, size, "pts.dat");
    std::istringstream console(r.answers);
    std::ostringstream out;
    const int status = kavlenmain(console, out);

    // "Bad point record on line %ld" ends in the line number.
    const std::string said = out.str();
    const std::size_t record = said.rfind("Bad point record on line ");
    const bool badrecord = status == 1 && record != std::string::npos &&
                           wellformed::digits(std::string_view(said).substr(record + 25));
    if (!badrecord)
        checkstatus(status, said,
                    {notavailablemessage, memorymessage, badnmessage, manypointsmessage,
                     manycurvemessage, createmessage, overflowmessage, badanswermessage,
                     badnamemessage, endanswermessage, longnamemessage});
    checkuntouched(status, r, "pts.dat");
    if (status != 0)
        return 0;
    // The input is read whole before the output is written, so they may be one file.
    const std::vector<fs::path> made = madefiles("pts.dat");
    const bool inputchanged = slurp(workdir() / "pts.dat") != r.input;
    const bool keptchanged = slurp(workdir() / keptname) != keptcontent;
    if (made.size() + inputchanged + keptchanged != 1)
        fail("a finished run did not leave exactly one output");
    const fs::path result = !made.empty()  ? made[0]
                            : inputchanged ? workdir() / "pts.dat"
                                           : workdir() / keptname;
    const std::string text = slurp(result);
    checkfinite(text);
    std::string problem = wellformed::check(text, 2);
    if (!problem.empty())
        fail("output not well formed: " + problem);
    return 0;
}

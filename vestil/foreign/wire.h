// What crosses between vestil-reader and the program that starts it: the request, as
// the reader's command line and descriptors; the answer, as frames on its standard
// output; and models as plain bytes. The side that decodes trusts nothing it is given:
// what comes back is checked as a file is.
#pragma once

#include "scene.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kit::vestil {

// What the reader is asked. Its descriptors: 0 holds the model's bytes, 1 and 2 are
// /dev/null, 3 takes the answer, and 4, when folder is "fd", is the model's folder
// (O_PATH).
struct readrequest {
    std::string kind = "foreign"; // "foreign" (the library), "ply" (the kit's own), "probe"
    std::string name;             // the model's name in messages
    std::string format;           // an extension, or "" for the content to decide
    frameoverride turn;
    // "fd": descriptor 4; "none": no folder (standard input); anything else: why the
    // folder of a model that has one could not be opened.
    std::string folder = "none";
    std::vector<std::string> more; // the probe's questions
};

// The request as the reader's arguments (after its name), and back; false for
// arguments that are no request.
std::vector<std::string> requestargs(const readrequest& r);
bool requestfrom(int argc, const char* const* argv, readrequest& r);

// The reader's descriptors.
inline constexpr int answerfd = 3, folderfd = 4;

// The answer: frames one after another, 'p' and a double for progress, then 'r', a
// 64-bit length and the bytes of the result. A reader that ran out of memory, or failed
// otherwise without a word, ends with these statuses.
inline constexpr char progressframe = 'p', resultframe = 'r';
inline constexpr int outofmemorystatus = 3, failedstatus = 4;

// Writes a frame to fd; false when it could not be written whole.
bool sendprogress(int fd, double fraction);
bool sendresult(int fd, std::string_view bytes);

// Sends what work returns as the answer on answerfd and ends this process at once
// (_exit: nothing of a library runs after its answer, whatever state a file left it in):
// status 0, outofmemorystatus when work ran out of memory, or failedstatus when it
// failed otherwise or the answer could not be written whole.
[[noreturn]] void answerandend(const std::function<std::string()>& work);

// The models, or a refusal (fault not empty), as bytes.
std::string encodemodels(const std::vector<loaded>& models, const std::string& fault);

// Appends the models encoded in bytes, or sets fault to the refusal they carry. Returns
// false, with models unchanged, when the bytes are not such an encoding or describe a
// model the kit cannot hold: more than 32767 vertices, a coordinate that is not finite,
// a face or edge naming a vertex the model does not have, or a kind that does not match
// its records.
bool decodemodels(std::string_view bytes, std::vector<loaded>& models, std::string& fault);

} // namespace kit::vestil

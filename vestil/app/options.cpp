/*
 * Turns the command line into a settings object, driven by one table whose rows pair an option's
 * texts with the function that stores its value. parseoptions lets the console parser run those
 * setters, then settles what "-" means, and last refuses combinations that no single setter can
 * judge. A setter returns "" when it has stored its value and otherwise the message for the user,
 * and the first message ends the parse. The help texts are built from the same table, the word
 * lists and the format table, so they follow a change there.
 */
#include "options.h"

#include "colors.h"
#include "editoptions.h"
#include "formats.h"
#include "names.h"
#include "wholenumber.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <string_view>

namespace kit::vestil {

namespace {

// from_chars takes no leading plus, so one is dropped first. The number has to use up the whole
// text and be finite: "12px", "inf" and "nan" are refused. After "12px" v already holds 12, so a
// caller must not use v when this returns false.
bool real(std::string_view s, double& v) {
    if (!s.empty() && s[0] == '+')
        s.remove_prefix(1);
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return !s.empty() && ec == std::errc() && end == s.data() + s.size() && std::isfinite(v);
}

// Reads into a long long first, so that a value such as 2147483648 is refused by the range test
// instead of being changed by the cast. v is written only on success.
bool whole(std::string_view s, int& v) {
    long long n = 0;
    if (s.starts_with('+') || !numbers::wholenumber(s, 1LL << 31, n) || n < INT_MIN || n > INT_MAX)
        return false;
    v = static_cast<int>(n);
    return true;
}

// The first two numbers must each end at a comma and the third takes all that is left, so "1,2"
// fails for want of a comma and "1,2,3,4" fails because real is handed "3,4". The results wait in
// v until all three are good, which leaves a untouched by a bad value.
bool angles(std::string_view s, double a[3]) {
    double v[3];
    for (int k = 0; k < 3; ++k) {
        const std::size_t comma = k < 2 ? s.find(',') : std::string_view::npos;
        if (k < 2 && comma == std::string_view::npos)
            return false;
        if (!real(s.substr(0, comma), v[k]))
            return false;
        s = k < 2 ? s.substr(comma + 1) : std::string_view{};
    }
    for (int k = 0; k < 3; ++k)
        a[k] = v[k];
    return true;
}

// Splits at the first x, so "640x480" gives 640 and 480. w and h are written as soon as each
// number is read, before the range test: after a refusal they may hold the refused sizes.
bool size(std::string_view s, int& w, int& h) {
    const std::size_t x = s.find('x');
    return x != std::string_view::npos && whole(s.substr(0, x), w) && whole(s.substr(x + 1), h) &&
           w >= minsize && w <= maxsize && h >= minsize && h <= maxsize;
}

// "a, b or c" (or "a, b and c").
std::string phrase(const std::vector<std::string>& items, const char* last = " or ") {
    std::string text;
    // The test for the first item comes before the one for the last, so a lone item, which is
    // both, gets no joiner. An empty list gives an empty text.
    for (std::size_t k = 0; k < items.size(); ++k)
        text += (k == 0 ? "" : k + 1 == items.size() ? last : ", ") + items[k];
    return text;
}

// A row's words, separated by blanks, as a phrase: "all, front or visible".
std::string phrase(std::string_view words, const char* last = " or ") {
    std::vector<std::string> items;
    for (std::string_view w : console::words(words))
        items.emplace_back(w);
    return phrase(items, last);
}

// The options whose value is one of a few words: each list is all the parser, --help
// and a shell's completion know of them.
using console::choice;
constexpr choice<linemode> linemodes[] = {
    {"all", linemode::all}, {"front", linemode::front}, {"visible", linemode::visible}};
// The number is the axis and its sign the direction. None is 0, because framerefusal reads an up
// of 0 as --up not given.
constexpr choice<int> upaxes[] = {{"x", 1}, {"y", 2}, {"z", 3}, {"-x", -1}, {"-y", -2}, {"-z", -3}};
// Objects at this level are built from top to bottom, so the word lists have to stay above the
// help texts and the table that use them.
const std::string linewords = console::choicewords<linemode>(linemodes);
const std::string upwords = console::choicewords<int>(upaxes);

// Shared by setnet and setpolygon: whichever option comes second finds the other's join in place
// and returns this.
const char* const bothjoins = "--polygon and --net join points in two ways: give one";

// A flag's row sets one bool of the settings.
template <bool settings::*field> std::string flag(settings& s, std::string_view) {
    s.*field = true;
    return "";
}
template <bool viewstate::*field> std::string viewflag(settings& s, std::string_view) {
    s.view.*field = true;
    return "";
}

// An output that is not empty marks the option as already given. For "-" there is no file ending
// to tell the format, so outputas stays null until standardstreams fills it from --format.
std::string setoutput(settings& s, std::string_view v) {
    if (!s.output.empty())
        return "--output given twice: one file at a time";
    s.outputas = v == "-" ? nullptr : formatforname(v, false);
    if (v != "-" && !s.outputas)
        return "--output takes a " + formatlist(false, true) + " file: " + std::string(v);
    s.output = v;
    return "";
}

// Works as setoutput does, on fields of its own, so one run can write both a picture and an
// export.
std::string setexport(settings& s, std::string_view v) {
    if (!s.exportfile.empty())
        return "--export given twice: one file at a time";
    s.exportas = v == "-" ? nullptr : formatforname(v, true);
    if (v != "-" && !s.exportas)
        return "--export takes a " + formatlist(true, true) + " file: " + std::string(v);
    s.exportfile = v;
    return "";
}

std::string setlines(settings& s, std::string_view v) {
    const linemode* mode = console::pick<linemode>(linemodes, v);
    if (!mode)
        return "--lines takes " + phrase(linewords) + ": " + std::string(v);
    s.view.mode = *mode;
    return "";
}

// Both counts are checked before anything is stored. A repeated --net replaces the earlier one,
// whereas one that follows --polygon is refused.
std::string setnet(settings& s, std::string_view value) {
    int m = 0, n = 0;
    const std::size_t x = value.find('x');
    // The product is taken as a long long because 100000x100000 is 10000000000, more than an int
    // holds. The lower limits are tested on each side, since -3x-3 has a positive product. With at
    // most 32767 points, 181x181 (32761) passes and 182x181 (32942) does not.
    if (x == std::string::npos || !whole(value.substr(0, x), m) || !whole(value.substr(x + 1), n) ||
        m < 2 || n < 2 || static_cast<long long>(m) * n > maxpoints)
        return "--net takes MxN, m points in each of n rows, each at least 2 and m*n at "
               "most 32767: " +
               std::string(value);
    if (s.view.join == joining::polygon)
        return bothjoins;
    s.view.join = joining::net;
    s.view.netm = m;
    s.view.netn = n;
    return "";
}

std::string setpolygon(settings& s, std::string_view) {
    if (s.view.join == joining::net)
        return bothjoins;
    s.view.join = joining::polygon;
    return "";
}

// One body serves --color and --background. Only the lines' colour needs the colored mark, which
// tells a chosen colour from none given, when each file takes its own.
template <bool background> std::string setcolor(settings& s, std::string_view value) {
    rgb c;
    if (!parsecolor(value, c))
        return std::string(background ? "--background" : "--color") +
               " takes a colour name or #rrggbb: " + std::string(value);
    if (background) {
        s.view.colors.background = c;
    } else {
        s.view.colors.colored = true;
        s.view.colors.color = c;
    }
    return "";
}

// Fractions count, so 0.5 is accepted, while 0 itself is refused.
std::string setlinewidth(settings& s, std::string_view value) {
    double w = 0;
    if (!real(value, w) || !(w > 0) || w > maxlinewidth)
        return "--line-width takes a number of pixels above 0 and at most 100: " +
               std::string(value);
    s.view.colors.linewidth = w;
    return "";
}

// Giving an angle also turns the perspective on, so --fov works without --perspective. A later
// --perspective sets only its own flag and keeps the angle.
std::string setfov(settings& s, std::string_view value) {
    double f = 0;
    if (!real(value, f) || !(f >= 1) || !(f <= 170))
        return "--fov takes degrees from 1 to 170: " + std::string(value);
    s.view.fov = f;
    s.view.perspective = true;
    return "";
}

std::string setup(settings& s, std::string_view value) {
    const int* up = console::pick<int>(upaxes, value);
    if (!up)
        return "--up takes " + phrase(upwords) + ": " + std::string(value);
    s.frame.up = *up;
    return "";
}

// Must stay above 0, because framerefusal takes a scale of 0 or less to mean that --scale was not
// given.
std::string setscale(settings& s, std::string_view value) {
    double f = 0;
    if (!real(value, f) || !(f > 0))
        return "--scale takes a number above 0: " + std::string(value);
    s.frame.scale = f;
    return "";
}

// The editor's options with a value, read by its own rules.
template <int which> std::string editvalue(settings& s, std::string_view value) {
    // The template argument in a table row is an index into this list: editvalue<2> passes on
    // "--curve". A change of order here has to be matched in the table, or a value is read as
    // another option's.
    static constexpr const char* names[] = {"--steps", "--surface", "--curve", "--through",
                                            "--cad"};
    return seteditvalue(names[which], value, s.edit);
}

// Only the word is kept here. Whether it has to name a picture or an export depends on options
// that may still follow, so standardstreams looks it up after the last one.
std::string setformat(settings& s, std::string_view value) {
    if (!s.format.empty())
        return "--format given twice: one format at a time";
    s.format = value;
    return "";
}

// The export formats a style option means something for: their names in capitals, and
// as files ("FILE.ply").
struct styled {
    // Filled together by exportswith, so the same position in both lists is the same format.
    std::vector<std::string> names, files;
};
// The style comes as a pointer to a member, so the same loop answers for binary and for quads. A
// row named ply with the style set adds "PLY" to the names and "FILE.ply" to the files.
styled exportswith(bool outputformat::*style) {
    styled found;
    for (const outputformat& f : outputformats())
        if (f.isexport && f.*style) {
            std::string upper(f.name);
            // toupper is undefined for negative values other than EOF, and a plain char can be
            // negative, hence the cast to unsigned char.
            for (char& c : upper)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            found.names.push_back(upper);
            found.files.push_back("FILE." + std::string(f.name));
        }
    return found;
}

// "--binary needs a PLY or STL export (--export FILE.ply or FILE.stl)".
std::string needsexport(const char* option, bool outputformat::*style) {
    // When no export has the style the names are empty, and the test below then keeps the first
    // letter from being read.
    const styled s = exportswith(style);
    // "an" before a letter whose name begins with a vowel: an OBJ, a PLY.
    const bool an = !s.names.empty() &&
                    std::string_view("AEFHILMNORSX").find(s.names[0][0]) != std::string_view::npos;
    return std::string(option) + " needs " + (an ? "an " : "a ") + phrase(s.names) +
           " export (--export " + phrase(s.files) + ")";
}

// Texts the rows take from the format table and the colours.
const std::string outputhelp = [] {
    std::vector<std::string> pictures;
    std::string pages;
    // Sorts the formats three ways: pictures join the list of endings, other formats that are not
    // exports each add a clause with their note, and exports are left to exporthelp.
    for (const outputformat& f : outputformats())
        if (!f.isexport && f.picture)
            pictures.push_back("." + std::string(f.name));
        else if (!f.isexport)
            pages += ", or write " + std::string(f.note) + " (." + std::string(f.name) + ")";
    return "draw without a window into PICTURE (" + phrase(pictures) + ")" + pages;
}();
const std::string exporthelp = [] {
    std::vector<std::string> models;
    for (const outputformat& f : outputformats())
        if (f.isexport)
            models.push_back("." + std::string(f.name) +
                             (f.note.empty() ? "" : " for " + std::string(f.note)));
    return "write the models as FILE (" + phrase(models) +
           "); several files go out as one model, numbered in the order given";
}();
// Takes the rows without a filter, because --format serves both --output and --export.
const std::string formathelp = [] {
    std::vector<std::string> names;
    for (const outputformat& f : outputformats())
        names.emplace_back(f.name);
    return "what --output - or --export - writes to standard output: " + phrase(names);
}();
const std::string binaryhelp = "write " +
                               phrase(exportswith(&outputformat::binary).names, " and ") +
                               " in binary rather than text";
const std::string triangleshelp = "write " +
                                  phrase(exportswith(&outputformat::quads).names, " and ") +
                                  " grid cells as two triangles, not quads";
// Asks for the same quads member as --triangles does, so the two options always name the same
// formats, here and in the checks of parseoptions.
const std::string normalshelp = "write " +
                                phrase(exportswith(&outputformat::quads).names, " and ") +
                                " with a normal at each vertex, for smooth shading";
const std::string outputfiles = formatwords(false, true);
const std::string exportfiles = formatwords(true, true);
const std::string allformats = formatwords(false, false, true);
const std::string colours = colornames();
// The default is read from a freshly made viewstate and looked up among the words, so the help
// follows when the default mode changes.
const std::string lineshelp = [] {
    std::string_view fallback;
    for (const choice<linemode>& c : linemodes)
        if (c.value == viewstate{}.mode)
            fallback = c.word;
    return phrase(linewords) + " (default " + std::string(fallback) + ")";
}();
const std::string uphelp =
    "the up axis of another tool's file, in place of what it declares: " + phrase(upwords);
const std::string colorhelp = "the lines' colour: a name (" + phrase(colours, ", ") +
                              ") or #rrggbb; without it each file takes a colour of its own";

using row = console::option<settings>;

// In each row the texts are the name, a short name, the value's name (empty for a flag), the help,
// the words a value can be picked from and the file endings that suit it; the setter comes after
// them. A new row needs the count raised as well: with more rows than the count the table does not
// compile.
const std::array<row, 30> table{{
    {{"--output", "", "PICTURE", outputhelp, "", outputfiles}, setoutput},
    {{"--export", "", "FILE", exporthelp, "", exportfiles}, setexport},
    {{"--binary", "", "", binaryhelp, "", ""}, flag<&settings::binary>},
    {{"--triangles", "", "", triangleshelp, "", ""}, flag<&settings::triangles>},
    {{"--normals", "", "", normalshelp, "", ""}, flag<&settings::normals>},
    {{"--up", "", "AXIS", uphelp, upwords, ""}, setup},
    {{"--scale", "", "S",
      "multiply another tool's file's coordinates by S, in place of its declared unit", "", ""},
     setscale},
    {{"--info", "", "", "print counts, bounds and checks of each file", "", ""},
     flag<&settings::info>},
    {{"--angles", "", "X,Y,Z", "viewing angles in degrees (default 10,70,60)", "", ""},
     [](settings& s, std::string_view v) {
         return angles(v, s.view.angles) ? std::string()
                                         : "--angles takes three numbers X,Y,Z: " + std::string(v);
     }},
    {{"--lines", "", "MODE", lineshelp, linewords, ""}, setlines},
    {{"--diagonals", "", "", "draw the face edges that carry the diagonal mark", "", ""},
     viewflag<&viewstate::diagonals>},
    {{"--axes", "", "", "draw the coordinate axes", "", ""}, viewflag<&viewstate::axes>},
    {{"--size", "", "WxH", "picture size (default 640x480, each side 16 to 8192)", "", ""},
     [](settings& s, std::string_view v) {
         return size(v, s.width, s.height)
                    ? std::string()
                    : "--size takes WxH, each from 16 to 8192: " + std::string(v);
     }},
    {{"--polygon", "", "", "join each file of points in file order", "", ""}, setpolygon},
    {{"--net", "", "MxN", "join each file of points as a net of n rows of m points", "", ""},
     setnet},
    {{"--color", "", "C", colorhelp, colours, ""}, setcolor<false>},
    {{"--background", "", "C", "the background's colour (default black)", colours, ""},
     setcolor<true>},
    {{"--line-width", "", "W", "the lines' width in pixels, fractions allowed (default 1)", "", ""},
     setlinewidth},
    {{"--perspective", "", "", "a perspective view with a field of view of 30 degrees", "", ""},
     viewflag<&viewstate::perspective>},
    {{"--fov", "", "DEGREES", "the field of view of the perspective, 1 to 170", "", ""}, setfov},
    {{"--watch", "", "", "in the window, reload a file when it changes", "", ""},
     flag<&settings::watch>},
    {{"--edit", "", "",
      "in the window, drag the points of a --net or --polygon file and save it, with what "
      "merisk or kavlen makes of it",
      "", ""},
     [](settings& s, std::string_view) {
         // Only notes the wish. checkedit judges it against the other options, and edit::start
         // judges it against the loaded model.
         s.edit.on = true;
         return std::string();
     }},
    {{"--steps", "", "MxN|N", "--edit: steps per patch (default 4x4) or per segment (8)", "", ""},
     editvalue<0>},
    {{"--surface", "", "FILE", "--edit --net: s also writes merisk's surface to FILE", "", ".dat"},
     editvalue<1>},
    {{"--curve", "", "FILE", "--edit --polygon: s also writes kavlen's curve to FILE", "", ".dat"},
     editvalue<2>},
    {{"--through", "", "POINTS",
      "--edit --polygon: start on the polygon whose curve passes through the points of POINTS "
      "at its segments' joins (natural ends); FILE is where s saves it",
      "", ".dat"},
     editvalue<3>},
    {{"--cad", "", "FILE",
      "--edit: s also writes the exact spline to FILE, as STEP (.step, .stp) or IGES (.igs, "
      ".iges), for CAD programs",
      "", ".step .stp .igs .iges"},
     editvalue<4>},
    {{"--format", "", "FORMAT", formathelp, allformats, ""}, setformat},
    {{"--help", "-h", "", "print this help", "", ""}, flag<&settings::help>},
    {{"--version", "", "", "print the version", "", ""}, flag<&settings::version>},
}};

// Standard input and output: what "-" as a file or an output asks, checked once
// every option is known. Sets the output's or the export's format from --format.
std::string standardstreams(settings& s) {
    const bool picture = s.output == "-", model = s.exportfile == "-";
    const auto inputs = std::count(s.files.begin(), s.files.end(), "-");
    // Counted over all files, since the names may stand anywhere among the options.
    if (inputs > 1)
        return "- given twice: standard input can be read only once";
    if (inputs > 0 && s.watch)
        return "--watch cannot watch standard input";
    // No format is the usual case and right unless something goes to standard output. When both
    // outputs are "-" the message names --output, and the clash itself is not reached.
    if (s.format.empty())
        return picture || model ? std::string(picture ? "--output" : "--export") +
                                      " - needs --format to name what to write"
                                : "";
    // A named file already gives its format by its ending, so --format beside --output a.png alone
    // would change nothing and is refused.
    if (!picture && !model)
        return "--format is for an output to standard output (--output - or --export -)";
    // Both formats stay null on this way out. outputclash has to refuse the pair before anything
    // reads them, and run calls it before it loads the files.
    if (picture && model)
        return ""; // refused as a clash of outputs, before anything is read
    // Exactly one of picture and model is true from here on, so model alone says which kind of
    // format the word must name, and the result goes to that output's field.
    const outputformat* as = formatforword(s.format, model);
    if (!as)
        return std::string(picture ? "--output" : "--export") + " - takes --format " +
               formatlist(model, false) + ": " + s.format;
    (picture ? s.outputas : s.exportas) = as;
    return "";
}

} // namespace

// The span looks into the table above and stays valid for the whole run. The table is filled at
// program start, so a static object in another source must not read it while being built.
std::span<const console::option<settings>> options() {
    return table;
}

// The list of options comes from the rows the parser uses, so a new row appears here without a
// change. Only the text around the list is kept by hand.
std::string usage() {
    return "usage: vestil [options] FILE...\n"
           "Shows object files together: lines on a background, in a parallel or perspective\n"
           "view. A file of vertex lines alone is a set of points, drawn as small marks.\n"
           "Models of other tools (OBJ, PLY, STL and more) are read too.\n"
           "\n" +
           console::optionlist(console::texts(options()), 19) +
           "\n"
           "A FILE of - is standard input. Without --output, --export or --info the models\n"
           "are shown in a window.\n"
           "Status: 0 done, 1 a file could not be read or written, 2 a usage error.\n";
}

// On an error s is left partly filled and is not to be used. The checks run in a fixed order and
// the first message wins, so a line with several mistakes reports one of them.
std::string parseoptions(int argc, const char* const* argv, settings& s) {
    // Kept whole, the program's name included, because execfull hands it to vestil-window as that
    // program's own arguments.
    s.commandline.assign(argv, argv + argc);
    if (std::string bad = console::parseoptions(options(), argc, argv, s, s.files); !bad.empty())
        return bad;
    // Has to run before the style checks below: for --export - the format is null until this sets
    // it, and --binary would be refused even with --format ply.
    if (std::string bad = standardstreams(s); !bad.empty())
        return bad;
    // An option that would change nothing is an error, not silently passed over.
    if (s.watch && (s.info || !s.output.empty() || !s.exportfile.empty()))
        return "--watch is for the window, which --output, --export and --info do not open";
    // exportas is null without an export, so it is tested before its member is read. A picture
    // does not help: --binary with --output alone is refused too.
    if (s.binary && (!s.exportas || !s.exportas->binary))
        return needsexport("--binary", &outputformat::binary);
    if (s.triangles && (!s.exportas || !s.exportas->quads))
        return needsexport("--triangles", &outputformat::quads);
    if (s.normals && (!s.exportas || !s.exportas->quads))
        return needsexport("--normals", &outputformat::quads);
    // --help and --version need no file, but the checks above still apply to them: --help --binary
    // ends in the message about --binary, not in the help.
    if (s.files.empty() && !s.help && !s.version)
        return "no object file given";
    // Comes last, when the files, the join and the outputs are all settled; its answer is the
    // result of the whole parse.
    return checkedit(s);
}

} // namespace kit::vestil

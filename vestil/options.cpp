/*
 * Turns the command line into one settings object, or into a message about the first thing found
 * wrong; an empty string means success. parseoptions walks argv once, left to right, storing each
 * option as it is met and handing the look, projection and joining options to setflag and
 * setvalue, the editing values to seteditvalue. Checks that need several options together mostly
 * wait until the walk is over, so that the order of the options does not matter. Among them
 * standardstreams goes first, as it settles the export format that later checks read. A refusal
 * leaves the settings half filled.
 */
#include "options.h"

#include "colors.h"
#include "names.h"
#include "wholenumber.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <string_view>

namespace kit::vestil {

namespace {

// The whole of s must be one finite number. from_chars takes no leading plus, so one is stripped
// first; it stops without an error at the first character it cannot use, so the end is compared
// and 1.5px is refused. It also reads inf and nan, which isfinite turns away.
bool real(std::string_view s, double& v) {
    if (!s.empty() && s[0] == '+')
        s.remove_prefix(1);
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return !s.empty() && ec == std::errc() && end == s.data() + s.size() && std::isfinite(v);
}

// Unlike real, this refuses a leading plus. The number is held as long long until it has passed
// the int limits, so the cast cannot change it: 2147483648 is refused, not wrapped.
bool whole(std::string_view s, int& v) {
    long long n = 0;
    if (s.starts_with('+') || !numbers::wholenumber(s, 1LL << 31, n) || n < INT_MIN || n > INT_MAX)
        return false;
    v = static_cast<int>(n);
    return true;
}

bool angles(std::string_view s, double a[3]) {
    double v[3];
    for (int k = 0; k < 3; ++k) {
        // The third round looks for no comma and takes all that is left, so in 1,2,3,4 the last
        // part is 3,4, which real refuses.
        const std::size_t comma = k < 2 ? s.find(',') : std::string_view::npos;
        if (k < 2 && comma == std::string_view::npos)
            return false;
        if (!real(s.substr(0, comma), v[k]))
            return false;
        s = k < 2 ? s.substr(comma + 1) : std::string_view{};
    }
    // Copied only once all three have parsed: a bad third angle leaves the caller's angles as they
    // were.
    for (int k = 0; k < 3; ++k)
        a[k] = v[k];
    return true;
}

bool size(std::string_view s, int& w, int& h) {
    const std::size_t x = s.find('x');
    // The npos test must come first: x + 1 would wrap to 0 and the whole text be read as the
    // height. w and h may already be overwritten when a later test fails, as in 640x8, so they
    // count only when the answer is true.
    return x != std::string_view::npos && whole(s.substr(0, x), w) && whole(s.substr(x + 1), h) &&
           w >= minsize && w <= maxsize && h >= minsize && h <= maxsize;
}

// The options of the pictures' look, the projection and the joining of points.

bool isflag(std::string_view name) {
    return name == "--polygon" || name == "--perspective";
}

// Each name here needs its own branch in setvalue, whose last branch takes whatever is left as
// --fov. The same holds for isflag and setflag, where a name other than --perspective means
// --polygon.
bool takesvalue(std::string_view name) {
    return name == "--net" || name == "--color" || name == "--background" ||
           name == "--line-width" || name == "--fov";
}

const char* const bothjoins = "--polygon and --net join points in two ways: give one";

// "" or what is wrong.
std::string setflag(std::string_view name, viewstate& v) {
    if (name == "--perspective") {
        v.perspective = true;
        return "";
    }
    // setvalue makes the mirror test for --net, so the clash is found whichever of the two comes
    // first. Giving --polygon twice is harmless.
    if (v.join == joining::net)
        return bothjoins;
    v.join = joining::polygon;
    return "";
}

// "" or what is wrong with the value.
std::string setvalue(std::string_view name, const std::string& value, viewstate& v) {
    if (name == "--net") {
        int m = 0, n = 0;
        // For 4x3 m is 4, the points in a row, and n is 3, the rows. The product is taken in long
        // long, since two valid ints such as 65536 and 65536 overflow an int. The limit also keeps
        // the point numbers of a net within the int16_t that edges are made of, and lets later
        // code multiply netm and netn as int.
        const std::size_t x = value.find('x');
        if (x == std::string::npos || !whole(std::string_view(value).substr(0, x), m) ||
            !whole(std::string_view(value).substr(x + 1), n) || m < 2 || n < 2 ||
            static_cast<long long>(m) * n > maxpoints)
            return "--net takes MxN, m points in each of n rows, each at least 2 and m*n at "
                   "most 32767: " +
                   value;
        if (v.join == joining::polygon)
            return bothjoins;
        v.join = joining::net;
        v.netm = m;
        v.netn = n;
    } else if (name == "--color" || name == "--background") {
        rgb c;
        if (!parsecolor(value, c))
            return std::string(name) + " takes a colour name or #rrggbb: " + value;
        if (name == "--color") {
            // Records that a colour was asked for, as the colour's own value cannot tell that;
            // without it each file takes its own colour.
            v.colors.colored = true;
            v.colors.color = c;
        } else {
            v.colors.background = c;
        }
    } else if (name == "--line-width") {
        double w = 0;
        if (!real(value, w) || !(w > 0) || w > maxlinewidth)
            return "--line-width takes a number of pixels above 0 and at most 100: " + value;
        v.colors.linewidth = w;
    } else {
        double f = 0;
        // Both ends are allowed, 1 and 170 themselves included.
        if (!real(value, f) || !(f >= 1) || !(f <= 170))
            return "--fov takes degrees from 1 to 170: " + value;
        v.fov = f;
        // A field of view alone is enough to ask for perspective. --perspective does not touch
        // fov, so the two may come in either order.
        v.perspective = true;
    }
    return "";
}

// Standard input and output: what "-" as a file or an output asks, checked once
// every option is known. Sets the export's format from --format.
std::string standardstreams(settings& s) {
    const bool picture = s.output == "-", model = s.exportfile == "-";
    // Counts files named exactly "-", also those given after "--", which ends the options but does
    // not change what "-" means.
    const auto inputs = std::count(s.files.begin(), s.files.end(), "-");
    if (inputs > 1)
        return "- given twice: standard input can be read only once";
    if (inputs > 0 && s.watch)
        return "--watch cannot watch standard input";
    if (s.format.empty())
        return picture || model ? std::string(picture ? "--output" : "--export") +
                                      " - needs --format to name what to write"
                                : "";
    // From here a format was given, so at least one output must be "-" to use it.
    if (!picture && !model)
        return "--format is for an output to standard output (--output - or --export -)";
    if (picture && model)
        return ""; // refused as a clash of outputs, before anything is read
    // The format is dressed as a file name so that the extension tests serve for it too: png
    // becomes -.png, where the dash is the one character hasextension wants before the dot. PNG
    // passes as well.
    const std::string as = "-." + s.format;
    if (picture)
        return hasextension(as, ".png") || hasextension(as, ".svg") || hasextension(as, ".pdf") ||
                       hasextension(as, ".html")
                   ? ""
                   : "--output - takes --format png, svg, pdf or html: " + s.format;
    // For "-" parseoptions could not tell the format from the name, so both exportkit and exportas
    // are settled here. A kit file skips exportformatfor.
    s.exportkit = hasextension(as, ".dat");
    if (!s.exportkit && !exportformatfor(as, s.exportas))
        return "--export - takes --format obj, ply, stl or dat: " + s.format;
    return "";
}

} // namespace

// With output to "-" the format stands in for the extension: --format svg is tested as -.svg.
// Without an output the name is empty and the answer is false. The joined string lives until
// hasextension returns, so the view of it stays valid.
bool outputis(const settings& s, std::string_view ext) {
    return hasextension(s.output == "-" ? "-." + s.format : s.output, ext);
}

// The limits and defaults in this text are typed out, not taken from constants such as minsize and
// maxsize. A limit that changes must be changed here and in the refusal messages too.
const char* usage() {
    return "usage: vestil [options] FILE...\n"
           "Shows object files together: lines on a background, in a parallel or perspective\n"
           "view. A file of vertex lines alone is a set of points, drawn as small marks.\n"
           "Models of other tools (OBJ, PLY, STL and more) are read too.\n"
           "\n"
           "  --output PICTURE   draw without a window into PICTURE (.png, .svg or .pdf), or\n"
           "                     write a page (.html) that turns the models in a browser\n"
           "  --export FILE      write the models as FILE (.obj, .ply, .stl, or .dat for a\n"
           "                     kit object file); several files go out as one model,\n"
           "                     numbered in the order given\n"
           "  --binary           write PLY and STL in binary rather than text\n"
           "  --triangles        write OBJ and PLY grid cells as two triangles, not quads\n"
           "  --info             print counts, bounds and checks of each file\n"
           "  --angles X,Y,Z     viewing angles in degrees (default 10,70,60)\n"
           "  --lines MODE       all, front or visible (default visible)\n"
           "  --diagonals        draw the face edges that carry the diagonal mark\n"
           "  --axes             draw the coordinate axes\n"
           "  --size WxH         picture size (default 640x480, each side 16 to 8192)\n"
           "  --polygon          join each file of points in file order\n"
           "  --net MxN          join each file of points as a net of n rows of m points\n"
           "  --color C          the lines' colour: a name (white, black, red, green, blue,\n"
           "                     yellow, cyan, magenta, grey, orange) or #rrggbb; without it\n"
           "                     each file takes a colour of its own\n"
           "  --background C     the background's colour (default black)\n"
           "  --line-width W     the lines' width in pixels, fractions allowed (default 1)\n"
           "  --perspective      a perspective view with a field of view of 30 degrees\n"
           "  --fov DEGREES      the field of view of the perspective, 1 to 170\n"
           "  --watch            in the window, reload a file when it changes\n"
           "  --edit             in the window, drag the points of a --net or --polygon file\n"
           "                     and save it, with what merisk or kavlen makes of it\n"
           "  --steps MxN|N      --edit: steps per patch (default 4x4) or per segment (8)\n"
           "  --surface FILE     --edit --net: s also writes merisk's surface to FILE\n"
           "  --curve FILE       --edit --polygon: s also writes kavlen's curve to FILE\n"
           "  --format FORMAT    what --output - or --export - writes to standard output:\n"
           "                     png, svg, pdf, html, obj, ply, stl or dat\n"
           "  -h, --help         print this help\n"
           "  --version          print the version\n"
           "\n"
           "A FILE of - is standard input. Without --output, --export or --info the models\n"
           "are shown in a window.\n"
           "Status: 0 done, 1 a file could not be read or written, 2 a usage error.\n";
}

std::string parseoptions(int argc, const char* const* argv, settings& s) {
    // Kept whole, with the program's name at index 0, before any option is looked at.
    s.commandline.assign(argv, argv + argc);
    bool optionsdone = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // A lone "-" and an empty argument are files, not options. The size test also guards
        // arg[0].
        if (optionsdone || arg.size() < 2 || arg[0] != '-') {
            s.files.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsdone = true;
            continue;
        }
        std::string_view name = arg, value;
        bool hasvalue = false;
        // Split at the first equals sign, so --output=a=b.png keeps a=b.png as its value. Short
        // options are not split: -h=1 ends as an unknown option. hasvalue is kept apart from value
        // because --output= gives a value that is empty, and must not take the next argument
        // instead.
        if (const std::size_t eq = arg.find('='); arg.starts_with("--") && eq != arg.npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            hasvalue = true;
        }
        // Sets b even when it refuses a value; the message then ends the parse below.
        const auto flag = [&](bool& b) {
            b = true;
            return hasvalue ? "option " + std::string(name) + " takes no value" : std::string();
        };
        std::string bad;
        if (name == "-h" || name == "--help") {
            bad = flag(s.help);
        } else if (name == "--version") {
            bad = flag(s.version);
        } else if (name == "--info") {
            bad = flag(s.info);
        } else if (name == "--diagonals") {
            bad = flag(s.view.diagonals);
        } else if (name == "--axes") {
            bad = flag(s.view.axes);
        } else if (name == "--binary") {
            bad = flag(s.binary);
        } else if (name == "--triangles") {
            bad = flag(s.triangles);
        } else if (name == "--watch") {
            bad = flag(s.watch);
        } else if (name == "--edit") {
            bad = flag(s.edit.on);
        } else if (name == "--output" || name == "--export" || name == "--angles" ||
                   name == "--lines" || name == "--size") {
            if (!hasvalue) {
                if (i + 1 >= argc)
                    return "option " + std::string(name) + " needs a value";
                // The next argument is taken whatever it starts with, so that --angles -10,70,60
                // and --output - work. Advancing i keeps the loop from reading it again.
                value = argv[++i];
            }
            const std::string v(value);
            // An empty string stands for not given yet. This holds for --output because the
            // extension test below refuses an empty name.
            if ((name == "--output" && !s.output.empty()) ||
                (name == "--export" && !s.exportfile.empty()))
                return std::string(name) + " given twice: one file at a time";
            if (name == "--output") {
                if (v != "-" && !hasextension(v, ".png") && !hasextension(v, ".svg") &&
                    !hasextension(v, ".pdf") && !hasextension(v, ".html"))
                    return "--output takes a .png, .svg, .pdf or .html file: " + v;
                s.output = v;
            } else if (name == "--export") {
                // False for "-", whose format may not have been read yet; standardstreams sets it
                // after the loop.
                s.exportkit = hasextension(v, ".dat");
                if (v != "-" && !s.exportkit && !exportformatfor(v, s.exportas))
                    return "--export takes a .obj, .ply, .stl or .dat file: " + v;
                s.exportfile = v;
            } else if (name == "--angles") {
                if (!angles(value, s.view.angles))
                    return "--angles takes three numbers X,Y,Z: " + v;
            } else if (name == "--lines") {
                if (v == "all")
                    s.view.mode = linemode::all;
                else if (v == "front")
                    s.view.mode = linemode::front;
                else if (v == "visible")
                    s.view.mode = linemode::visible;
                else
                    return "--lines takes all, front or visible: " + v;
            } else if (!size(value, s.width, s.height)) {
                return "--size takes WxH, each from 16 to 8192: " + v;
            }
        } else if (isflag(name)) {
            // on is thrown away: flag is called only for its refusal of a value, and setflag does
            // the storing.
            bool on = false;
            bad = flag(on);
            if (bad.empty())
                bad = setflag(name, s.view);
        } else if (takesvalue(name)) {
            if (!hasvalue) {
                if (i + 1 >= argc)
                    return "option " + std::string(name) + " needs a value";
                value = argv[++i];
            }
            bad = setvalue(name, std::string(value), s.view);
        } else if (iseditvalue(name)) {
            if (!hasvalue) {
                if (i + 1 >= argc)
                    return "option " + std::string(name) + " needs a value";
                value = argv[++i];
            }
            bad = seteditvalue(name, value, s.edit);
        } else if (name == "--format") {
            if (!hasvalue) {
                if (i + 1 >= argc)
                    return "option --format needs a value";
                value = argv[++i];
            }
            if (!s.format.empty())
                return "--format given twice: one format at a time";
            s.format = value;
        } else {
            return "unknown option " + std::string(name);
        }
        if (!bad.empty())
            return bad;
    }
    // Must follow the loop, as --format may stand before or after the output it describes.
    if (std::string bad = standardstreams(s); !bad.empty())
        return bad;
    // An option that would change nothing is an error, not silently passed over.
    if (s.watch && (s.info || !s.output.empty() || !s.exportfile.empty()))
        return "--watch is for the window, which --output, --export and --info do not open";
    // Reads exportas, which for --export - is known only after standardstreams has run.
    if (s.binary && (s.exportfile.empty() || !hasbinary(s.exportas)))
        return "--binary needs a PLY or STL export (--export FILE.ply or FILE.stl)";
    if (s.triangles && (s.exportfile.empty() || !holdsquads(s.exportas)))
        return "--triangles needs an OBJ or PLY export (--export FILE.obj or FILE.ply)";
    // Help and version need no file, but an error met earlier is still reported before them.
    if (s.files.empty() && !s.help && !s.version)
        return "no object file given";
    return checkedit(s);
}

} // namespace kit::vestil

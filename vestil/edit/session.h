// What vestil --edit reads, shows and writes, apart from the window: the edit set up
// from the model of points, the models drawn for it, and the files s writes. Everything
// here but start(), numberingof() of a file and save() touches no file, so the page's
// module is built from it too.
#pragma once

#include "editor.h"
#include "options.h"
#include "scene.h"
#include "shapes.h"

#include <string>
#include <vector>

namespace kit::vestil::edit {

// The edit of the one model of points that s names, as the options ask. "" or the
// refusal, with the exit status in status: 2 when the steps make a surface or curve
// beyond 32767 vertices (merisk's or kavlen's message), 1 when its coordinates would
// overflow (theirs too) or --surface or --curve names the file of points itself.
std::string start(const settings& s, const loaded& points, editstate& state, int& status);

// The same edit from its parts, the file aside: a net of netm x netn points (a polygon
// ignores both) and the steps M x N (a polygon's are N). start() checks the file first;
// the page, which has no file, starts here.
std::string begin(shape kind, int netm, int netn, int M, int N, const loaded& points,
                  editstate& state, int& status);

// The file numbers of the points, which saving keeps: a net's points by number, a
// polygon's in the order of its file.
struct numbering {
    std::vector<int16_t> numbers; // the number of point i
    bool separator = false;       // the file ends with the separator line
};
numbering numberingof(const loaded& points, shape kind);
// The same, told whether the file ends with the separator line rather than reading it.
numbering numberingof(const loaded& points, shape kind, bool separator);

// The text of the file of points: a record for each point in the order of the file,
// its number kept, its coordinates as putvertex writes them, and the separator line
// when the file had one.
std::string pointstext(const editstate& state, const numbering& n);

// The net merisk reads from that text, or the points kavlen reads: each coordinate
// rounded as the text holds it.
bspline::net netof(const std::string& text, int m, int n);
std::vector<bspline::point> polygonof(const std::string& text);

// The surface or curve the state shows: the model drawn beside the points. A net's
// faces depend on the steps alone, so a model whose steps are unchanged keeps them and
// only its vertices are made again (same tells).
void shapemodel(const editstate& state, objectfile::model& out, bool same);

// What s writes: the file of points, then with --surface or --curve the surface or
// curve made from the points as the new file holds them, byte for byte what merisk or
// kavlen would write from it with the same steps. Each file takes its place whole or
// not at all. ok when both were written; told says which, or why not.
struct saveresult {
    bool ok = false;
    std::string told;
};
saveresult save(const editstate& state, const numbering& n, const std::string& pointsfile,
                const std::string& output);

// The text of the surface or curve file for the state's steps from the text of its
// points, as merisk or kavlen would write it.
std::string shapetext(const editstate& state, const std::string& points);

} // namespace kit::vestil::edit

// What vestil --edit reads, shows and writes, apart from the window: the edit set up
// from the model of points, the models drawn for it, and the files s writes. Everything
// here but start(), numberingof() of a file and save() touches no file, so the page's
// module is built from it too.
#pragma once

#include "curvefile.h"
#include "editor.h"
#include "scene.h"
#include "settings.h"
#include "surfacefile.h"

#include <string>
#include <vector>

namespace kit::vestil::edit {

// The edit of the one model of points that s names, as the options ask. "" or the
// refusal, with the exit status in status: 2 when the steps make a surface or curve
// beyond 32767 vertices (merisk's or kavlen's message), 1 when its coordinates would
// overflow (theirs too), when --surface or --curve names the file of points itself or
// no regular file (see outputrefusal()), or when the window would save the points to
// a file of the kit's that is no regular file.
std::string start(const settings& s, const loaded& points, editstate& state, int& status);

// "" or why name cannot be an output the editor replaces: a name ending in '/', or
// whose last part is "." or "..", or that stands (links followed) for something other
// than a regular file (a folder, a FIFO, a device), which a save would block on or
// could not replace whole.
std::string outputrefusal(const std::string& name);

// The kit's name for the points of another tool's file: its name with ".dat" for its
// extension ("pts.obj" gives "pts.dat").
std::string kitname(const std::string& original);

// What tells one file from another that took its name: where it is, its size and the
// time it was last written. exists is false when nothing has the name.
struct fileid {
    bool exists = false;
    unsigned long long dev = 0, ino = 0;
    long long size = 0, sec = 0, nsec = 0;
    bool operator==(const fileid&) const = default;
};
fileid identify(const std::string& name);

// Where s saves the points. A file of points read as a kit object file is saved over;
// another tool's file never is: the first save makes a new file beside it (kitname(),
// or with "-2", "-3" ... before ".dat" where that name is taken), and later saves go
// there. id is the file as last read or written, for changed().
struct savingplace {
    std::string original; // the file the points were read from
    std::string points;   // the file s writes, "" until the first save of a foreign file
    std::string avoid;    // a name the new file must not take: the surface or curve's
    fileid id;
};
savingplace placefor(const loaded& points, const std::string& output);

// Whether the file s would write is no longer the one read or last written: replaced,
// rewritten or removed by another program.
bool changed(const savingplace& at);

// The first of name, then name with "-2", "-3" ... before its extension, that nothing
// has and that is not avoid, made as an empty file so no other program takes it
// meanwhile; "" when none could be made (a folder that cannot be written).
std::string claimfresh(const std::string& name, const std::string& avoid);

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
// The same where at says: a foreign file's points go to a new file, which then stays
// the place; at.id follows each write.
saveresult save(const editstate& state, const numbering& n, savingplace& at,
                const std::string& output);

// The points as the state holds them, saved in a new file beside the one s writes
// (kitname() of a foreign file) named NAME.unsaved (or "-2" ... after it when taken),
// through a temporary file. Returns that name, or "" with why in fault.
std::string saveunsaved(const editstate& state, const numbering& n, const savingplace& at,
                        std::string& fault);

// The text of the surface or curve file for the state's steps from the text of its
// points, as merisk or kavlen would write it.
std::string shapetext(const editstate& state, const std::string& points);

} // namespace kit::vestil::edit

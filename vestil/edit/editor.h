// The edit loop of vestil --edit, worked out apart from any window: the control points,
// the selection, the undo history and the steps, and what each key, press and drag does
// to them. The window feeds it events and paints what it holds, as it does with react().
#pragma once

#include "curve.h"
#include "fit.h"
#include "model.h"
#include "surface.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kit::vestil::edit {

// A control net and the surface merisk makes from it, or a control polygon and the
// curve kavlen makes.
enum class shape { surface, curve };

// The most steps allow: no surface or curve beyond 32767 vertices.
inline constexpr int maxvertices = 32767;

// How many moves undo reaches back: the oldest goes as a new one comes, so a long
// session's memory stays bounded (a few hundred KB).
inline constexpr std::size_t maxhistory = 10000;

// A whole net or polygon with its steps, as refining changes them.
struct netshape {
    int m = 0, n = 0, M = 0, N = 0;
    std::vector<objectfile::point> points;
    std::vector<int> order;
};

// One move of one point, or (point -1) a change of the whole net, for undo and redo.
struct step {
    int point = 0;
    objectfile::point from, to;
    std::shared_ptr<const netshape> before, after; // point -1
};

// How far a press reaches for a control point's mark, in pixels.
inline constexpr double pickreach = 6;

struct editstate {
    shape kind = shape::surface;
    int m = 0, n = 0; // the net's size; a polygon has m points and n = 1
    // The control points: a net's by number (point k is points[k - 1]), a polygon's in
    // the order of its file.
    std::vector<objectfile::point> points;
    // The points in the order of the file: what Tab steps through.
    std::vector<int> order;
    int M = 4, N = 4;                // steps per patch (M along the rows, N across); a curve has N
    int selected = -1, hovered = -1; // a point's index, or -1
    // The world axis (0 x, 1 y, 2 z) moves of the point are locked to, or -1.
    int lock = -1;
    bool surfaceaway = false; // n put the surface or curve away: the net alone is drawn
    // The field of typed coordinates, open on the selected point: its text as typed.
    bool typing = false;
    std::string field;
    std::vector<step> done, undone; // undo and redo, the latest last
    // done.size() when last saved, and the steps then; -1 once no undo can return there.
    long savedat = 0;
    int savedM = 4, savedN = 4;
    bool quitasked = false;
    // The file of points changed on disk since it was read or last saved, and s was
    // told so: the next s writes over it.
    bool replaceasked = false;
    std::string note; // a line for the caption: the last thing worth telling
    fitting frame;    // how the window places the points
    // A press under way: on a point, which the drag moves, or elsewhere, which turns
    // the view.
    // A second press while one is held is ignored: the first one's release ends it.
    enum class pressing { none, point, view } press = pressing::none;
    int grab = -1;             // the pressed point, whatever Tab selects meanwhile
    objectfile::point grabbed; // the pressed point where the press found it
    double depth = 0;          // its depth before the view, kept while it is dragged
    double offx = 0, offy = 0; // from the cursor to the point's mark on the page
};

// A key (with Shift or Ctrl), a press, drag, release or hover of the mouse at a point
// of the page, the window's placing of the points, the outcome of a save, or word that
// the file of points is no longer the one read (so a save would replace another's).
struct editevent {
    enum kind {
        pressed,
        press,
        drag,
        release,
        hover,
        frame,
        saved,
        changedondisk,
        typed
    } type = pressed;
    int key = 0; // pressed: a character or a code of keys.h
    bool shift = false, ctrl = false;
    double x = 0, y = 0; // page pixels
    fitting at;          // frame
    bool ok = false;     // saved: both files written
    std::string text;    // saved: what to tell, the fault or the names written; typed:
                         // the field's whole text
};

enum class editeffect {
    none,    // nothing changes
    redraw,  // the picture changes, the surface or curve does not
    reshape, // a point or the steps changed: the surface or curve is made again
    view,    // the event is the view's: the window hands it to react()
    save,    // s: the window writes the files, then tells the outcome as a saved event
    quit     // the window ends
};

struct editreaction {
    editstate after;
    editeffect does = editeffect::none;
};

// Whether the state holds changes the files do not: a move since the last save (a drag
// under way too), or (with an output to write) other steps.
bool unsaved(const editstate& s, bool output);

// Whether the points differ from the file's: unsaved() without the steps.
bool movedsincesave(const editstate& s);

// Whether every coordinate is finite and the surface or curve made from the points at
// the state's steps is too: what merisk and kavlen accept. Every state edit() returns
// holds this when the one it was given did.
bool acceptable(const editstate& s);

// The state's points as the B-spline library takes them: the net in the order of its
// point numbers, as merisk reads it, or the polygon.
bspline::net netfrom(const editstate& s);
std::vector<bspline::point> polygonfrom(const editstate& s);

// The answer to one event:
//  - Tab and Shift+Tab select the next and previous point in file order;
//  - x, y and z, with a point selected or held, lock its moves to that world axis, and
//    the same key again frees them: a locked drag follows the cursor's projection onto
//    the line along the axis through where the press found the point, and Shift+Up and
//    Shift+Down move along the axis by 1% of the net's extent (the widest side of the
//    points' box; Ctrl: 10%), while the other moves are refused with a note;
//  - Shift+arrows move the selected point one pixel in the plane of the screen at its
//    depth, with Ctrl ten; PageUp and PageDown one pixel (Ctrl: ten) nearer the viewer
//    and farther along the line of sight; each move is one step of the history;
//  - n puts the surface or curve away, or brings it back;
//  - k refines: a net of m x n points becomes (2m - 3) x (2n - 3) and a polygon of m
//    points 2m - 3, by uniform subdivision, with the very same surface or curve; steps
//    that are even halve, so the samples stay where they were; the points take their
//    numbers in order; one step of the history, refused with a note past 32767 points
//    or vertices;
//  - [ and ] lower and raise the steps by one each, stopping at 1 and at the largest
//    that keeps the surface or curve within maxvertices, with a note;
//  - u undoes a step and U (or Shift+u) redoes it, back through the last maxhistory;
//  - s asks the window to save; q or Esc quits, but with unsaved changes (output
//    says whether an output file is written) the first only asks;
//  - a press within pickreach of a point's mark picks the nearest, and its drag moves
//    it with the cursor at its depth, one step when released; a press elsewhere, and
//    its drag, are the view's, as are every other key; while a point is held, the
//    keys that move points, undo, redo or save are refused with a note, and a second
//    press is ignored, so the drag stays one step of the pressed point;
//  - a move, drag, undo, redo or change of steps that would leave the state not
//    acceptable() is refused with a note, and the points stay;
//  - Enter on the selected point opens the field of its three coordinates (as few
//    digits as give the very floats back); while it is open every key is the field's:
//    printable characters and Backspace edit it, Esc closes it, and Enter applies it
//    as one step of the history. The text must be three coordinates as a vertex line
//    of an object file holds them, blanks around; a bad text or a move not acceptable()
//    is refused with a note, and the field stays open. A typed event applies its text
//    to the selected point as Enter would, open or not. A press closes the field;
//  - changedondisk asks before s writes over a file that is not the one read: the
//    next s saves, any other key forgets it;
//  - hover marks the point under the cursor; frame takes the window's placing.
editreaction edit(editstate before, const editevent& e, bool output);

// One key of the editor: its code (a character or a code of keys.h), the browser's name
// of it when it types no character, its line in the list h shows (a label and a help on
// the first key of a line, both "" on the keys that share the line before; a row of no
// key, 0, is a line of the mouse's or the view's), the page's help where it differs,
// whether only a window has it (a page never quits), and what it does, as edit() tells
// (none: the key is the view's). A new key is one row and its action.
struct editkeyrow {
    int key;
    std::string_view browser;
    std::string_view label, help, pagehelp;
    bool windowonly;
    editreaction (*act)(editstate s, const editevent& e, bool output);
};

// The editor's keys, in the order of their list.
std::span<const editkeyrow> editkeytable();

// The point of the page at (x, y) at depth `depth` before the view (as place() gives
// it), in the model's coordinates: the inverse of at.place().
objectfile::point unplace(const fitting& at, double x, double y, double depth);

// The depth of a point before the view, in model units.
double depthof(const fitting& at, const objectfile::point& p);

} // namespace kit::vestil::edit

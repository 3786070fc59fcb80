// The workbench as the window and the web page both run it: the edit, the view it is
// seen in, and the two models drawn, the points joined as the options ask and the
// surface or curve made from them. The window and the page only translate their events
// and paint what it holds, so both behave alike.
#pragma once

#include "controls.h"
#include "editor.h"
#include "lines.h"
#include "session.h"

#include <string>
#include <vector>

namespace kit::vestil::edit {

struct workbench {
    editstate state;
    windowview shown;
    viewstate start;            // where r returns, and c steps from
    std::vector<loaded> models; // the points, then the surface or curve
    numbering numbers;
    sphere frame;         // the view stays around the first picture's sphere as points move
    bool output = false;  // saving writes the surface or curve as well
    bool newfaces = true; // the last reshape changed the steps, so the faces too
    // The model of points and its numbering as begun: a refined net numbers its points
    // in order, and undoing the refining brings these back.
    loaded original;
    numbering originalnumbers;

    // From an edit that start() or begin() accepted, the model of points it was begun
    // from, their numbering, the name of the surface or curve, and the view.
    workbench(editstate begun, const loaded& points, numbering n, std::string shapename,
              const viewstate& view, bool output);

    // How a picture of width x height places the models.
    fitting placing(int width, int height) const;

    // One event of a picture width x height. The edit answers first; what it leaves to
    // the view goes to react() as asview, and the wheel goes there directly. A reshape
    // makes the surface or curve again. Returns redraw where only the view or the marks
    // changed, reshape where the models did, save, quit or none.
    editeffect handle(const editevent& e, const control& asview, int width, int height);

    // The outcome of a save: ok when every file was written; told says which or why not.
    void saved(bool ok, const std::string& told);

    // A page saves by downloads, under these names (the file of points, then the surface
    // or curve). downloaded(which) hands one over: once both hold the edit as it stands,
    // that is a save, as s is; until then the note and the caption say which is still to
    // come. revision counts the edit's reshapes, and downloadedat the revision each file
    // was last downloaded at.
    std::string filenames[2];
    long revision = 0;
    long downloadedat[2] = {-1, -1};
    void downloaded(int which);

    // The line under the picture: the file, the point under the cursor or selected (or,
    // with field, the open field of typed coordinates), the steps, and "unsaved" while
    // there is something to save. A page shows the field in a form of its own.
    std::string caption(bool field = true) const;

    // The squares around the selected point (half side 6) and the one under the cursor
    // (4), in picture coordinates, and the colour they take: one the background is not.
    std::vector<segment> rings(const fitting& at) const;
    rgb ringink() const;
};

// The keys the editor's h shows, a line each, from its key table. A page saves by
// downloading and never quits, so its list says so.
std::vector<std::string> editkeyhelp(bool page);

} // namespace kit::vestil::edit

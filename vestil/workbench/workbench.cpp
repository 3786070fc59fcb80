/*
 * Runs an editing session as one object: an event goes to the edit first, and its answer decides
 * whether the view, the two models or neither is brought up to date. The first model mirrors the
 * edit's points and the second is computed from the edit, so both are refreshed after a reshape
 * and left alone otherwise. A revision number links reshapes to downloads, and the caption reads
 * it to tell what is still to be saved. The rest turns the current state into text and marks to
 * draw.
 */
#include "workbench.h"

#include "fit.h"
#include "names.h"

#include <algorithm>
#include <cstdio>

namespace kit::vestil::edit {

namespace {

// Copies the state's points into the model of points, by their file numbers.
void showpoints(const editstate& state, const numbering& n, loaded& points) {
    // File numbers count from 1, so number 5 writes vertex 4. The vertices and the numbering must
    // already have the state's size, hence resized() runs first.
    std::vector<objectfile::point>& v = points.model.vertices;
    for (std::size_t i = 0; i < state.points.size(); ++i)
        v[static_cast<std::size_t>(n.numbers[i] - 1)] = state.points[i];
}

// The numbering and the model of points for a state whose count of points may have
// changed (refined, or the refining undone).
void resized(const editstate& state, const loaded& original, const numbering& originalnumbers,
             numbering& numbers, loaded& points) {
    if (state.points.size() == original.model.vertices.size()) {
        // Back at the original count with a model of another size means a refining was undone.
        // With equal sizes nothing is restored, and the numbering in use stays valid.
        if (points.model.vertices.size() != state.points.size()) {
            numbers = originalnumbers;
            points.order = original.order;
            points.model.vertices = original.model.vertices;
        }
        return;
    }
    numbers.numbers.resize(state.points.size());
    // Numbers run 1, 2, 3 and so on, so showpoints() then overwrites every vertex, including those
    // resize() adds or keeps from before.
    for (std::size_t i = 0; i < numbers.numbers.size(); ++i)
        numbers.numbers[i] = static_cast<int16_t>(i + 1);
    points.order.clear();
    points.model.vertices.resize(state.points.size());
}

} // namespace

workbench::workbench(editstate begun, const loaded& points, numbering n, std::string shapename,
                     const viewstate& view, bool writes)
    : state(std::move(begun)), shown{view},
      start(view), models{points, loaded(std::move(shapename), {})}, numbers(std::move(n)),
      output(writes), original(points), originalnumbers(numbers) {
    // The shape is made before the sphere is measured, so the frame encloses the surface or curve
    // as well as the points.
    shapemodel(state, models[1].model, false);
    frame = boundingsphere(models);
    models[0].ontop = true; // the net stays in sight over its surface
}

fitting workbench::placing(int width, int height) const {
    return fit(models, shown.view, width, height, &frame);
}

editeffect workbench::handle(const editevent& e, const control& asview, int width, int height) {
    if (asview.type == control::wheel) {
        shown = react(shown, asview, start).after;
        return editeffect::redraw;
    }
    // The edit is told the current placement before the real event, so it answers for this picture
    // size and view, even if either changed since the last event.
    editevent placed;
    placed.type = editevent::frame;
    placed.at = placing(width, height);
    state = edit(std::move(state), placed, output).after;
    // The surface or curve is made again at every reshape, so it stands at these steps.
    const int M = state.M, N = state.N, m = state.m, n = state.n;
    editreaction r = edit(std::move(state), e, output);
    state = std::move(r.after);
    models[1].away = state.surfaceaway;
    switch (r.does) {
    case editeffect::view: {
        const reaction v = react(shown, asview, start);
        // The viewer's own s and q are the editor's, which took them first.
        if (v.does != effect::redraw)
            return editeffect::none;
        shown = v.after;
        return editeffect::redraw;
    }
    case editeffect::reshape:
        // Any earlier download is now out of date: with both files downloaded at revision 4,
        // moving to 5 makes both due again.
        ++revision;
        newfaces = M != state.M || N != state.N || m != state.m || n != state.n;
        resized(state, original, originalnumbers, numbers, models[0]);
        if (state.kind == shape::surface) {
            // The net is drawn as the view's size of net says.
            shown.view.netm = start.netm = state.m;
            shown.view.netn = start.netn = state.n;
        }
        showpoints(state, numbers, models[0]);
        shapemodel(state, models[1].model, !newfaces);
        return editeffect::reshape;
    default:
        return r.does;
    }
}

void workbench::saved(bool ok, const std::string& told) {
    editevent e;
    e.type = editevent::saved;
    e.ok = ok;
    e.text = told;
    state = edit(std::move(state), e, output).after;
}

void workbench::downloaded(int which) {
    const int other = 1 - which;
    // If file 0 is downloaded at revision 3 and file 1 after a reshape at 4, the two differ and
    // file 0 is needed again. The index must be 0 or 1.
    downloadedat[which] = revision;
    const std::string got = printablename(filenames[which]);
    if (downloadedat[other] == revision) {
        saved(true, "downloaded " + printablename(filenames[0]) + " and " +
                        printablename(filenames[1]) + ": saved");
    } else if (unsaved(state, output)) {
        saved(false, "downloaded " + got + "; " + printablename(filenames[other]) +
                         " still to download to save");
    } else {
        saved(false, "downloaded " + got);
    }
}

std::string workbench::caption(bool field) const {
    char line[200];
    std::string text = printablename(models[0].name);
    // The hovered point takes precedence over the selected one, but an open field is labelled with
    // the selected point.
    const int told = state.hovered >= 0 ? state.hovered : state.selected;
    if (field && state.typing) {
        // The field in place of the point's coordinates, a mark where typing goes on.
        std::snprintf(line, sizeof line,
                      "  point %d: ", numbers.numbers[static_cast<std::size_t>(state.selected)]);
        text += line + printablename(state.field) + "_";
    } else if (told >= 0) {
        const objectfile::point& p = state.points[static_cast<std::size_t>(told)];
        std::snprintf(line, sizeof line, "  point %d  %g %g %g",
                      numbers.numbers[static_cast<std::size_t>(told)], static_cast<double>(p.x),
                      static_cast<double>(p.y), static_cast<double>(p.z));
        text += line;
    }
    if (state.kind == shape::surface)
        std::snprintf(line, sizeof line, "  steps %dx%d", state.M, state.N);
    else
        std::snprintf(line, sizeof line, "  steps %d", state.N);
    text += line;
    if (state.lock >= 0)
        text += std::string("  locked to ") + "xyz"[state.lock];
    if (unsaved(state, output)) {
        text += "  unsaved";
        // A page half saved: one file downloaded as the edit stands, the other not.
        for (int k = 0; k < 2; ++k)
            if (downloadedat[k] == revision && downloadedat[1 - k] != revision)
                text += ": " + printablename(filenames[1 - k]) + " not downloaded";
    }
    return text;
}

std::vector<segment> workbench::rings(const fitting& at) const {
    std::vector<segment> out;
    for (const int i : {state.selected, state.hovered}) {
        if (i < 0)
            continue;
        const objectfile::point& p = state.points[static_cast<std::size_t>(i)];
        const screenpoint c = at.place(p.x, p.y, p.z);
        // A point both selected and hovered gets the larger square twice, in the same place.
        // Selected at (100, 50), it spans 94 to 106 across and 44 to 56 down.
        const double r = i == state.selected ? 6 : 4;
        const double x0 = c.x - r, x1 = c.x + r, y0 = c.y - r, y1 = c.y + r;
        for (const segment& s : {segment{x0, y0, x1, y0}, segment{x1, y0, x1, y1},
                                 segment{x1, y1, x0, y1}, segment{x0, y1, x0, y0}})
            out.push_back(s);
    }
    return out;
}

rgb workbench::ringink() const {
    return shown.view.colors.background == rgb{255, 255, 0} ? rgb{255, 0, 255} : rgb{255, 255, 0};
}

std::vector<std::string> editkeyhelp(bool page) {
    std::vector<std::string> lines;
    for (const editkeyrow& k : editkeytable())
        if (!k.help.empty() && !(page && k.windowonly)) {
            std::string line(k.label);
            // Help texts line up at column 14 for labels of up to 12 characters; a longer label
            // still gets two spaces, so one of 15 pads to 17.
            line.resize(std::max<std::size_t>(line.size() + 2, 14), ' ');
            lines.push_back(line + std::string(page && !k.pagehelp.empty() ? k.pagehelp : k.help));
        }
    return lines;
}

} // namespace kit::vestil::edit

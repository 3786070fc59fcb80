#include "editwindow.h"

#include "canvas.h"
#include "colors.h"
#include "controls.h"
#include "keys.h"
#include "names.h"
#include "nowindow.h"
#include "preview.h"
#include "render.h"
#include "session.h"
#include "window.h"

#include <cstdio>
#include <memory>
#include <string>

namespace kit::vestil::edit {

const char* const keyhelp[] = {
    "drag a point  move it",
    "Tab, S-Tab    next, previous point",
    "S-arrows      move it a pixel",
    "C-S-arrows    ten pixels",
    "PgUp, PgDn    nearer, farther",
    "[ ]           fewer, more steps",
    "u, U          undo, redo",
    "s             save",
    "drag, arrows  turn the view",
    "wheel, + -    zoom",
    "l d a c p r   the view's keys",
    "h             these keys",
    "q, Esc        quit",
};
const int keyhelplines = static_cast<int>(sizeof keyhelp / sizeof keyhelp[0]);

namespace {

// The models drawn: the points, joined as the options ask, and the surface or curve.
struct drawn {
    std::vector<loaded> models;
    numbering numbers;
    int M = 0, N = 0; // the steps the shape was made with
};

// Copies the state's points into the model of points, by their file numbers.
void showpoints(const editstate& state, drawn& d) {
    std::vector<objectfile::point>& v = d.models[0].model.vertices;
    for (std::size_t i = 0; i < state.points.size(); ++i)
        v[static_cast<std::size_t>(d.numbers.numbers[i] - 1)] = state.points[i];
}

void reshape(const editstate& state, drawn& d) {
    showpoints(state, d);
    const bool same = d.M == state.M && d.N == state.N;
    shapemodel(state, d.models[1].model, same);
    d.M = state.M;
    d.N = state.N;
}

std::string caption(const editstate& state, const drawn& d, bool output) {
    char line[200];
    std::string text = printablename(d.models[0].name);
    const int shown = state.hovered >= 0 ? state.hovered : state.selected;
    if (shown >= 0) {
        const objectfile::point& p = state.points[static_cast<std::size_t>(shown)];
        std::snprintf(line, sizeof line, "  point %d  %g %g %g",
                      d.numbers.numbers[static_cast<std::size_t>(shown)], static_cast<double>(p.x),
                      static_cast<double>(p.y), static_cast<double>(p.z));
        text += line;
    }
    if (state.kind == shape::surface)
        std::snprintf(line, sizeof line, "  steps %dx%d", state.M, state.N);
    else
        std::snprintf(line, sizeof line, "  steps %d", state.N);
    text += line;
    if (unsaved(state, output))
        text += "  unsaved";
    return text;
}

// A square of half side r around the point.
void ring(device::rgbcanvas& page, const screenpoint& c, double r, device::colour ink) {
    const double x0 = c.x - r, x1 = c.x + r, y0 = c.y - r, y1 = c.y + r;
    pixelline(page, x0, y0, x1, y0, ink);
    pixelline(page, x1, y0, x1, y1, ink);
    pixelline(page, x1, y1, x0, y1, ink);
    pixelline(page, x0, y1, x0, y0, ink);
}

void paint(device::window& win, device::rgbcanvas& page, preview& quick, const settings& s,
           const drawn& d, const sphere& frame, const windowview& shown, const editstate& state,
           bool output) {
    int w = 0, h = 0;
    win.size(w, h);
    if (w < 1 || h < 1) {
        w = s.width;
        h = s.height;
    }
    canvassize(w, h, w, h);
    if (w != page.width || h != page.height)
        page = device::rgbcanvas(w, h);
    quick.draw(d.models, shown.view, frame, page);
    // The selected point ringed, the one under the cursor too, in a colour of their own.
    const fitting at = fit(d.models, shown.view, w, h, &frame);
    const device::colour mark = shown.view.colors.background == rgb{255, 255, 0}
                                    ? device::colour{255, 0, 255}
                                    : device::colour{255, 255, 0};
    for (const int i : {state.selected, state.hovered})
        if (i >= 0) {
            const objectfile::point& p = state.points[static_cast<std::size_t>(i)];
            ring(page, at.place(p.x, p.y, p.z), i == state.selected ? 6 : 4, mark);
        }
    const device::colour text = tocolour(inkfor(shown.view.colors, 0));
    device::plottext(page, 4, 4, caption(state, d, output), text);
    if (!state.note.empty())
        device::plottext(page, 4, 4 + device::fontsize + 2, printablename(state.note), text);
    if (shown.help)
        for (int i = 0; i < keyhelplines; ++i)
            device::plottext(page, 4, 30 + i * (device::fontsize + 2), keyhelp[i], text);
    win.show(page);
}

} // namespace

int runwindow(const settings& s, std::vector<loaded>& models, std::ostream& err) {
    editstate state;
    int status = 0;
    if (std::string bad = start(s, models.at(0), state, status); !bad.empty()) {
        err << "vestil: " << printablename(bad) << "\n";
        return status;
    }
    const bool surface = state.kind == shape::surface;
    const std::string& output = surface ? s.edit.surface : s.edit.curve;
    const bool writes = !output.empty();
    drawn d;
    d.numbers = numberingof(models[0], state.kind);
    d.models = {models[0], loaded(output.empty() ? (surface ? "surface" : "curve") : output, {})};
    reshape(state, d);
    // The view stays around the first picture's sphere while points move.
    const sphere frame = boundingsphere(d.models);

    if (std::string why = device::startvideo(); !why.empty())
        return nowindow(err, why);
    std::string why;
    std::unique_ptr<device::window> win =
        device::window::open("vestil", s.width, s.height, device::scaling::exact, why);
    if (!win) {
        device::stopvideo();
        return nowindow(err, why);
    }
    win->pointer(true);

    windowview shown{s.view};
    device::rgbcanvas page(s.width, s.height);
    preview quick;
    bool changed = true;
    // Feeds one event to the edit loop, with the placing of the picture as it stands.
    const auto feed = [&](const editevent& e) {
        editevent placing;
        placing.type = editevent::frame;
        placing.at = fit(d.models, shown.view, page.width, page.height, &frame);
        state = edit(std::move(state), placing, writes).after;
        editreaction r = edit(std::move(state), e, writes);
        state = std::move(r.after);
        return r.does;
    };
    for (bool running = true; running;) {
        const device::event e = win->next(changed ? 0 : -1);
        if (e.type == device::event::none && changed) {
            paint(*win, page, quick, s, d, frame, shown, state, writes);
            changed = false;
        }
        editevent ev;
        control asview{control::pressed, e.key, 0, 0};
        switch (e.type) {
        case device::event::none:
            continue;
        case device::event::closed:
            running = false;
            continue;
        case device::event::changed:
            changed = true;
            continue;
        case device::event::wheel:
            shown = react(shown, {control::wheel, 0, e.dx, e.dy}, s.view).after;
            changed = true;
            continue;
        case device::event::pressed:
            ev.type = editevent::pressed;
            ev.key = e.key;
            ev.shift = (e.mods & device::keyshift) != 0;
            ev.ctrl = (e.mods & device::keyctrl) != 0;
            break;
        case device::event::drag:
            ev.type = editevent::drag;
            asview = {control::drag, 0, e.dx, e.dy};
            break;
        case device::event::button:
            ev.type = editevent::press;
            break;
        case device::event::release:
            ev.type = editevent::release;
            break;
        case device::event::motion:
            ev.type = editevent::hover;
            break;
        }
        ev.x = e.x;
        ev.y = e.y;
        switch (feed(ev)) {
        case editeffect::none:
            break;
        case editeffect::redraw:
            changed = true;
            break;
        case editeffect::reshape:
            if (d.M != state.M || d.N != state.N)
                quick.faceschanged();
            reshape(state, d);
            changed = true;
            break;
        case editeffect::view: {
            const reaction r = react(shown, asview, s.view);
            // The viewer's own s and q are the editor's, which took them first.
            if (r.does == effect::redraw)
                shown = r.after;
            changed = true;
            break;
        }
        case editeffect::save: {
            const saveresult done = save(state, d.numbers, s.files[0], output);
            if (!done.ok)
                err << "vestil: " << done.told << "\n";
            editevent told;
            told.type = editevent::saved;
            told.ok = done.ok;
            told.text = done.told;
            feed(told);
            changed = true;
            break;
        }
        case editeffect::quit:
            running = false;
            break;
        }
    }
    win.reset();
    device::stopvideo();
    return 0;
}

} // namespace kit::vestil::edit

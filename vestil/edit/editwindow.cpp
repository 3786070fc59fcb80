/*
 * Runs an edit session in a window: the options and the points become an editstate, a workbench
 * holds it, and windowloop drives two callbacks over it. One callback turns a device event into an
 * editevent, gives it to the workbench and acts on the effect that comes back, by repainting,
 * writing the files or stopping. The other paints what the workbench then holds. Both work on the
 * same bench, page and preview, which live in runwindow() for as long as the loop runs.
 */
#include "editwindow.h"

#include "canvas.h"
#include "colors.h"
#include "controls.h"
#include "keys.h"
#include "names.h"
#include "preview.h"
#include "render.h"
#include "session.h"
#include "window.h"
#include "windowloop.h"
#include "workbench.h"

#include <cstdio>
#include <string>

namespace kit::vestil::edit {

namespace {

// A square ring as lines of pixels.
void ring(device::rgbcanvas& page, const std::vector<segment>& sides, device::colour ink) {
    for (const segment& k : sides)
        pixelline(page, k.x1, k.y1, k.x2, k.y2, ink);
}

void paint(device::window& win, device::rgbcanvas& page, preview& quick, const settings& s,
           const workbench& bench) {
    int w = 0, h = 0;
    win.size(w, h);
    // A window that reports no area is painted at the size the options ask for, so the canvas
    // never has a side below 1 from here.
    if (w < 1 || h < 1) {
        w = s.width;
        h = s.height;
    }
    canvassize(w, h, w, h);
    // The canvas is kept from one painting to the next and made anew only when the size differs.
    if (w != page.width || h != page.height)
        page = device::rgbcanvas(w, h);
    const windowview& shown = bench.shown;
    // The preview comes first, since the rings and the text are drawn over it on the same page.
    quick.draw(bench.models, shown.view, bench.frame, page);
    // The selected point ringed, the one under the cursor too, in a colour of their own.
    ring(page, bench.rings(bench.placing(w, h)), tocolour(bench.ringink()));
    const device::colour text = tocolour(inkfor(shown.view.colors, 0));
    device::plottext(page, 4, 4, bench.caption(), text);
    if (!bench.state.note.empty())
        device::plottext(page, 4, 4 + device::fontsize + 2, printablename(bench.state.note), text);
    if (shown.help) {
        // Built once, the first time help is shown; line i stands at 30 + i * (fontsize + 2),
        // under the caption.
        static const std::vector<std::string> keys = editkeyhelp(false);
        for (std::size_t i = 0; i < keys.size(); ++i)
            device::plottext(page, 4, 30 + static_cast<int>(i) * (device::fontsize + 2), keys[i],
                             text);
    }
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
    // The kind and the numbering are taken out of state here, because the workbench below takes
    // state by move.
    const bool surface = state.kind == shape::surface;
    const std::string& output = surface ? s.edit.surface : s.edit.curve;
    numbering numbers = numberingof(models[0], state.kind);
    workbench bench(std::move(state), models[0], std::move(numbers),
                    output.empty() ? (surface ? "surface" : "curve") : output, s.view,
                    !output.empty());

    device::rgbcanvas page(s.width, s.height);
    preview quick;
    return windowloop(
        s.width, s.height, true, -1, err,
        [&](device::window& win) { paint(win, page, quick, s, bench); },
        [&](device::window&, const device::event& e) {
            editevent ev;
            ev.x = e.x;
            ev.y = e.y;
            switch (e.type) {
            case device::event::pressed:
                ev.type = editevent::pressed;
                ev.key = e.key;
                ev.shift = (e.mods & device::keyshift) != 0;
                ev.ctrl = (e.mods & device::keyctrl) != 0;
                break;
            case device::event::drag:
                ev.type = editevent::drag;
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
            // No editevent stands for the wheel: ev keeps its default, a press of key 0, and
            // controlof(e) carries what the wheel did.
            case device::event::wheel:
                break; // the view's alone
            default:
                return looped::nothing;
            }
            // The page's size is that of the last painting, so the cursor is judged against the
            // picture the user sees.
            switch (bench.handle(ev, controlof(e), page.width, page.height)) {
            case editeffect::none:
            case editeffect::view:
                return looped::nothing;
            case editeffect::redraw:
                return looped::redraw;
            case editeffect::reshape:
                if (bench.newfaces)
                    quick.faceschanged();
                return looped::redraw;
            case editeffect::save: {
                const saveresult done = save(bench.state, bench.numbers, s.files[0], output);
                // told has been through printablename() already, unlike the refusal printed before
                // the loop.
                if (!done.ok)
                    err << "vestil: " << done.told << "\n";
                bench.saved(done.ok, done.told);
                return looped::redraw;
            }
            case editeffect::quit:
                return looped::stop;
            }
            return looped::nothing;
        });
}

} // namespace kit::vestil::edit

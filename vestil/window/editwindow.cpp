#include "editwindow.h"

#include "cadexport.h"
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

#include <csignal>
#include <cstdio>
#include <iterator>
#include <string>

namespace kit::vestil::edit {

namespace {

// A square ring as lines of pixels.
void ring(pixelspan page, const std::vector<segment>& sides, rgb ink) {
    for (const segment& k : sides)
        pixelline(page, k.x1, k.y1, k.x2, k.y2, ink);
}

void paint(device::window& win, device::rgbcanvas& page, preview& quick, const settings& s,
           const workbench& bench) {
    int w = 0, h = 0;
    picturesize(win, s.width, s.height, w, h);
    if (w != page.width || h != page.height)
        page = device::rgbcanvas(w, h);
    const windowview& shown = bench.shown;
    quick.draw(bench.models, shown.view, &bench.frame, pixelsof(page));
    // The selected point ringed, the one under the cursor too, in a colour of their own.
    ring(pixelsof(page), bench.rings(bench.placing(w, h)), bench.ringink());
    const device::colour text = tocolour(inkfor(shown.view.colors, 0));
    device::plottext(page, 4, 4, bench.caption(), text);
    if (!bench.state.note.empty())
        device::plottext(page, 4, 4 + device::fontsize + 2, printablename(bench.state.note), text);
    if (shown.help) {
        static const std::vector<std::string> keys = editkeyhelp(false);
        for (std::size_t i = 0; i < keys.size(); ++i)
            device::plottext(page, 4, 30 + static_cast<int>(i) * (device::fontsize + 2), keys[i],
                             text);
    }
    win.show(page);
}

// The signals that end a program from outside. With moves unsaved, the handler only
// notes the signal, and the loop (which wakes often enough to see it) saves them
// aside and then ends the program by it; otherwise the signal ends it at once.
constexpr int endingsignals[] = {SIGINT, SIGTERM, SIGHUP};
volatile std::sig_atomic_t movesunsaved = 0;
volatile std::sig_atomic_t caught = 0;

extern "C" void onending(int sig) {
    if (movesunsaved) {
        caught = sig;
        return;
    }
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
    raise(sig);
}

// Takes the ending signals for as long as it lives; a signal ignored (nohup) stays so.
struct signalwatch {
    struct sigaction before[std::size(endingsignals)] = {};
    signalwatch() {
        movesunsaved = 0;
        caught = 0;
        for (std::size_t k = 0; k < std::size(endingsignals); ++k) {
            sigaction(endingsignals[k], nullptr, &before[k]);
            if (before[k].sa_handler == SIG_IGN)
                continue;
            struct sigaction act {};
            act.sa_handler = onending;
            sigemptyset(&act.sa_mask);
            sigaction(endingsignals[k], &act, nullptr);
        }
    }
    ~signalwatch() {
        for (std::size_t k = 0; k < std::size(endingsignals); ++k)
            sigaction(endingsignals[k], &before[k], nullptr);
    }
    signalwatch(const signalwatch&) = delete;
    signalwatch& operator=(const signalwatch&) = delete;
};

const char* signalname(int sig) {
    return sig == SIGINT ? "SIGINT" : sig == SIGTERM ? "SIGTERM" : "SIGHUP";
}

// How long the loop sleeps at most, so a caught signal is seen soon.
constexpr int signalwait = 200;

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
    if (!s.edit.cad.empty())
        if (std::string bad = cadsaverefusal(s.edit.cad, output); !bad.empty()) {
            err << "vestil: " << printablename(bad) << "\n";
            return 1;
        }
    numbering numbers = numberingof(models[0], state.kind);
    workbench bench(std::move(state), models[0], std::move(numbers),
                    output.empty() ? (surface ? "surface" : "curve") : output, s.view,
                    !output.empty());

    savingplace place = placefor(models[0], output);
    device::rgbcanvas page(s.width, s.height);
    preview quick;
    signalwatch watch;
    int ended = 0;
    // Puts the moves aside in a new file and says where, or why not.
    const auto putaside = [&](const std::string& why) {
        std::string fault;
        const std::string name = saveunsaved(bench.state, bench.numbers, place, fault);
        if (name.empty())
            err << "vestil: " << why << "; the unsaved moves are lost: " << fault << "\n";
        else
            err << "vestil: " << why << "; the unsaved moves are saved in " << printablename(name)
                << "\n";
    };
    const int windowstatus = windowloop(
        s.width, s.height, true, signalwait, err,
        [&](device::window& win) { paint(win, page, quick, s, bench); },
        [&](device::window&, const device::event& e) {
            if (caught != 0) {
                putaside(std::string("ended by ") + signalname(static_cast<int>(caught)));
                return looped::stop;
            }
            editevent ev;
            ev.x = e.x;
            ev.y = e.y;
            switch (e.type) {
            case device::event::lost:
                if (movedsincesave(bench.state)) {
                    putaside("the window was destroyed");
                    ended = 1;
                }
                return looped::stop;
            case device::event::closed:
                // The window manager's close is q: with moves unsaved it only asks. An
                // open field is closed first, so the q is not typed into it.
                if (bench.state.typing) {
                    editevent esc;
                    esc.key = 27;
                    bench.handle(esc, controlof(e), page.width, page.height);
                }
                ev.type = editevent::pressed;
                ev.key = 'q';
                break;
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
            case device::event::wheel:
                break; // the view's alone
            default:
                return looped::nothing;
            }
            const editeffect does = bench.handle(ev, controlof(e), page.width, page.height);
            movesunsaved = movedsincesave(bench.state) ? 1 : 0;
            switch (does) {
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
                if (!bench.state.replaceasked && changed(place)) {
                    editevent asked;
                    asked.type = editevent::changedondisk;
                    asked.text = printablename(place.points) +
                                 " changed on disk since it was read: s again writes over it";
                    bench.state = edit(std::move(bench.state), asked, !output.empty()).after;
                    return looped::redraw;
                }
                saveresult done = save(bench.state, bench.numbers, place, output);
                // The exact spline of the points as saved, when asked for, at the net's
                // size now (subdividing changes it).
                if (done.ok && !s.edit.cad.empty()) {
                    viewstate joined = s.view;
                    joined.netm = bench.state.m;
                    joined.netn = bench.state.n;
                    if (std::string fault =
                            savecad(s.edit.cad, pointstext(bench.state, bench.numbers), joined);
                        fault.empty()) {
                        done.told += " and " + printablename(s.edit.cad);
                    } else {
                        done = {false, done.told + "; " + printablename(fault)};
                    }
                }
                if (!done.ok)
                    err << "vestil: " << done.told << "\n";
                bench.saved(done.ok, done.told);
                movesunsaved = movedsincesave(bench.state) ? 1 : 0;
                return looped::redraw;
            }
            case editeffect::quit:
                return looped::stop;
            }
            return looped::nothing;
        },
        true);
    if (const int sig = caught; sig != 0) {
        // Ended as the signal would have ended it, so the caller sees how.
        std::signal(sig, SIG_DFL);
        std::raise(sig);
    }
    return windowstatus != 0 ? windowstatus : ended;
}

} // namespace kit::vestil::edit

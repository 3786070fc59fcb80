#include "tolvar.h"

#include "graph.h"
#include "wire3d.h"

#include <cstdint>
#include <cstdlib>

namespace kit::tolvar {

using namespace kit::device;
using namespace kit::wire3d;

namespace {

const char* const angles = "Viewing angle 10 by 70 by 60";
const char* const prompt = "Press [ENTER] to continue.";

// A fresh page: the device is started again (its result is not looked at) and cleared.
void newpage(int16_t* graphdriver, int16_t* graphmode) {
    initgraph(graphdriver, graphmode, "");
    cleardevice();
}

// Shows the prompt and waits. False when the user closed the window.
bool promptwait(int16_t x, int16_t y) {
    outtextxy(x, y, prompt);
    return getkey() != keyclosed;
}

int finish() {
    restorecrtmode();
    return 0;
}

} // namespace

device::settings tolvarsettings() {
    device::settings s;
    s.title = "tolvar";
    s.width = 640;
    s.height = 480;
    if (const char* dir = std::getenv("TOLVAR_SNAPSHOT_DIR"))
        s.snapshotdir = dir;
    return s;
}

int tolvarmain(std::ostream& out) {
    configure(tolvarsettings());
    int16_t graphdriver = 0, graphmode = 0;
    detectgraph(&graphdriver, &graphmode);
    if (graphdriver < 0)
        out << "No graphics hardware detected\n";
    initgraph(&graphdriver, &graphmode, "");
    const int16_t grapherror = graphresult();
    if (grapherror < 0) {
        out << "Error: " << grapherrormsg(grapherror) << "\n";
        out.flush();
        // A script must be able to tell that nothing was shown.
        return 1;
    }
    cleardevice();
    view v;
    v.xc = static_cast<int16_t>(getmaxx() / 2);
    v.yc = static_cast<int16_t>(getmaxy() / 2);
    v.sc = 1.0;
    view3d::set3d(v, 10.0, 70.0, 60.0);

    // Scene 1, the cube: its six faces in turn.
    outtextxy(10, 10, angles);
    outtextxy(10, 20, "3D cube");
    for (double a = 1.0; a < 7.0; a += 1.0)
        line3d(v, -50.0, -50.0, -50.0, 50.0, 50.0, 50.0, static_cast<int16_t>(a));
    if (!promptwait(10, 30))
        return finish();

    // Scene 2, the axes, captioned from the centre column.
    outtextxy(v.xc, 10, angles);
    outtextxy(v.xc, 20, "3D Axis");
    axis3d(v, -100.0, 100.0, -100.0, 100.0, -100.0, 100.0);
    if (!promptwait(v.xc, 30))
        return finish();

    // Scene 3, one circle in each coordinate plane.
    outtextxy(10, 50, angles);
    outtextxy(10, 60, "3D Arcs");
    for (double a = 1.0; a < 4.0; a += 1.0)
        arc3d(v, 0.0, 0.0, 0.0, 0.0, 360.0, 15.0, 50.0, static_cast<int16_t>(a));
    if (!promptwait(10, 70))
        return finish();

    // Scene 4, on a new page.
    newpage(&graphdriver, &graphmode);
    outtextxy(10, 10, angles);
    outtextxy(10, 20, "3D Meridian:  Theta -90 to 90");
    outtextxy(10, 30, "              Phi   180 to 360");
    meridian3d(v, 0.0, 0.0, 0.0, 75.0, 75.0, 75.0, -90.0, 90.0, 180.0, 360.0, 15.0);
    if (!promptwait(10, 40))
        return finish();

    // Scene 5.
    outtextxy(v.xc, 10, angles);
    outtextxy(v.xc, 20, "3D Parallel:  Theta -90 to 90");
    outtextxy(v.xc, 30, "              Phi   0 to 180");
    parallel3d(v, 0.0, 0.0, 0.0, 75.0, 75.0, 75.0, -90.0, 90.0, 0.0, 180.0, 15.0);
    if (!promptwait(v.xc, 40))
        return finish();

    // Scene 6, on a new page.
    newpage(&graphdriver, &graphmode);
    outtextxy(10, 10, angles);
    outtextxy(10, 20, "3D Globe  :  Theta -90 to 90");
    outtextxy(10, 30, "              Phi   0 to 360");
    globe3d(v, 0.0, 0.0, 0.0, 75.0, 75.0, 75.0, -90.0, 90.0, 0.0, 360.0, 15.0);
    if (!promptwait(10, 40))
        return finish();

    // Scene 7, over the globe.
    outtextxy(v.xc, 10, angles);
    outtextxy(v.xc, 20, "3D Spike   :  Theta -90 to 90");
    outtextxy(v.xc, 30, "              Phi   0 to 360");
    spike3d(v, 0.0, 0.0, 0.0, 75.0, 75.0, 75.0, 90.0, 90.0, 90.0, -90.0, 90.0, 0.0, 360.0, 15.0);
    if (!promptwait(v.xc, 40))
        return finish();

    // Scene 8, alone on the last page.
    newpage(&graphdriver, &graphmode);
    outtextxy(10, 10, angles);
    outtextxy(10, 20, "3D Sector :  Theta -90 to 90");
    outtextxy(10, 30, "              Phi   90 to 105");
    sector3d(v, 0.0, 0.0, 0.0, 75.0, 75.0, 75.0, 90.0, 90.0, 90.0, -90.0, 90.0, 90.0, 105.0, 15.0);
    promptwait(10, 40);
    return finish();
}

} // namespace kit::tolvar

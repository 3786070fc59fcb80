// One drag step of vestil --edit on the largest net it allows a surface for: a 13 x 13
// net sampled 18 x 18 per patch (32761 vertices, 129600 faces). A control point moves,
// the surface is made again and one 640 x 480 frame is drawn, headless and on one
// processor, as the window does at every move of the mouse. The goal is 16 ms.
#include "benchutil.h"
#include "editor.h"
#include "preview.h"
#include "session.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using namespace kit::vestil;

void dragstep(benchmark::State& state) {
    edit::editstate s;
    s.kind = edit::shape::surface;
    s.m = s.n = 13;
    s.M = s.N = 18;
    for (int r = 1; r <= 13; ++r)
        for (int c = 1; c <= 13; ++c)
            s.points.push_back({static_cast<float>(c), static_cast<float>(r),
                                static_cast<float>(std::sin(c * 0.7) * std::cos(r * 0.5))});
    std::vector<loaded> models(2);
    models[0].name = "net.dat";
    models[0].model.vertices = s.points;
    edit::shapemodel(s, models[1].model, false);
    viewstate view;
    view.join = joining::net;
    view.netm = view.netn = 13;
    const sphere frame = boundingsphere(models);
    kit::device::rgbcanvas page(640, 480);
    edit::preview quick;
    // The faces' edges, kept from the first frame.
    quick.draw(models, view, &frame, edit::pixelsof(page));
    float z = 0;
    for (auto _ : state) {
        // The middle point rises a little, as a drag moves it.
        z += 0.01f;
        s.points[84].z = z;
        models[0].model.vertices[84].z = z;
        edit::shapemodel(s, models[1].model, true);
        quick.draw(models, view, &frame, edit::pixelsof(page));
        benchmark::DoNotOptimize(page.px.data());
    }
}

BENCHMARK(dragstep)->Unit(benchmark::kMillisecond)->MinTime(benchutil::mintime(2.0));

} // namespace

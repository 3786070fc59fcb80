// Signs of life: shown on a terminal once the work takes long, erased at its end, and
// never anywhere else.
#include "fixtures.h"
#include "lines.h"
#include "progress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <vector>

namespace {

using kit::vestil::progress;
using std::chrono::milliseconds;

TEST(Progress, ShownOnlyOnATerminalAfterTheDelayAndErased) {
    struct row {
        bool terminal;
        milliseconds delay;
        const char* want;
    };
    const row rows[] = {
        {true, milliseconds(0),
         "\rvestil: reading 0%\033[K\rvestil: reading 50%\033[K\rvestil: drawing 100%\033[K"
         "\r\033[K"},
        {false, milliseconds(0), ""},
        {true, milliseconds(3600000), ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.want);
        std::ostringstream err;
        {
            progress p(err, r.terminal, r.delay);
            p.show("reading", 0);
            p.show("reading", 0.001); // the same percentage is not written again
            p.show("reading", 0.5);
            if (auto tick = p.stage("drawing"))
                tick(7.0); // past the end shows as the end
        }
        EXPECT_EQ(err.str(), r.want);
    }
}

// A file read through the counting buffer is the same model, and the count reaches all
// of it.
TEST(Progress, CountedReadingGivesTheSameModel) {
    const std::string text = fixtures::spheretext();
    std::istringstream source(text);
    std::vector<double> told;
    kit::vestil::tickingbuf counted(*source.rdbuf(), static_cast<double>(text.size()),
                                    [&](double f) { told.push_back(f); });
    std::istream in(&counted);
    kit::objectfile::model m;
    const auto r = kit::objectfile::readmodel(in, "sphere", m);
    ASSERT_TRUE(r.ok) << r.error;
    const auto want = fixtures::parse(text);
    EXPECT_EQ(m.vertices.size(), want.vertices.size());
    ASSERT_EQ(m.faces.size(), want.faces.size());
    for (std::size_t i = 0; i < m.faces.size(); ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(m.faces[i].v[k], want.faces[i].v[k]);
    ASSERT_FALSE(told.empty());
    EXPECT_DOUBLE_EQ(told.back(), 1.0);
}

// Drawing tells how far it has come, rising, and draws what it draws without being told.
TEST(Progress, DrawingTellsHowFarItCame) {
    std::string text;
    ASSERT_NO_FATAL_FAILURE(fixtures::surfacetext(
        13, 13, 18, 18, [](int c, int r) { return (c * r) % 3; }, text));
    const std::vector<kit::vestil::loaded> models = {{"surface", fixtures::parse(text)}};
    const kit::vestil::viewstate view;
    std::vector<double> told;
    const auto pic =
        kit::vestil::compose(models, view, 300, 200, [&](double f) { told.push_back(f); });
    const auto quiet = kit::vestil::compose(models, view, 300, 200);
    ASSERT_FALSE(told.empty());
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
    EXPECT_GT(told.back(), 0.5);
    EXPECT_LE(told.back(), 1.0);
    ASSERT_EQ(pic.lines.size(), quiet.lines.size());
    for (std::size_t i = 0; i < pic.lines.size(); ++i) {
        const auto &a = pic.lines[i], &b = quiet.lines[i];
        EXPECT_TRUE(a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2) << i;
    }
}

} // namespace

// The fence around untrusted work, the gate before the reader of other formats, and the
// plain bytes that bring models back: each against what a hostile file or a broken
// reader can do.
#include "fence.h"
#include "fixtures.h"
#include "foreign.h"
#include "gate.h"
#include "wire.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <new>
#include <vector>

namespace {

using namespace kit::vestil;

// Small limits, so that each way of failing shows within a second or two.
fencelimits small() {
    fencelimits l;
    l.memory = std::size_t{64} << 20;
    l.cpuseconds = 1;
    l.wallseconds = 3;
    return l;
}

TEST(Fence, EachWayAChildCanEndIsTold) {
    struct row {
        const char* what;
        std::string (*work)(fencetell);
        fenceend end;
    };
    const row rows[] = {
        {"returns", [](fencetell) { return std::string("a\0b", 3); }, fenceend::done},
        {"aborts", [](fencetell) -> std::string { std::abort(); }, fenceend::failed},
        {"crashes",
         [](fencetell) -> std::string {
             ::raise(SIGSEGV);
             return "";
         },
         fenceend::failed},
        {"exits", [](fencetell) -> std::string { ::_exit(0); }, fenceend::failed},
        {"throws", [](fencetell) -> std::string { throw 1; }, fenceend::failed},
        {"cannot allocate", [](fencetell) -> std::string { throw std::bad_alloc(); },
         fenceend::toomuchmemory},
        {"loops",
         [](fencetell) {
             volatile unsigned long spins = 0;
             for (;;)
                 spins = spins + 1;
             return std::string();
         },
         fenceend::toolong},
        {"waits",
         [](fencetell) {
             ::pause();
             return std::string();
         },
         fenceend::toolong},
        {"allocates without end",
         [](fencetell) {
             std::vector<std::vector<char>> all;
             for (;;)
                 all.emplace_back(std::size_t{1} << 20, 'x');
             return std::string();
         },
         fenceend::toomuchmemory},
        {"talks without end",
         [](fencetell tell) {
             for (;;)
                 tell(0.5);
             return std::string();
         },
         fenceend::toolong},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        const fenceresult got = runfenced(small(), r.work);
        EXPECT_EQ(got.end, r.end);
        if (r.end == fenceend::done)
            EXPECT_EQ(got.bytes, std::string("a\0b", 3));
        else
            EXPECT_EQ(got.bytes, "");
    }
}

TEST(Fence, ProgressReachesTheWaitingSide) {
    std::vector<double> heard;
    const fenceresult got = runfenced(
        small(),
        [](fencetell tell) {
            tell(0.25);
            tell(0.75);
            return std::string(100000, 'y'); // more than a pipe holds at once
        },
        [&](double f) { heard.push_back(f); });
    EXPECT_EQ(got.end, fenceend::done);
    EXPECT_EQ(got.bytes, std::string(100000, 'y'));
    ASSERT_GE(heard.size(), 2u);
    EXPECT_EQ(heard.back(), 0.75);
}

// A slow read of another tool's file shows signs of life as the kit's own files do.
TEST(Fence, ReadingAnotherToolsFileTellsHowFarItCame) {
    const std::string name = testing::TempDir() + "fence-progress.obj";
    std::ofstream(name) << "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    std::vector<loaded> models;
    std::string fault;
    std::vector<double> heard;
    EXPECT_EQ(readforeign(name, models, fault, [&](double f) { heard.push_back(f); }),
              foreignread::done)
        << fault;
    std::remove(name.c_str());
    ASSERT_FALSE(heard.empty());
    for (double f : heard)
        EXPECT_TRUE(f >= 0 && f <= 1) << f;
}

TEST(Fence, LimitsGrowWithTheFileAndStayBounded) {
    const fencelimits tiny = limitsforfile(100), huge = limitsforfile(std::size_t{1} << 34);
    EXPECT_EQ(tiny.cpuseconds, 10);
    EXPECT_LE(tiny.memory, std::size_t{1} << 30);
    EXPECT_EQ(huge.memory, std::size_t{2} << 30);
    EXPECT_GT(huge.cpuseconds, tiny.cpuseconds);
    EXPECT_GT(tiny.wallseconds, tiny.cpuseconds);
}

std::string le32(uint32_t v) {
    std::string s(4, '\0');
    for (int k = 0; k < 4; ++k)
        s[static_cast<std::size_t>(k)] = static_cast<char>(v >> (8 * k));
    return s;
}

// A zip of one stored part that declares size bytes when unpacked.
std::string zipdeclaring(uint32_t size) {
    const std::string name = "3D/3dmodel.model";
    std::string local = "PK\x03\x04" + std::string(22, '\0') + std::string("\x10\0\0\0", 4) + name;
    std::string central = "PK\x01\x02" + std::string(16, '\0') + le32(0) + le32(size) +
                          std::string("\x10\0\0\0\0\0", 6) + std::string(8, '\0') + le32(0) + name;
    std::string end = "PK\x05\x06" + std::string(6, '\0') + std::string("\x01\0", 2) +
                      le32(static_cast<uint32_t>(central.size())) +
                      le32(static_cast<uint32_t>(local.size())) + std::string(2, '\0');
    return local + central + end;
}

TEST(Gate, RefusesWhatMakesTheReaderLoopOrSwell) {
    const std::string head = "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\n"
                             "property float y\nproperty float z\nend_header\n";
    const std::string binary = "ply\nformat binary_little_endian 1.0\nelement vertex 150000000\n"
                               "property float x\nproperty float y\nproperty float z\nend_header\n";
    std::string longheader = "ply\nformat ascii 1.0\n";
    for (int i = 0; i < 5000; ++i)
        longheader += "comment a long header, past any fixed window\n";
    longheader += "element vertex 1\nproperty float x\nend_header\n0\n";
    struct row {
        const char* what;
        std::string bytes, hint, refusal;
    };
    const row rows[] = {
        {"a whole text PLY", head + "0 0 0\n1 0 0\n0 1 0\n", "", ""},
        {"upper case without end", "PLY\nformat ascii 1.0\nelement vertex 1\nproperty float x\n",
         "", "looks like PLY but its header has no end_header line"},
        {"named PLY without end", "hello\n", "ply", "no end_header line"},
        {"a count past its bytes", head + "0 0 0\n", "",
         "declares 3 vertices, more than its 6 bytes"},
        {"a binary count past its bytes", binary + std::string(40, '\0'), "",
         "declares 150000000 vertices, more than its 40 bytes"},
        {"a header past 64 kB", longheader, "ply", ""},
        {"another format's word", "v 0 0 0\nply is no keyword here\n", "obj", ""},
        {"a zip within bounds", zipdeclaring(1000), "", ""},
        {"a zip that unpacks too far", zipdeclaring(0x20000000), "3mf",
         "unpacks to more than 256 MiB"},
        {"a zip of 64-bit sizes", zipdeclaring(0xFFFFFFFFu), "", "unpacks to more than"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        const std::string why = gate(r.bytes, r.hint);
        if (r.refusal.empty())
            EXPECT_EQ(why, "");
        else
            EXPECT_NE(why.find(r.refusal), std::string::npos) << why;
    }
}

TEST(Wire, ModelsComeBackWholeAndNothingElseIsTaken) {
    std::vector<loaded> models = {{"sphere", fixtures::parse(fixtures::spheretext())},
                                  {"curve", fixtures::parse(fixtures::curve)}};
    const std::string bytes = encodemodels(models, "");
    std::vector<loaded> back;
    std::string fault;
    ASSERT_TRUE(decodemodels(bytes, back, fault));
    EXPECT_EQ(fault, "");
    ASSERT_EQ(back.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(back[i].name, models[i].name);
        EXPECT_EQ(encodemodels({back[i]}, ""), encodemodels({models[i]}, ""));
    }

    ASSERT_TRUE(decodemodels(encodemodels({}, "x.obj: why"), back, fault));
    EXPECT_EQ(fault, "x.obj: why");
    EXPECT_EQ(back.size(), 2u);

    // Every cut and a face that names a vertex the model lacks are refused, untouched.
    for (std::size_t cut = 0; cut < bytes.size(); cut += 97)
        EXPECT_FALSE(decodemodels(std::string_view(bytes).substr(0, cut), back, fault)) << cut;
    loaded bad = models[0];
    bad.model.faces[0].v[1] = 43;
    EXPECT_FALSE(decodemodels(encodemodels({bad}, ""), back, fault));
    bad = models[0];
    bad.model.vertices[0].x = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(decodemodels(encodemodels({bad}, ""), back, fault));
    EXPECT_EQ(back.size(), 2u);
}

} // namespace

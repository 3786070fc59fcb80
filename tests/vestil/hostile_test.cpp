// Other tools' models that try to do harm: read local files into an output, hang on a
// side file, loop, swell or crash the library that reads them. Each is refused with a
// message that names why, status 1, and no file left behind; honest ones still read.
#include "harness.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace harness = kit::harness;
namespace fs = std::filesystem;

// A glTF of one triangle whose positions lie in the buffer at uri.
std::string gltf(const std::string& uri) {
    // The uri is spliced into the JSON unescaped, so it must hold no quote or backslash. The
    // accessor has no indices, so the three positions form the triangle in the order they lie in
    // the buffer: 3 vertices of 3 floats of 4 bytes give the 36 of both byteLength fields.
    return R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],)"
           R"("meshes":[{"primitives":[{"attributes":{"POSITION":0},"mode":4}]}],)"
           R"("accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3",)"
           R"("max":[1,1,1],"min":[0,0,0]}],"bufferViews":[{"buffer":0,"byteLength":36}],)"
           R"("buffers":[{"uri":")" +
           uri + R"(","byteLength":36}]})";
}

// The triangle's 36 bytes: (0,0,0), (1,0,0), (0,1,0) as little-endian floats.
const std::string trianglebytes = std::string(12, '\0') + std::string("\0\0\x80\x3f", 4) +
                                  std::string(8, '\0') + std::string(4, '\0') +
                                  std::string("\0\0\x80\x3f", 4) + std::string(4, '\0');

// One triangle whose points stand in the file itself, so it needs no side file and reads the same
// from a folder or from standard input. The -1 ends the face's index list.
const std::string x3d = R"(<?xml version="1.0" encoding="UTF-8"?>
<X3D profile="Interchange" version="3.3"><Scene><Shape><IndexedFaceSet coordIndex="0 1 2 -1">
<Coordinate point="0 0 0 1 0 0 0 1 0"/></IndexedFaceSet></Shape></Scene></X3D>
)";

// One triangle, well formed but for its index list: the middle index in <p> is 1.5, not a whole
// number. It is stored as swelling.dae, which the refusal test expects to end in the message about
// too much memory.
const std::string collada = R"(<?xml version="1.0" encoding="utf-8"?>
<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">
<asset><up_axis>Z_UP</up_axis></asset><library_geometries><geometry id="m"><mesh>
<source id="p"><float_array id="a" count="9">0 0 0 1 0 0 0 1 0</float_array>
<technique_common><accessor source="#a" count="3" stride="3"><param name="X" type="float"/>
<param name="Y" type="float"/><param name="Z" type="float"/></accessor></technique_common></source>
<vertices id="v"><input semantic="POSITION" source="#p"/></vertices>
<triangles count="1"><input semantic="VERTEX" source="#v" offset="0"/><p>0 1.5 2</p></triangles>
</mesh></geometry></library_geometries><library_visual_scenes><visual_scene id="s"><node id="n">
<instance_geometry url="#m"/></node></visual_scene></library_visual_scenes>
<scene><instance_visual_scene url="#s"/></scene></COLLADA>
)";

// The CRC-32 that zip headers carry, computed bit by bit, low bit first. The register starts as
// all ones and is complemented at the end, so an empty string gives 0.
uint32_t crc32(const std::string& s) {
    uint32_t c = 0xFFFFFFFFu;
    // Taken as unsigned char because a byte of 0x80 or more in a signed char would extend its sign
    // and flip the upper 24 bits of the register too.
    for (unsigned char b : s) {
        c ^= b;
        // 0u - (c & 1) is all ones when the low bit is set and zero when it is not, so the
        // polynomial is mixed in just when a 1 is shifted out, without a branch.
        for (int k = 0; k < 8; ++k)
            c = c >> 1 ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return ~c;
}

// The lowest bytes of v, least significant first: le(20, 2) gives 0x14 0x00. bytes must not exceed
// 4, since shifting a 32-bit value by 32 or more is undefined; the 64-bit fields in zip64 are
// therefore built from several calls.
std::string le(uint32_t v, int bytes) {
    std::string s;
    for (int k = 0; k < bytes; ++k)
        s += static_cast<char>(v >> (8 * k));
    return s;
}

// A zip of stored (uncompressed) parts.
std::string zip(const std::vector<std::pair<std::string, std::string>>& parts) {
    // local gathers each part's header, name and data, and central the directory entries that
    // point back at them. They are joined at the end because the directory follows all the parts.
    std::string local, central;
    for (const auto& [name, data] : parts) {
        // The 26 bytes that a local header and a directory entry share: version, flags, method 0
        // (stored), time and date, checksum, both sizes, name length and extra length. The two
        // sizes are equal because nothing is compressed.
        const std::string common = le(20, 2) + le(0, 2) + le(0, 2) + le(0, 4) + le(crc32(data), 4) +
                                   le(static_cast<uint32_t>(data.size()), 4) +
                                   le(static_cast<uint32_t>(data.size()), 4) +
                                   le(static_cast<uint32_t>(name.size()), 2) + le(0, 2);
        // This must come before local grows: local.size() is at this moment the offset at which
        // the part's own header will start, 0 for the first part.
        central += "PK\x01\x02" + le(20, 2) + common + le(0, 2) + le(0, 2) + le(0, 2) + le(0, 4) +
                   le(static_cast<uint32_t>(local.size()), 4) + name;
        local += "PK\x03\x04" + common + name + data;
    }
    const auto n = static_cast<uint32_t>(parts.size());
    // The end record is 22 bytes long with its empty comment, and zip64 counts on that length. The
    // directory starts where the parts end, so local.size() is its offset.
    return local + central + "PK\x05\x06" + le(0, 4) + le(n, 2) + le(n, 2) +
           le(static_cast<uint32_t>(central.size()), 4) +
           le(static_cast<uint32_t>(local.size()), 4) + le(0, 2);
}

// The same zip, its end record deferring to a zip64 end record, as a writer of large
// zips writes it.
std::string zip64(const std::string& plain) {
    // The end record is the last 22 bytes, as zip writes no comment after it. Its start is also
    // the end of the directory, where the zip64 record will go.
    const std::size_t end = plain.size() - 22;
    // Entry count, directory size and directory offset, cut out as raw bytes. They are already
    // little-endian, so they can be pasted into the wider fields once padded with zeros.
    const std::string entries = plain.substr(end + 10, 2), size = plain.substr(end + 12, 4),
                      offset = plain.substr(end + 16, 4);
    // 56 bytes in all; the length field says 44 because it leaves out the signature and itself, 12
    // bytes. Each 64-bit count is the 2 bytes of entries and 6 zero bytes, and size and offset are
    // 4 bytes and 4 zeros.
    const std::string record = "PK\x06\x06" + le(44, 4) + le(0, 4) + le(45, 2) + le(45, 2) +
                               le(0, 4) + le(0, 4) + entries + le(0, 4) + le(0, 2) + entries +
                               le(0, 4) + le(0, 2) + size + le(0, 4) + offset + le(0, 4);
    // The locator gives the zip64 record's position, which is end, since the record takes the
    // place of the old end record.
    const std::string locator =
        "PK\x06\x07" + le(0, 4) + le(static_cast<uint32_t>(end), 4) + le(0, 4) + le(1, 4);
    // Counts, size and offset are filled with ones, the mark that sends a reader to the zip64
    // record; one 4-byte value covers both 2-byte counts. Nothing before end moves, so the offsets
    // in the directory still hold.
    return plain.substr(0, end) + record + locator + "PK\x05\x06" + le(0, 4) + le(0xFFFFFFFFu, 4) +
           le(0xFFFFFFFFu, 4) + le(0xFFFFFFFFu, 4) + le(0, 2);
}

const std::string types = R"(<?xml version="1.0" encoding="UTF-8"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
<Default Extension="model" ContentType="application/vnd.ms-package.3dmanufacturing-3dmodel+xml"/>
</Types>)";
// The Target must match the name under which zip stores the model part. partless.3mf has this
// relationship but no such part, so it points at nothing.
const std::string rels = R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Target="/3D/3dmodel.model" Id="rel0"
 Type="http://schemas.microsoft.com/3dmanufacturing/2013/01/3dmodel"/></Relationships>)";
const std::string model3mf = R"(<?xml version="1.0" encoding="UTF-8"?>
<model unit="millimeter" xmlns="http://schemas.microsoft.com/3dmanufacturing/core/2015/02">
<resources><object id="1" type="model"><mesh><vertices><vertex x="0" y="0" z="0"/>
<vertex x="1" y="0" z="0"/><vertex x="0" y="1" z="0"/></vertices><triangles>
<triangle v1="0" v2="1" v3="2"/></triangles></mesh></object></resources>
<build><item objectid="1"/></build></model>)";

const std::map<std::string, std::string> files = {
    {"absolute.gltf", gltf("/etc/passwd")},
    {"upward.gltf", gltf("../../../../etc/passwd")},
    {"linked.gltf", gltf("link.bin")},
    {"fifo.gltf", gltf("fifo")},
    {"fifo.obj", "mtllib fifo\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"},
    {"absolutematerial.obj", "mtllib /etc/passwd\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"},
    {"upwardmaterial.obj", "mtllib ../../x.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"},
    {"linkedmaterial.obj", "mtllib link.bin\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"},
    {"behind.gltf", gltf("sub/beside.bin")},
    {"twice.gltf", gltf("twice.bin")},
    {"twice.bin", trianglebytes},
    {"fifo.x3d",
     R"(<?xml version="1.0"?><X3D version="3.3"><Scene><Inline url="fifo"/></Scene></X3D>)"},
    {"beside.gltf", gltf("beside.bin")},
    {"beside.bin", trianglebytes},
    {"nomaterial.obj", "mtllib missing.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"},
    {"upper.dat", "PLY\nformat ascii 1.0\nelement vertex 1\nproperty float x\n"},
    {"swelling.dae", collada},
    {"declared.ply", "ply\nformat binary_little_endian 1.0\nelement vertex 150000000\n"
                     "property float x\nproperty float y\nproperty float z\nend_header\n" +
                         std::string(40, '\0')},
    {"model.3mf",
     zip({{"[Content_Types].xml", types}, {"_rels/.rels", rels}, {"3D/3dmodel.model", model3mf}})},
    {"model64.3mf",
     zip64(zip(
         {{"[Content_Types].xml", types}, {"_rels/.rels", rels}, {"3D/3dmodel.model", model3mf}}))},
    {"partless.3mf", zip({{"[Content_Types].xml", types}, {"_rels/.rels", rels}})},
    {"notes.3mf", zip({{"notes.txt", "hello\n"}})},
    {"script.sh", "#!/bin/sh\necho hello\n"},
    {"scene.x3d", x3d},
    {"points.dat", "1 0 0 0\n2 1 0 0\n3 1 1 0\n4 1 0 0\n5 0 1 0\n6 0 0 0\n"},
};

// The side files that are no regular files of the folder, or not of its own alone: a
// FIFO, links out and in, and a second name of a file.
void setup(const fs::path& dir) {
    ::mkfifo((dir / "fifo").c_str(), 0600);
    fs::create_symlink("/etc/passwd", dir / "link.bin");
    // sub leads back to the folder itself, so sub/beside.bin is the very file that beside.gltf may
    // read; what gets behind.gltf refused is the path through the link.
    fs::create_directory_symlink(".", dir / "sub");
    // This throws unless twice.bin already exists, so the files must be written before setup runs.
    // The link count of 2 is the number the expected message quotes.
    fs::create_hard_link(dir / "twice.bin", dir / "second.bin");
}

// Runs the viewer with all of files and setup's extras in its folder, input on its standard input
// and both display variables empty. The time limit turns a hang, as on a FIFO nobody writes to,
// into a result that a test can check.
harness::result vestil(const std::vector<std::string>& args, const std::string& input = "") {
    harness::options o;
    o.args = args;
    o.files = files;
    o.input = input;
    o.timeoutseconds = 60;
    o.env = {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}};
    return harness::run(harness::program("vestil"), o, setup);
}

TEST(Hostile, RefusedWithWhyAndNoFileLeft) {
    struct row {
        const char* file;
        const char* err;
    };
    // Each err is a part of the message, not the whole; some rows leave out the leading file name.
    const row rows[] = {
        {"absolute.gltf", "absolute.gltf: side file \"/etc/passwd\" is named by an absolute path"},
        {"upward.gltf", "side file \"../../../../etc/passwd\" is reached through .."},
        {"linked.gltf", "side file \"link.bin\" is a symbolic link or lies behind one"},
        {"behind.gltf", "side file \"sub/beside.bin\" is a symbolic link or lies behind one"},
        {"twice.gltf", "side file \"twice.bin\" has 2 names (hard links)"},
        {"fifo.gltf", "fifo.gltf: side file \"fifo\" is not a regular file"},
        {"fifo.x3d", "fifo.x3d: side file \"fifo\" is not a regular file"},
        {"upper.dat", "upper.dat: looks like PLY but its header has no end_header line"},
        {"swelling.dae", "swelling.dae: cannot be read: its reader needed too much memory"},
        {"declared.ply", "declares 150000000 vertices, more than its 40 bytes of data could hold"},
        {"partless.3mf", "partless.3mf: cannot be read: its reader failed"},
        {"notes.3mf", "notes.3mf: neither a kit object file nor a model any reader understands"},
        {"script.sh", "script.sh: neither a kit object file nor a model any reader understands"},
    };
    // The names the folder holds before a run, with the four that setup makes. They are sorted
    // because the comparison below is of whole vectors, order included.
    std::vector<std::string> before;
    for (const auto& f : files)
        before.push_back(f.first);
    for (const char* made : {"fifo", "link.bin", "sub", "second.bin"})
        before.push_back(made);
    std::sort(before.begin(), before.end());
    for (const row& r : rows) {
        for (const char* to : {"--export", "--output"}) {
            // The comparison is made through std::string so that it is of text and not of
            // pointers.
            const std::string out = to == std::string("--export") ? "out.dat" : "out.html";
            SCOPED_TRACE(std::string(r.file) + " to " + out);
            const auto res = vestil({to, out, r.file});
            EXPECT_EQ(res.status, 1) << res.err;
            EXPECT_FALSE(res.timedout);
            EXPECT_NE(res.err.find(r.err), std::string::npos) << res.err;
            // Exactly one newline: the refusal is a single line, with no further output from a
            // reader around it.
            EXPECT_EQ(std::count(res.err.begin(), res.err.end(), '\n'), 1) << res.err;
            EXPECT_EQ(res.out, "");
            // Equality catches an output file, a partial or temporary one left behind, and also an
            // input that went missing.
            EXPECT_EQ(res.files(), before);
        }
    }
}

// A material library is never opened, wherever it points: the model reads without it.
TEST(Hostile, HonestModelsStillRead) {
    for (const char* file :
         {"beside.gltf", "nomaterial.obj", "fifo.obj", "absolutematerial.obj", "upwardmaterial.obj",
          "linkedmaterial.obj", "model.3mf", "model64.3mf", "scene.x3d"}) {
        SCOPED_TRACE(file);
        const auto res = vestil({"--info", file});
        EXPECT_EQ(res.status, 0) << res.err;
        // All these models describe the same single triangle, so one text fits them all. Opening
        // the FIFO named in fifo.obj would block until the time limit and fail here.
        EXPECT_NE(res.out.find("kind: faces\nvertices: 3\nfaces: 1\n"), std::string::npos)
            << res.out;
    }
}

// Standard input is read as a file is: the content decides the format, side files are
// refused (it has no folder), and no stand-in name of the library's shows.
TEST(Hostile, StandardInputIsReadAsAFileIs) {
    struct row {
        const char* file;
        const char* said;
        int status;
    };
    const row rows[] = {
        {"scene.x3d", "kind: faces\nvertices: 3\nfaces: 1\n", 0},
        {"model.3mf", "kind: faces\nvertices: 3\nfaces: 1\n", 0},
        {"upper.dat", "<stdin>: looks like PLY but its header has no end_header line", 1},
        {"beside.gltf",
         "<stdin>: side file \"beside.bin\" cannot be read: a model on standard "
         "input has no folder of its own",
         1},
        {"notes.3mf", "<stdin>: neither a kit object file nor a model any reader understands", 1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.file);
        // The files lie in the run's folder here too, so beside.bin is there to be found and must
        // still be refused. files.at throws on a name that is not in the map, so a mistyped row
        // cannot pass unnoticed.
        const auto res = vestil({"--info", "-"}, files.at(r.file));
        EXPECT_EQ(res.status, r.status) << res.err;
        // Output and errors are searched together because the rows that succeed speak on the one
        // and the refused ones on the other.
        EXPECT_NE((res.out + res.err).find(r.said), std::string::npos) << res.out << res.err;
        EXPECT_EQ(res.err.find("$$$"), std::string::npos) << res.err;
    }
    const auto res = vestil({"--info", "-"}, R"({"asset":{"version":"2.0"},"meshes":[)");
    EXPECT_EQ(res.status, 1);
    EXPECT_EQ(res.err.find("$$$"), std::string::npos) << res.err;
}

// A model of points goes out with its repeats, in its order: a curve's control points
// may repeat, and dropping one changes the curve.
TEST(Hostile, RepeatedPointsGoOutAsTheyAre) {
    const auto res = vestil({"--export", "again.dat", "points.dat"});
    ASSERT_EQ(res.status, 0) << res.err;
    // Point 4 repeats point 2 and point 6 repeats point 1, and all six keep their numbers. The
    // export ends with a separator line although points.dat has none.
    EXPECT_EQ(res.file("again.dat"), "1 0.000000 0.000000 0.000000\n2 1.000000 0.000000 0.000000\n"
                                     "3 1.000000 1.000000 0.000000\n4 1.000000 0.000000 0.000000\n"
                                     "5 0.000000 1.000000 0.000000\n6 0.000000 0.000000 0.000000\n"
                                     "Faces:\n");
}

} // namespace

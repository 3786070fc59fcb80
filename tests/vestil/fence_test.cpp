// The fence around untrusted work, the gate before the reader of other formats, and the
// plain bytes that bring models back: each against what a hostile file or a broken
// reader can do.
#include "fence.h"
#include "fixtures.h"
#include "foreign.h"
#include "gate.h"
#include "sidefile.h"
#include "wire.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <new>
#include <thread>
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

// Whether /proc/PID/stat shows the process gone: no entry, or dead and not yet reaped.
bool gone(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return true;
    const std::size_t close = line.rfind(')');
    return close == std::string::npos || close + 2 >= line.size() || line[close + 2] == 'Z' ||
           line[close + 2] == 'X';
}

// A parent killed while its child reads leaves no child behind: without the kernel's
// help it would wait for ever, for it waits on nothing.
TEST(Fence, TheChildDiesWithItsParent) {
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t parent = ::fork();
    ASSERT_GE(parent, 0);
    if (parent == 0) {
        ::close(report[0]);
        fencelimits l = small();
        l.wallseconds = 600;
        runfenced(l, [&](fencetell) {
            const pid_t me = ::getpid();
            if (::write(report[1], &me, sizeof me) != sizeof me)
                ::_exit(1);
            for (;;)
                ::pause();
            return std::string();
        });
        ::_exit(0);
    }
    ::close(report[1]);
    pid_t child = 0;
    const bool heard = ::read(report[0], &child, sizeof child) == sizeof child;
    ::close(report[0]);
    ::kill(parent, SIGKILL);
    ::waitpid(parent, nullptr, 0);
    ASSERT_TRUE(heard);
    for (int tries = 0; tries < 1000 && !gone(child); ++tries)
        ::usleep(10000);
    EXPECT_TRUE(gone(child));
    if (!gone(child))
        ::kill(child, SIGKILL);
}

#if defined(__SANITIZE_ADDRESS__)
#define KIT_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KIT_TEST_ASAN 1
#endif
#endif

// The kernel holds the child's memory too: an allocation past the limit fails at once,
// though nothing is touched yet for the parent's watch to see.
TEST(Fence, TheKernelHoldsTheChildsMemory) {
#ifdef KIT_TEST_ASAN
    GTEST_SKIP() << "the address sanitizer's allocator ends a child that cannot allocate";
#endif
    const fencelimits l = small();
    const fenceresult got = runfenced(l, [&](fencetell) {
        const std::size_t size = l.memory + (std::size_t{64} << 20);
        void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (p != MAP_FAILED)
            ::munmap(p, size);
        return std::string(p == MAP_FAILED ? "refused" : "granted");
    });
    EXPECT_EQ(got.end, fenceend::done);
    EXPECT_EQ(got.bytes, "refused");
}

// When the system starts no process (too many for the user), that is what is said, not
// that the file's reader failed.
TEST(Fence, AReaderThatCannotStartSaysWhy) {
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t tester = ::fork();
    ASSERT_GE(tester, 0);
    if (tester == 0) {
        ::close(report[0]);
        const rlimit none{0, 0};
        // Root is never held to the count of processes: the test runs as another user.
        if (::setrlimit(RLIMIT_NPROC, &none) != 0 || (::geteuid() == 0 && ::setuid(65534) != 0))
            ::_exit(2);
        const fenceresult r = runfenced(small(), [](fencetell) { return std::string("ran"); });
        std::vector<loaded> models;
        std::string fault;
        readforeign("model.obj", models, fault);
        const std::string said =
            std::to_string(static_cast<int>(r.end)) + " " + std::to_string(r.error) + "\n" + fault;
        const bool written =
            ::write(report[1], said.data(), said.size()) == static_cast<ssize_t>(said.size());
        ::_exit(written ? 0 : 1);
    }
    ::close(report[1]);
    std::string said;
    char room[512];
    for (ssize_t n; (n = ::read(report[0], room, sizeof room)) > 0;)
        said.append(room, static_cast<std::size_t>(n));
    ::close(report[0]);
    int status = 0;
    ::waitpid(tester, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(said, std::to_string(static_cast<int>(fenceend::unstarted)) + " " +
                        std::to_string(EAGAIN) +
                        "\nmodel.obj: cannot be read: its reader could not be started: " +
                        std::strerror(EAGAIN));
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

std::string le64(uint64_t v) {
    return le32(static_cast<uint32_t>(v)) + le32(static_cast<uint32_t>(v >> 32));
}

// The same zip with its end record deferring to a zip64 one, its part's size plain or,
// where plain is 0xFFFFFFFF, wide in the part's zip64 field.
std::string zip64declaring(uint32_t plain, uint64_t wide) {
    const std::string name = "3D/3dmodel.model";
    const std::string extra =
        plain == 0xFFFFFFFFu ? std::string("\x01\0\x08\0", 4) + le64(wide) : std::string();
    const std::string local =
        "PK\x03\x04" + std::string(22, '\0') + std::string("\x10\0\0\0", 4) + name;
    const std::string central =
        "PK\x01\x02" + std::string(16, '\0') + le32(0) + le32(plain) + std::string("\x10\0", 2) +
        le32(static_cast<uint32_t>(extra.size())).substr(0, 2) + std::string(2, '\0') +
        std::string(8, '\0') + le32(0) + name + extra;
    const uint64_t record = local.size() + central.size();
    const std::string wide64 = "PK\x06\x06" + le64(44) + std::string(12, '\0') + le64(1) + le64(1) +
                               le64(central.size()) + le64(local.size());
    const std::string locator = "PK\x06\x07" + le32(0) + le64(record) + le32(1);
    const std::string end = "PK\x05\x06" + std::string(4, '\0') +
                            std::string("\xff\xff\xff\xff", 4) + le32(0xFFFFFFFFu) +
                            le32(0xFFFFFFFFu) + std::string(2, '\0');
    return local + central + wide64 + locator + end;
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
        // Its last value needs no blank after it.
        {"a text PLY without a final line break", head + "0 0 0\n1 0 0\n0 1 0", "", ""},
        {"a text PLY a value short", head + "0 0 0\n1 0 0\n0 1", "",
         "declares 3 vertices, more than its 15 bytes"},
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
        // A zip64 end record leads to the same directory, checked the same way.
        {"a zip64 within bounds", zip64declaring(0xFFFFFFFFu, 1000), "", ""},
        {"a zip64 part that unpacks too far", zip64declaring(0xFFFFFFFFu, uint64_t{1} << 30), "",
         "unpacks to more than 256 MiB"},
        {"a zip64 directory that unpacks too far", zip64declaring(0x40000000u, 0), "3mf",
         "unpacks to more than 256 MiB"},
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

// A folder of side files of every kind, removed at the end.
class sidefolder {
  public:
    sidefolder() {
        root = std::filesystem::temp_directory_path() /
               ("vestil-side-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "model" / "sub");
        put("secret.bin", "secret");
        put("model/buf.bin", "inside");
        put("model/sub/deep.bin", "deeper");
        put("model/twice.bin", "inside");
        std::filesystem::create_hard_link(root / "model" / "twice.bin",
                                          root / "model" / "again.bin");
        std::filesystem::create_symlink("buf.bin", root / "model" / "near.bin");
        std::filesystem::create_symlink("../secret.bin", root / "model" / "far.bin");
        std::filesystem::create_directory_symlink("sub", root / "model" / "linkedsub");
        ::mkfifo((root / "model" / "fifo").c_str(), 0600);
        fd = ::open((root / "model").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    ~sidefolder() {
        ::close(fd);
        std::filesystem::remove_all(root);
    }
    void put(const std::string& name, const std::string& content) const {
        std::ofstream(root / name, std::ios::binary) << content;
    }
    std::filesystem::path root;
    int fd = -1;
};

TEST(SideFiles, OnlyRegularFilesOfOneNameInsideAreRead) {
    sidefolder d;
    ASSERT_GE(d.fd, 0);
    struct row {
        const char* name;
        sideopen got;
        const char* bytes; // or the start of the refusal
    };
    const row rows[] = {
        {"buf.bin", sideopen::read, "inside"},
        {"sub/deep.bin", sideopen::read, "deeper"},
        {"missing.bin", sideopen::absent, ""},
        {"near.bin", sideopen::refused, "is a symbolic link or lies behind one"},
        {"far.bin", sideopen::refused, "is a symbolic link or lies behind one"},
        {"linkedsub/deep.bin", sideopen::refused, "is a symbolic link or lies behind one"},
        {"fifo", sideopen::refused, "is not a regular file"},
        {"sub", sideopen::refused, "is not a regular file"},
        {"twice.bin", sideopen::refused, "has 2 names (hard links)"},
        {"again.bin", sideopen::refused, "has 2 names (hard links)"},
    };
    for (sidewalk walk : {sidewalk::best, sidewalk::stepwise})
        for (const row& r : rows) {
            SCOPED_TRACE(std::string(r.name) +
                         (walk == sidewalk::best ? "" : ", a step at a time"));
            std::string bytes, why;
            EXPECT_EQ(readbeneath(d.fd, r.name, &bytes, why, walk), r.got) << why;
            if (r.got == sideopen::read)
                EXPECT_EQ(bytes, r.bytes);
            else
                EXPECT_TRUE(why.starts_with(r.bytes)) << why;
        }
}

// A name swapped for a link to a file outside, again and again while it is read, never
// yields the outside file's bytes: what was checked is what is read.
TEST(SideFiles, ASwapBetweenCheckAndReadReachesNothingOutside) {
    sidefolder d;
    ASSERT_GE(d.fd, 0);
    const std::filesystem::path model = d.root / "model";
    std::atomic<bool> stop{false};
    std::thread swapper([&] {
        while (!stop) {
            std::error_code ec;
            std::filesystem::create_symlink("../secret.bin", model / "swap.lnk", ec);
            std::filesystem::rename(model / "swap.lnk", model / "buf.bin", ec);
            std::ofstream(model / "swap.reg") << "inside";
            std::filesystem::rename(model / "swap.reg", model / "buf.bin", ec);
        }
    });
    int read = 0, refused = 0;
    for (int i = 0; i < 4000; ++i) {
        std::string bytes, why;
        const sideopen got =
            readbeneath(d.fd, "buf.bin", &bytes, why, i % 2 ? sidewalk::stepwise : sidewalk::best);
        read += got == sideopen::read;
        refused += got == sideopen::refused;
        EXPECT_NE(bytes, "secret");
    }
    stop = true;
    swapper.join();
    EXPECT_EQ(read + refused, 4000);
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

// The fence around untrusted work, the gate before the reader of other formats, and the
// plain bytes that bring models back: each against what a hostile file or a broken
// reader can do.
#include "cadhelper.h"
#include "fence.h"
#include "fencedread.h"
#include "fixtures.h"
#include "foreign.h"
#include "gate.h"
#include "helper.h"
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

// The test's child program, told how to end.
fencestart child(const std::string& how, std::vector<std::string> more = {}) {
    fencestart s;
    s.program = KIT_FENCE_CHILD;
    s.args = {how};
    s.args.insert(s.args.end(), more.begin(), more.end());
    return s;
}

TEST(Fence, EachWayAChildCanEndIsTold) {
    struct row {
        const char* how;
        fenceend end;
    };
    const row rows[] = {
        {"returns", fenceend::done},
        {"aborts", fenceend::failed},
        {"crashes", fenceend::failed},
        {"exits", fenceend::failed},
        {"fails", fenceend::failed},
        {"cannot allocate", fenceend::toomuchmemory},
        {"loops", fenceend::toolong},
        {"waits", fenceend::toolong},
        {"allocates without end", fenceend::toomuchmemory},
        {"talks without end", fenceend::toolong},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.how);
        const fenceresult got = runfenced(small(), child(r.how));
        EXPECT_EQ(got.end, r.end);
        if (r.end == fenceend::done)
            EXPECT_EQ(got.bytes, std::string("a\0b", 3));
        else
            EXPECT_EQ(got.bytes, "");
    }
}

TEST(Fence, ProgressReachesTheWaitingSide) {
    std::vector<double> heard;
    const fenceresult got =
        runfenced(small(), child("tells"), [&](double f) { heard.push_back(f); });
    EXPECT_EQ(got.end, fenceend::done);
    EXPECT_EQ(got.bytes, std::string(100000, 'y'));
    ASSERT_GE(heard.size(), 2u);
    EXPECT_EQ(heard.back(), 0.75);
}

// The child reads what it is given on descriptor 0; what it writes on 1 and 2 reaches
// no one, and least of all its answer.
TEST(Fence, TheChildGetsItsInputAndNothingElseSpeaks) {
    const std::string bytes("model\0bytes", 11);
    const int input = bytesdescriptor(bytes);
    ASSERT_GE(input, 0);
    fencestart s = child("echoes");
    s.input = input;
    const fenceresult got = runfenced(small(), s);
    ::close(input);
    EXPECT_EQ(got.end, fenceend::done);
    EXPECT_EQ(got.bytes, bytes);
}

// The child is given its own settings of some variables and inherits the rest.
TEST(Fence, TheChildsEnvironmentIsOursWithItsOwnSettings) {
    ::setenv("KIT_FENCE_GIVEN", "ours", 1);
    ::setenv("KIT_FENCE_KEPT", "kept", 1);
    struct row {
        const char* name;
        const char* heard;
    };
    const row rows[] = {{"KIT_FENCE_GIVEN", "its own"},
                        {"KIT_FENCE_KEPT", "kept"},
                        {"KIT_FENCE_NEW", "new"},
                        {"KIT_FENCE_GIVE", "(unset)"}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        fencestart s = child("names", {r.name});
        s.environment = {"KIT_FENCE_GIVEN=its own", "KIT_FENCE_NEW=new"};
        const fenceresult got = runfenced(small(), s);
        EXPECT_EQ(got.end, fenceend::done);
        EXPECT_EQ(got.bytes, r.heard);
    }
    ::unsetenv("KIT_FENCE_GIVEN");
    ::unsetenv("KIT_FENCE_KEPT");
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
    const std::string said = testing::TempDir() + "fence-child-" + std::to_string(::getpid());
    std::remove(said.c_str());
    const pid_t parent = ::fork();
    ASSERT_GE(parent, 0);
    if (parent == 0) {
        fencelimits l = small();
        l.wallseconds = 600;
        runfenced(l, child("waits", {said}));
        ::_exit(0);
    }
    pid_t pid = 0;
    for (int tries = 0; tries < 1000 && pid == 0; ++tries) {
        std::ifstream(said) >> pid;
        if (pid == 0)
            ::usleep(10000);
    }
    ::kill(parent, SIGKILL);
    ::waitpid(parent, nullptr, 0);
    std::remove(said.c_str());
    ASSERT_GT(pid, 0);
    for (int tries = 0; tries < 1000 && !gone(pid); ++tries)
        ::usleep(10000);
    EXPECT_TRUE(gone(pid));
    if (!gone(pid))
        ::kill(pid, SIGKILL);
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
    GTEST_SKIP() << "the address sanitizer reserves more memory than the limit leaves";
#endif
    const fencelimits l = small();
    const fenceresult got = runfenced(
        l, child("maps past its memory", {std::to_string(l.memory + (std::size_t{64} << 20))}));
    EXPECT_EQ(got.end, fenceend::done);
    EXPECT_EQ(got.bytes, "refused");
}

// When the system starts no process (too many for the user), or the program is not
// there, that is what is said, not that the file's reader failed.
TEST(Fence, AReaderThatCannotStartSaysWhy) {
    fencestart nowhere;
    nowhere.program = "/nonexistent/vestil-reader";
    const fenceresult missing = runfenced(small(), nowhere);
    EXPECT_EQ(missing.end, fenceend::unstarted);
    EXPECT_EQ(missing.error, ENOENT);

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
        const fenceresult r = runfenced(small(), child("returns"));
        std::vector<loaded> models;
        std::string fault;
        readforeignbytes("model.obj", "v 0 0 0\n", "obj", models, fault);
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

// vestil-reader (or program) started directly, as anyone could start it, with an extra
// descriptor left open (not close-on-exec), input (or /dev/null) as descriptor 0 and
// the model's folder, when given, as descriptor 4. Returns its wait status, and its
// answer's text in said.
int startreader(const std::vector<std::string>& args, int folder, std::string& said,
                std::string program = readerprogram(), int input = -1) {
    const int leaked = ::open("/dev/null", O_RDONLY); // inherited: no O_CLOEXEC
    int answer[2];
    if (leaked < 0 || ::pipe2(answer, O_CLOEXEC) != 0)
        return -1;
    std::vector<std::string> words = {program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        // Out of the way first: the folder may be open as 3.
        const int high = folder >= 0 ? ::fcntl(folder, F_DUPFD, 10) : -1;
        if (::dup2(answer[1], 3) != 3 || (folder >= 0 && ::dup2(high, 4) != 4))
            ::_exit(126);
        for (int fd : {0, 1, 2})
            ::dup2(fd == 0 && input >= 0 ? input : null, fd);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(answer[1]);
    std::string bytes;
    char room[4096];
    for (ssize_t n; (n = ::read(answer[0], room, sizeof room)) > 0;)
        bytes.append(room, static_cast<std::size_t>(n));
    ::close(answer[0]);
    ::close(leaked);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // One result frame: 'r', its length, its bytes.
    if (bytes.size() >= 9 && bytes[0] == 'r')
        said = bytes.substr(9);
    return status;
}

// Each reader of strangers' files walls itself in before it reads, however it was
// started: no descriptor but its own, no new privileges, and a call that reading never
// makes ends it. The reader of PLY alone is a program of its own behind the same walls;
// vestil-cad, reading STEP and IGES, may open the one file it was given.
TEST(Reader, WallsItselfIn) {
    struct walled {
        const char* what;
        std::string program;
        std::vector<std::string> probe; // the arguments that ask the questions after them
    };
    std::vector<walled> rows = {
        {"vestil-reader", readerprogram(), {"probe", "", "", "0", "0", "none"}},
        {"vestil-plyreader", readerprogram("ply"), {"probe", "", "", "0", "0", "none"}}};
    if (cadbuilt())
        rows.push_back({"vestil-cad", helperprogram("vestil-cad"), {"read", "probe"}});
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("vestil-cadwalls-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
    std::ofstream(root / "given.step") << "ISO-10303-21;\n";
    std::ofstream(root / "beside.step") << "ISO-10303-21;\n";
    std::string landlock; // as the first row found the kernel: each row must find the same
    for (const walled& w : rows) {
        SCOPED_TRACE(w.what);
        const int input = ::open((root / "given.step").c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(input, 0);
        std::vector<std::string> args = w.probe;
        args.insert(args.end(), {"fds", "nonewprivs", "open:/proc/self/fd/0",
                                 "open:" + (root / "beside.step").string()});
        std::string said;
        int status = startreader(args, -1, said, w.program, input);
        ::close(input);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_NE(said.find("\nfds 0 1 2 3\n"), std::string::npos) << said;
        EXPECT_NE(said.find("\nnonewprivs 1\n"), std::string::npos) << said;
        if (landlock.empty())
            landlock = said.substr(0, said.find('\n'));
        EXPECT_TRUE(said.starts_with(landlock + "\n")) << said;
        if (w.what == std::string("vestil-cad") && landlock == "landlock 1") {
            EXPECT_NE(said.find("open:/proc/self/fd/0 opened\n"), std::string::npos) << said;
            EXPECT_NE(said.find("beside.step " + std::string(std::strerror(EACCES))),
                      std::string::npos)
                << said;
        }

        args = w.probe;
        args.push_back("socket");
        status = startreader(args, -1, said, w.program);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSYS) << status;

        // Through the fence, a child so ended is a reader that failed.
        fencestart start;
        start.program = w.program;
        start.args = args;
        EXPECT_EQ(runfenced(small(), start).end, fenceend::failed);
    }
    std::filesystem::remove_all(root);
}

// Where the kernel offers it, the reader may open files for reading beneath the model's
// folder and nowhere else: not a sibling folder whose name begins as the folder's does,
// not through a link into it, not anywhere else.
TEST(Reader, OpensNothingOutsideTheModelsFolder) {
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("vestil-walls-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "models");
    std::filesystem::create_directories(root / "models-evil");
    std::ofstream(root / "models" / "inside.bin") << "inside";
    std::ofstream(root / "models-evil" / "secret.bin") << "secret";
    std::filesystem::create_symlink("../models-evil/secret.bin", root / "models" / "evil.bin");
    const int folder = ::open((root / "models").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    struct row {
        std::filesystem::path path;
        const char* said;
    };
    const std::string denied = std::strerror(EACCES);
    const row rows[] = {
        {root / "models" / "inside.bin", "opened"},
        {root / "models" / "evil.bin", denied.c_str()},
        {root / "models-evil" / "secret.bin", denied.c_str()},
        {root / "outside.bin", denied.c_str()},
        {"/etc/passwd", denied.c_str()},
    };
    std::ofstream(root / "outside.bin") << "outside";
    std::vector<std::string> args = {"probe", "", "", "0", "0", "fd"};
    for (const row& r : rows)
        args.push_back("open:" + r.path.string());
    std::string said;
    const int status = startreader(args, folder, said);
    ::close(folder);
    std::filesystem::remove_all(root);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    if (said.starts_with("landlock 0"))
        GTEST_SKIP() << "the kernel offers no restriction of files (Landlock)";
    for (const row& r : rows)
        EXPECT_NE(said.find("open:" + r.path.string() + " " + r.said + "\n"), std::string::npos)
            << said;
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
        std::filesystem::create_directories(root / "model-evil");
        put("model-evil/secret.bin", "secret");
        put("model/buf.bin", "inside");
        put("model/sub/deep.bin", "deeper");
        put("model/twice.bin", "inside");
        std::filesystem::create_hard_link(root / "model" / "twice.bin",
                                          root / "model" / "again.bin");
        std::filesystem::create_symlink("buf.bin", root / "model" / "near.bin");
        std::filesystem::create_symlink("../secret.bin", root / "model" / "far.bin");
        std::filesystem::create_symlink("../model-evil/secret.bin", root / "model" / "evil.bin");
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
        // A sibling whose name begins with the folder's is no part of it.
        {"evil.bin", sideopen::refused, "is a symbolic link or lies behind one"},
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

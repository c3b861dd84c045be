#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/AtomicFile.h"
#include "engine/Bitmap.h"
#include "engine/JsonReader.h"
#include "engine/RegularFile.h"
#include "support/WholeFile.h"

// The one read every file of the game goes through, the JSON read on top of it, and the whole-file write: what
// is not a plain file within its limit is refused at once (a FIFO without a writer, a link to /dev/zero), and a
// write the disk refuses leaves nothing behind.
namespace {
namespace fs = std::filesystem;
using engine::AtomicFile;
using engine::JsonReader;
using engine::RegularFile;

class GuardedFiles : public ::testing::Test {
protected:
    fs::path folder = fs::temp_directory_path() / ("vorlo-guarded-" + std::to_string(::getpid()));
    void SetUp() override {
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    fs::path Write(const std::string& name, const std::string& text) {
        std::ofstream(folder / name, std::ios::binary) << text;
        return folder / name;
    }
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// The file size limit of the process for one test, as a full disk: writes past it fail (EFBIG) instead of
// killing the process, as the game ignores SIGXFSZ.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous);
        rlimit limited = previous;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
    }

private:
    rlimit previous{};
    void (*previousHandler)(int) = nullptr;
};

TEST_F(GuardedFiles, OnlyAPlainFileWithinItsLimitIsRead) {
    const fs::path fifo = folder / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", folder / "zero");
    fs::create_directories(folder / "folder");
    Write("exact", std::string(100, 'x'));
    Write("over", std::string(101, 'x'));
    Write("empty", "");
    fs::create_symlink(folder / "exact", folder / "link");
    struct Case {
        const char* name;
        bool read;
        const char* reason;
    };
    const Case cases[] = {
        {"exact", true, ""},
        {"empty", true, ""},
        {"link", true, ""},  // a link to a plain file is that file
        {"over", false, "is too large (101 bytes, at most 100)"},
        {"fifo", false, "is not a regular file"},
        {"zero", false, "is not a regular file"},
        {"folder", false, "is not a regular file"},
        {"missing", false, "(no such file)"},
    };
    for (const Case& c : cases) {
        const fs::path file = folder / c.name;
        std::string text = "untouched", error;
        EXPECT_EQ(RegularFile::Read(file, 100, text, error), c.read) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        if (!c.read) {
            EXPECT_EQ(text, "untouched") << c.name;
        }
        std::vector<uint8_t> bytes;
        EXPECT_EQ(RegularFile::Read(file, 100, bytes, error), c.read) << c.name;
        EXPECT_EQ(RegularFile::Open(file, 100, error) != nullptr, c.read) << c.name;
        EXPECT_EQ(RegularFile::Check(file, 100, error), c.read) << c.name;
    }
    // A file longer than its size says (one of /proc, or one that grew after it was opened) stops at the limit.
    std::string status, reason;
    EXPECT_FALSE(RegularFile::Read("/proc/self/status", 10, status, reason));
    EXPECT_NE(reason.find("is too large (more than 10 bytes)"), std::string::npos) << reason;
    EXPECT_TRUE(RegularFile::Read("/proc/self/status", 1 << 20, status, reason)) << reason;
    EXPECT_NE(status.find("Name:"), std::string::npos);

    std::string text, error;
    ASSERT_TRUE(RegularFile::Read(folder / "exact", 100, text, error));
    EXPECT_EQ(text, std::string(100, 'x'));
    EXPECT_FALSE(RegularFile::Exists(folder / "missing"));
    EXPECT_TRUE(RegularFile::Exists(folder / "fifo"));
}

TEST_F(GuardedFiles, JsonOverItsSizeOrDepthIsRefusedBeforeItIsParsed) {
    auto nested = [](int levels) { return std::string(levels, '[') + std::string(levels, ']'); };
    struct Case {
        std::string text;
        bool parsed;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {nested(8), true, ""},
        {nested(9), false, "is nested deeper than 8 levels"},
        {R"({"a": "[[[[[[[[[[[[[[[[[[[[", "b": "\"{{{{{{{{{{{{{{{"})", true, ""},  // brackets in strings are text
        {nested(500), false, "is nested deeper than 8 levels"},
        {std::string(1000, ' ') + "1", true, ""},
        {std::string(1001, ' ') + "1", false, "is larger than 1001 bytes"},
        {"{broken", false, "is not JSON"},
    };
    for (const Case& c : cases) {
        std::string error;
        const bool parsed = JsonReader::Parse(c.text, 1001, 8, error).has_value();
        EXPECT_EQ(parsed, c.parsed) << c.text.substr(0, 40);
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text.substr(0, 40) << ": " << error;
    }
    // The depth is counted outside strings only, escapes and empty strings included.
    struct DepthCase {
        const char* text;
        int depth;
    };
    const DepthCase depths[] = {
        {"1", 0},
        {"[]", 1},
        {R"({"a": [[1], [2]], "b": {}})", 3},
        {R"(["", [[[]]]])", 4},
        {R"(["\\", [[[]]]])", 4},
        {R"(["\"[[[", [[]]])", 3},
        {R"(["\\\"[[[", [[]]])", 3},
    };
    for (const DepthCase& c : depths) EXPECT_EQ(JsonReader::Depth(c.text), c.depth) << c.text;

    const fs::path fifo = folder / "fifo.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string error;
    EXPECT_FALSE(JsonReader::ReadFile(fifo, 1000, 8, error));
    EXPECT_NE(error.find("is not a regular file"), std::string::npos) << error;
    EXPECT_TRUE(JsonReader::ReadFile(Write("ok.json", R"({"k": [1]})"), 1000, 8, error).has_value());
}

TEST_F(GuardedFiles, AWholeFileAppearsCompleteOrNotAtAll) {
    std::string error;
    const fs::path target = folder / "board.json";
    ASSERT_TRUE(AtomicFile::Write(target, "first", error)) << error;
    EXPECT_EQ(ReadWholeFile(target), "first");
    // A stale temporary from an earlier run (here a FIFO that would hold a plain open) is replaced.
    ASSERT_EQ(::mkfifo((folder / "board.json.tmp").c_str(), 0600), 0);
    ASSERT_TRUE(AtomicFile::Write(target, "second", error)) << error;
    EXPECT_EQ(ReadWholeFile(target), "second");
    EXPECT_EQ(Files(), std::vector<std::string>{"board.json"});
    {
        FileSizeLimit full(4096);
        EXPECT_FALSE(AtomicFile::Write(target, std::string(64 * 1024, 'x'), error));
    }
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    EXPECT_EQ(ReadWholeFile(target), "second") << "the file is as it was";
    EXPECT_EQ(Files(), std::vector<std::string>{"board.json"}) << "no temporary file is left";
    EXPECT_FALSE(AtomicFile::Write(folder / "gone" / "x", "y", error)) << "a folder that is not there";
}

// What stands under a name as a pipe or a device gets the bytes as they are (a script reading a screenshot from a
// FIFO); a plain file or nothing is not a stream.
TEST_F(GuardedFiles, APipeOrADeviceIsWrittenThrough) {
    const fs::path fifo = folder / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    Write("plain", "x");
    EXPECT_TRUE(AtomicFile::IsStream(fifo));
    EXPECT_TRUE(AtomicFile::IsStream("/dev/null"));
    EXPECT_FALSE(AtomicFile::IsStream(folder / "plain"));
    EXPECT_FALSE(AtomicFile::IsStream(folder / "missing"));
    std::string received;
    std::thread reader([&] { received = ReadWholeFile(fifo); });
    std::string error;
    EXPECT_TRUE(AtomicFile::WriteThrough(fifo, "through the pipe", error)) << error;
    reader.join();
    EXPECT_EQ(received, "through the pipe");
    EXPECT_TRUE(AtomicFile::WriteThrough("/dev/null", "gone", error)) << error;
    EXPECT_FALSE(AtomicFile::WriteThrough("/dev/full", "no room", error)) << "a device that refuses the bytes";
    EXPECT_FALSE(AtomicFile::WriteThrough(folder / "missing-folder" / "x", "y", error));
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}

// A picture written to a disk that fills up is reported as not written and leaves no file, and one that
// replaces an earlier picture leaves the earlier one whole.
TEST_F(GuardedFiles, APictureTheDiskCannotTakeIsReportedAndLeavesNoPartialFile) {
    engine::Bitmap noise(256, 256, engine::Bitmap::Format::Rgba32);
    uint32_t state = 12345;
    for (size_t i = 0; i < static_cast<size_t>(noise.Pitch()) * noise.Height(); ++i) {
        state = state * 1664525u + 1013904223u;
        noise.Data()[i] = static_cast<uint8_t>(state >> 24);  // does not compress: the file is some 256 KB
    }
    engine::Bitmap small(4, 4, engine::Bitmap::Format::Rgb24);
    const fs::path earlier = folder / "earlier.png";
    ASSERT_TRUE(small.SavePng(earlier));
    const std::string before = ReadWholeFile(earlier);
    std::string error;
    {
        FileSizeLimit full(128 * 1024);
        EXPECT_FALSE(noise.SavePng(folder / "shot.png", &error));
        EXPECT_FALSE(noise.SavePng(earlier, &error));
    }
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(Files(), std::vector<std::string>{"earlier.png"});
    EXPECT_EQ(ReadWholeFile(earlier), before);

    // With room, the same picture is written and reads back pixel for pixel.
    ASSERT_TRUE(noise.SavePng(folder / "shot.png", &error)) << error;
    auto back = engine::Bitmap::LoadFile(folder / "shot.png");
    ASSERT_TRUE(back);
    ASSERT_EQ(back->Width(), 256);
    EXPECT_TRUE(std::equal(noise.Data(), noise.Data() + 256 * 256 * 4, back->Data()));
}

}  // namespace

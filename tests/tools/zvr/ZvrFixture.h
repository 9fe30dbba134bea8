#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// Runs the built zvr binary in a scratch directory of its own and keeps
// what it wrote to its two output streams.
class ZvrFixture : public ::testing::Test {
public:
    struct RunResult {
        int status = -1;
        // Standard output without the provenance line of a --json run ...
        std::string out;
        std::string err;
        // ... which is kept here (empty when there was none).
        std::string provenance;
    };

    // The first line of a --json run states where its reports come from;
    // every reader of the reports skips it.
    static bool isProvenanceLine(const std::string& text) { return text.rfind("{\"run\":", 0) == 0; }

    // Splits the provenance line off the front of a run's output.
    static std::string withoutProvenance(const std::string& text, std::string* provenance = nullptr)
    {
        if (!isProvenanceLine(text))
            return text;
        const std::size_t end = text.find('\n');
        if (provenance)
            *provenance = text.substr(0, end);
        return end == std::string::npos ? std::string() : text.substr(end + 1);
    }

protected:
    void SetUp() override
    {
        directory = std::filesystem::temp_directory_path() /
                    ("zvr_" + std::to_string(::getpid()) + "_" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(directory);
    }
    void TearDown() override { std::filesystem::remove_all(directory); }

    std::string write(const std::string& name, const std::string& text)
    {
        std::ofstream file(directory / name, std::ios::binary);
        file << text;
        return name;
    }

    static std::string readAll(const std::filesystem::path& path)
    {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

    // With a time limit, zvr is stopped after that many seconds (status 124)
    // instead of holding up the tests when it hangs or reads without end.
    // With a memory limit, zvr may map at most that many MiB of address
    // space: an allocation beyond it fails as on a machine without the
    // memory. (Builds with AddressSanitizer, which reserves terabytes of
    // address space for itself, ignore it.)
    RunResult run(const std::string& arguments, int timeLimitSeconds = 0, int memoryLimitMiB = 0)
    {
        const auto outPath = directory / "stdout.txt";
        const auto errPath = directory / "stderr.txt";
        std::string limit =
            timeLimitSeconds > 0 ? "timeout " + std::to_string(timeLimitSeconds) + " " : std::string();
        if (memoryLimitMiB > 0 && !addressSanitized)
            limit = "ulimit -v " + std::to_string(memoryLimitMiB * 1024) + " && " + limit;
        const std::string command = "cd '" + directory.string() + "' && " + limit + "'" ZVR_PATH "' " + arguments +
                                    " > '" + outPath.string() + "' 2> '" + errPath.string() + "'";
        const int raw = std::system(command.c_str());
        RunResult result;
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        result.out = withoutProvenance(readAll(outPath), &result.provenance);
        result.err = readAll(errPath);
        return result;
    }

    std::filesystem::path directory;

#if defined(__SANITIZE_ADDRESS__)
    static constexpr bool addressSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    static constexpr bool addressSanitized = true;
#else
    static constexpr bool addressSanitized = false;
#endif
#else
    static constexpr bool addressSanitized = false;
#endif
};

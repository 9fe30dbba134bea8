// Feeds arbitrary bytes to the dish snapshot loader, the way `zvr run
// --load-state` takes a file: read, size a world by it, apply, iterate a
// few times, report, save, and read the saved file back.
//
// The first byte of an input says what the rest is. Even: a whole snapshot
// file, envelope and all, so that the envelope's checks are reached. Odd:
// the document alone, which the driver wraps in a valid envelope, so that
// mutations get past the checksums to the document's own checks. Seeds of
// both kinds come from snapshots zvr wrote (see fuzz/snapshot-corpus).

#include "tools/zvr/HeadlessWorld.h"
#include "tools/zvr/WorldReport.h"
#include "world/LoadedSnapshot.h"
#include "world/SnapshotFile.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Lattices the driver builds a world for. zvr takes sides up to
// HeadlessWorld::maxSide, but a world that large costs a second per input;
// the loader's checks do not depend on the size, and the seeds are small.
constexpr int largestSide = 64;
constexpr int iterations = 3;

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

// A refusal is one line that says something.
void checkMessage(const std::string& message)
{
    check(!message.empty() && message.find('\n') == std::string::npos);
}

std::string scratchPath(const char* name)
{
    return "/tmp/zorvane_fuzz_snapshot_" + std::to_string(::getpid()) + "_" + name + ".zvw";
}

bool writeRaw(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(file);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    static const std::string input = scratchPath("input");
    static const std::string saved = scratchPath("saved");
    std::string message;
    if ((data[0] & 1) == 0) {
        if (!writeRaw(input, data + 1, size - 1))
            return 0;
    } else {
        const std::vector<std::uint8_t> document(data + 1, data + size);
        if (!SnapshotFile::write(input, document, message))
            return 0;
    }

    LoadedSnapshot snapshot;
    if (!snapshot.read(input, message)) {
        checkMessage(message);
        return 0;
    }
    const int width = snapshot.width();
    const int height = snapshot.height();
    if (!HeadlessWorld::latticeRefusal(width, height).empty() || width > largestSide || height > largestSide)
        return 0;

    auto headless = std::make_unique<HeadlessWorld>(1, width, height);
    headless->world.setDiagnostics(nullptr);
    // What read() accepted, apply takes on a world of its size.
    check(headless->loadState(snapshot, message));
    for (int i = 0; i < iterations; ++i)
        headless->iterate();
    std::ostringstream out;
    writeReportTable(out, worldReport(headless->world, true));
    out << worldReport(headless->world, true).dump();

    // A save may refuse (the iterations may have taken a count past its
    // limit), but what it writes, the loader takes.
    std::remove(saved.c_str());
    if (!headless->saveState(saved, message)) {
        checkMessage(message);
        return 0;
    }
    LoadedSnapshot again;
    check(again.read(saved, message));
    check(again.width() == width && again.height() == height);
    auto second = std::make_unique<HeadlessWorld>(1, width, height);
    second->world.setDiagnostics(nullptr);
    check(second->loadState(again, message));
    return 0;
}

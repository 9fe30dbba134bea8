#pragma once

#include "world/DishControls.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <string>

class Petri;

// A snapshot file read, checked for damage and parsed, but not yet applied
// to a world. A caller that must build a world of the snapshot's lattice
// size first (zvr) reads the file once, sizes the world by width() and
// height(), then applies it. WorldSnapshot::load does both steps in one.
class LoadedSnapshot {
public:
    LoadedSnapshot();
    ~LoadedSnapshot();
    LoadedSnapshot(const LoadedSnapshot&) = delete;
    LoadedSnapshot& operator=(const LoadedSnapshot&) = delete;

    // Reads `path`: the envelope and its checksums, the entry count, the
    // document and its lattice size. False with a one-line `message`.
    bool read(const std::string& path, std::string& message);

    // The lattice size of the dish read last.
    int width() const { return latticeWidth; }
    int height() const { return latticeHeight; }

    // Checks the document read last against `world` (sizes, references,
    // that the rule text compiles) and only then replaces the world's whole
    // state and `controls`; see WorldSnapshot::load. False with a one-line
    // `message`, and nothing changed, when it is refused or nothing was read.
    bool applyTo(Petri& world, DishControls& controls, std::string& message) const;

private:
    std::string path;
    std::unique_ptr<nlohmann::json> document;
    // The file's format version (SnapshotFile).
    std::uint32_t version = 0;
    int latticeWidth = 0;
    int latticeHeight = 0;
};

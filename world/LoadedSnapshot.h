#pragma once

#include "world/DishControls.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Petri;

// A snapshot file read and checked whole, but not yet applied to a world. A
// caller that must build a world of the snapshot's lattice size first (zvr)
// reads the file once, sizes the world by width() and height(), then
// applies it; since every check that does not need the world is made by
// read(), a refused file costs no world. WorldSnapshot::load does both
// steps in one.
class LoadedSnapshot {
public:
    LoadedSnapshot();
    ~LoadedSnapshot();
    LoadedSnapshot(const LoadedSnapshot&) = delete;
    LoadedSnapshot& operator=(const LoadedSnapshot&) = delete;

    // Reads `path` and checks everything that does not depend on the world
    // it will be applied to: the envelope and its checksums, the document's
    // entry count and depth, its layout, that the rule text compiles, that
    // sizes, references and indices agree with each other. False with a
    // one-line `message`, and nothing kept, when it is refused.
    bool read(const std::string& path, std::string& message);

    // The lattice size of the dish read last.
    int width() const { return latticeWidth; }
    int height() const { return latticeHeight; }

    // Checks that the dish read last has the lattice size of `world` and
    // only then replaces the world's whole state and `controls`; see
    // WorldSnapshot::load. False with a one-line `message`, and nothing
    // changed, when it is refused or nothing was read.
    bool applyTo(Petri& world, DishControls& controls, std::string& message) const;

    // Empty when read() would accept the document `document`, whose CBOR
    // encoding is `bytes`; otherwise why it would refuse it, in the words
    // of its message without the file's name. A save checks what it is
    // about to write with this, so that it never writes a file the loader
    // refuses.
    static std::string refusalOf(const std::vector<std::uint8_t>& bytes, const nlohmann::json& document);

private:
    struct Dish;

    std::string path;
    std::unique_ptr<Dish> dish;
    int latticeWidth = 0;
    int latticeHeight = 0;
};

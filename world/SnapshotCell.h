#pragma once

#include "lattice/CellVariables.h"
#include "lattice/Vec2.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

class Cell;
class Lattice;
class Petri;

// One cell as a snapshot holds it: a plain record between a live cell and
// the file, so that a load can check every cell before it touches the
// world. layout() is the one statement of a cell record's fields (their
// keys, order, encodings and the bounds a reader holds them to); the
// snapshot writer (WorldSnapshot.cpp) and reader (WorldSnapshotLoad.cpp)
// both walk it, each with its own visitor per kind of field, so the two
// cannot disagree on a field.
struct SnapshotCell {
    // Bits of `flags`.
    static constexpr int monitoredFlag = 1;
    static constexpr int customColourFlag = 2;
    static constexpr int touchingObstructedFlag = 4;

    int id = 0;
    std::vector<float> variables;
    std::vector<float> variablesNext;
    std::vector<VectorValue> vectors;
    Vec2 centroid;
    Vec2 ppLocation;
    float ppOrientation = 0.0f;
    Vec2 ppScale;
    Vec2 scaleInside;
    Vec2 scaleOutside;
    float scaleAdjust = 0.0f;
    Vec2 desiredVector;
    int centreSite = -1; // site number, -1 for none
    int ppMoveVector = -1;
    int cleavageVector = -1;
    int daughterSide = 0;
    int flags = 0;
    int parent = 0;
    int birth = 0;

    // What the rules and the lattice allow a record to hold, for the reader.
    struct Bounds {
        std::size_t variables = 0;
        std::size_t vectors = 0;
        int siteCount = 0;
    };

    // The kinds of field. A visitor is called as visit(key, field, kind,
    // sinceVersion): the format version that added the field, which files
    // of older versions lack (the reader then leaves the field as it is).
    struct Integer {
        int low;
        int high;
    };
    // A byte string of `count` floats.
    struct Floats {
        std::size_t count;
    };
    // A byte string of `count` vectors, the floats of vectorFields() each.
    struct Vectors {
        std::size_t count;
    };
    // A byte string of the floats of several fields, in the order listed;
    // the field is an array of pointers to them.
    struct FloatGroup {};

    // The floats of one vector variable in the order a Vectors field holds
    // them. `Vector` is VectorValue or const VectorValue.
    template <typename Vector>
    static auto vectorFields(Vector& v)
    {
        return std::array{&v.x, &v.y, &v.offset_angle, &v.force, &v.translation};
    }
    static constexpr std::size_t floatsPerVector = 5;

    // The cell's record of `cell`, on `lattice`.
    static SnapshotCell of(const Cell& cell, const Lattice& lattice);

    // Writes the record into `cell` of `world`, whose lattice the record's
    // centre site has been checked against.
    void restoreInto(Cell& cell, Petri& world) const;

    // The fields of a record, in file order. `Record` is SnapshotCell or
    // const SnapshotCell; `bounds` matter to a reader only.
    template <typename Record, typename Visit>
    static void layout(Record& cell, const Bounds& bounds, Visit&& visit)
    {
        constexpr int most = std::numeric_limits<int>::max();
        const int lastVector = static_cast<int>(bounds.vectors) - 1;
        visit("id", cell.id, Integer{0, most}, 1);
        visit("variables", cell.variables, Floats{bounds.variables}, 1);
        visit("variablesNext", cell.variablesNext, Floats{bounds.variables}, 1);
        visit("vectors", cell.vectors, Vectors{bounds.vectors}, 1);
        // Position, presumed frame and drawing scales: fourteen floats.
        auto shape = std::array{&cell.centroid.x,    &cell.centroid.y,    &cell.ppLocation.x,   &cell.ppLocation.y,
                                &cell.ppOrientation, &cell.ppScale.x,     &cell.ppScale.y,      &cell.scaleInside.x,
                                &cell.scaleInside.y, &cell.scaleOutside.x, &cell.scaleOutside.y, &cell.scaleAdjust,
                                &cell.desiredVector.x, &cell.desiredVector.y};
        visit("shape", shape, FloatGroup{}, 1);
        visit("centreSite", cell.centreSite, Integer{-1, bounds.siteCount - 1}, 1);
        visit("ppMoveVector", cell.ppMoveVector, Integer{-1, lastVector}, 1);
        visit("cleavageVector", cell.cleavageVector, Integer{-1, lastVector}, 1);
        visit("daughterSide", cell.daughterSide, Integer{0, 1}, 1);
        visit("flags", cell.flags, Integer{0, monitoredFlag | customColourFlag | touchingObstructedFlag}, 1);
        visit("parent", cell.parent, Integer{0, most}, 2);
        visit("birth", cell.birth, Integer{0, most}, 2);
    }
};

#pragma once

#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

// Mean squared displacement of cells from one report to the next of a run.
//
// Positions are centroids on the torus; between consecutive reports each
// cell's step is the minimal image of its change, and the steps add up to an
// unwrapped track. The reference is the first report recorded, or the first
// at or after a given iteration; cells are followed by id, and only those
// present at the reference count.
class MotionTracker {
public:
    // One cell at one report.
    struct Sample {
        int id = 0;
        int state = 0;
        double x = 0.0;
        double y = 0.0;
    };

    // The displacement figures of one report; all empty before the
    // reference and when no cell of the reference is left.
    struct Figures {
        std::optional<int> referenceIteration;
        // Mean |u(t) - u(ref)|^2 over the followed cells ...
        std::optional<double> all;
        // ... by their state now (only states with followed cells) ...
        std::map<int, double> byState;
        // ... and after removing their mean displacement.
        std::optional<double> driftCorrected;
    };

    // A tracker on a torus of the given sides. `from`: the iteration of the
    // reference report (the first report at or after it); none: the first.
    MotionTracker(int width, int height, std::optional<int> from = std::nullopt);

    // Takes the cells of the report at `iteration` and gives its figures.
    Figures record(int iteration, const std::vector<Sample>& cells);
    // Forgets every track and the reference (a new series).
    void reset();

private:
    struct Track {
        double x = 0.0;
        double y = 0.0;
        double unwrappedX = 0.0;
        double unwrappedY = 0.0;
        double referenceX = 0.0;
        double referenceY = 0.0;
        bool followed = false;
        bool seen = false;
    };

    double width;
    double height;
    std::optional<int> referenceFrom;
    std::optional<int> referenceIteration;
    std::unordered_map<int, Track> tracks;
};

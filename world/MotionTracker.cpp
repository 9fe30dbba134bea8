/*
 * Follows cells by id across reports and turns each report into mean squared displacement figures.
 * record first folds the samples into per-id tracks of unwrapped positions and drops ids that are
 * absent. It then fixes the reference once per series and averages over the followed cells present
 * now. width and height are the torus sides used to unwrap each step. reset starts a new series.
 */
#include "world/MotionTracker.h"

#include "world/CellGeometry.h"

MotionTracker::MotionTracker(int widthInSites, int heightInSites, std::optional<int> from)
    : width(widthInSites), height(heightInSites), referenceFrom(from)
{
}

void MotionTracker::reset()
{
    tracks.clear();
    referenceIteration.reset();
}

MotionTracker::Figures MotionTracker::record(int iteration, const std::vector<Sample>& cells)
{
    // The seen flags are cleared so that the erase loop below drops every id missing from this
    // report.
    for (auto& [id, track] : tracks)
        track.seen = false;
    for (const Sample& sample : cells) {
        auto found = tracks.find(sample.id);
        if (found == tracks.end()) {
            // A new track starts unwrapped at its sample position with followed false. A cell that
            // first appears after the reference never enters the figures.
            Track track;
            track.x = track.unwrappedX = sample.x;
            track.y = track.unwrappedY = sample.y;
            track.seen = true;
            tracks.emplace(sample.id, track);
            continue;
        }
        Track& track = found->second;
        // Only the minimal image of the change is added, so a cell that crosses the wrap keeps a
        // continuous unwrapped track.
        track.unwrappedX += CellGeometry::minimalImage(sample.x - track.x, width);
        track.unwrappedY += CellGeometry::minimalImage(sample.y - track.y, height);
        track.x = sample.x;
        track.y = sample.y;
        track.seen = true;
    }
    // A cell gone from the dish does not come back (ids are never reused).
    for (auto it = tracks.begin(); it != tracks.end();) {
        if (!it->second.seen)
            it = tracks.erase(it);
        else
            ++it;
    }

    // The reference is taken once per series. It is the first report, or the first whose iteration
    // is at or after referenceFrom. Every track that exists at that moment becomes followed.
    if (!referenceIteration && (!referenceFrom || iteration >= *referenceFrom)) {
        referenceIteration = iteration;
        for (auto& [id, track] : tracks) {
            track.referenceX = track.unwrappedX;
            track.referenceY = track.unwrappedY;
            track.followed = true;
        }
    }

    Figures figures;
    if (!referenceIteration)
        return figures;
    figures.referenceIteration = referenceIteration;

    double sumSquares = 0.0;
    double sumX = 0.0;
    double sumY = 0.0;
    long long followed = 0;
    std::map<int, std::pair<double, long long>> perState;
    for (const Sample& sample : cells) {
        // at() finds every id here, because the first loop inserted or kept each sample's id.
        const Track& track = tracks.at(sample.id);
        if (!track.followed)
            continue;
        const double dx = track.unwrappedX - track.referenceX;
        const double dy = track.unwrappedY - track.referenceY;
        const double square = dx * dx + dy * dy;
        sumSquares += square;
        sumX += dx;
        sumY += dy;
        ++followed;
        auto& entry = perState[sample.state];
        entry.first += square;
        ++entry.second;
    }
    // When no followed cell remains, only referenceIteration is set and byState stays empty.
    if (followed == 0)
        return figures;
    const double n = static_cast<double>(followed);
    figures.all = sumSquares / n;
    const double meanX = sumX / n;
    const double meanY = sumY / n;
    // Mean of |d - <d>|^2 = <|d|^2> - |<d>|^2, but summed directly to keep
    // small differences of large numbers out.
    double corrected = 0.0;
    for (const Sample& sample : cells) {
        const Track& track = tracks.at(sample.id);
        if (!track.followed)
            continue;
        // This second pass takes the mean displacement off each followed cell before squaring.
        const double dx = track.unwrappedX - track.referenceX - meanX;
        const double dy = track.unwrappedY - track.referenceY - meanY;
        corrected += dx * dx + dy * dy;
    }
    figures.driftCorrected = corrected / n;
    for (const auto& [state, entry] : perState)
        figures.byState[state] = entry.first / static_cast<double>(entry.second);
    return figures;
}

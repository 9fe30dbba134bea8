#pragma once

#include "media/MovieWriter.h"
#include "tools/zvr/FrameFolder.h"

#include <memory>
#include <string>

class Petri;

// What the command line asks to record: a movie or a folder of frames, or
// neither when both names are empty.
struct RecordingOptions {
    std::string movieFile;
    std::string framesFolder;
    int framesPerSecond = 10;
};

// Records the dish of a run as pictures (the same ones --image writes at
// that scale): the dish before the first iteration, then after every
// `every` iterations. Frame k therefore shows iteration k * every, and a
// last stretch shorter than `every` gives no frame. The pictures go into a
// movie through ffmpeg or into a folder of numbered PNG files.
class DishRecorder {
public:
    // Empty when the options can be carried out, otherwise one line saying
    // why not. Checked before any work: the movie's extension, ffmpeg on
    // PATH, a positive interval, one output only, a folder that can be
    // written (a missing frame folder is created here).
    static std::string refusal(const RecordingOptions& options, int every);

    DishRecorder(const RecordingOptions& options, int scale);

    // True when a movie or a frame folder was asked for.
    bool active() const;

    // Opens the output and records the dish as it stands, as frame 0.
    // False with a one-line message.
    bool start(const Petri& world, std::string& message);

    // Records the dish as the next frame. False with a one-line message when
    // the output failed; a failed movie is already removed then.
    bool record(const Petri& world, std::string& message);

    // Completes the movie (ffmpeg finishes and the file takes its name).
    // False with a one-line message.
    bool finish(std::string& message);

private:
    RecordingOptions options;
    int scale = 1;
    std::unique_ptr<MovieWriter> movie;
    std::unique_ptr<FrameFolder> frames;
};

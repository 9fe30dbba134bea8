#pragma once

#include "app/WindowGrabber.h"
#include "media/MovieWriter.h"

#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/System/Vector2.hpp>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

// Records one rectangle of the window, frame after frame, as an MP4 movie
// named by the date and time it started. The pixels are read back from the
// drawn frame and handed to a MovieWriter, whose own thread feeds ffmpeg:
// the frame loop waits for the read-back, not for the encoder or the disk
// (unless the encoder falls several frames behind).
class ScreenRecorder {
public:
    // Movies play at the window's frame limit, so a machine that keeps up
    // shows them at the pace the user saw.
    static constexpr int framesPerSecond = 60;
    // A window's frames are small, so an encoder that takes nothing for
    // seconds has stopped; the window is frozen while it waits, so the
    // limits are far shorter than a batch run's.
    static constexpr std::chrono::milliseconds stallLimit{5000};
    static constexpr std::chrono::milliseconds finishLimit{20000};

    ScreenRecorder() = default;
    ScreenRecorder(const ScreenRecorder&) = delete;
    ScreenRecorder& operator=(const ScreenRecorder&) = delete;
    // Ends a movie still being recorded, as stop() does.
    ~ScreenRecorder();

    // Starts a movie of frames of `frameSize` pixels in `directory`, named
    // "zorvane2d-YYYYMMDD-HHMMSS.mp4" by the present moment in local time
    // (with "-2", "-3", ... added when a file of that name exists). The name
    // is held by an empty file from the start (NewFile::reserve), which the
    // finished movie replaces in one rename. False with a one-line message
    // when ffmpeg is missing or would not start; nothing is left on disk then.
    [[nodiscard]] bool start(const std::string& directory, sf::Vector2i frameSize, std::string& message);

    // Reads `area` of the drawn window (its size must be the frame size) and
    // queues it. False with a message when the area does not fit the window
    // or the movie or ffmpeg failed; the recording goes on until stop().
    [[nodiscard]] bool addFrame(sf::RenderWindow& window, const sf::IntRect& area, std::string& message);

    // Ends the movie. True when it was written (the message says where and
    // how many frames); false with the reason otherwise, e.g. when no frame
    // came, in which case no file is left (not even the empty one that held
    // the name).
    bool stop(std::string& message);

    bool isRecording() const { return m_recording; }
    // The movie being written, or last written.
    const std::string& path() const { return m_path; }
    sf::Vector2i frameSize() const { return m_frameSize; }
    int framesRecorded() const { return m_writer.framesWritten(); }

private:
    MovieWriter m_writer;
    WindowGrabber m_grabber;
    std::vector<std::uint8_t> m_pixels;
    std::string m_path;
    sf::Vector2i m_frameSize;
    bool m_recording = false;
};

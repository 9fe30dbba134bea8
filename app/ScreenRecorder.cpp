#include "app/ScreenRecorder.h"

#include "platform/NewFile.h"

#include <ctime>
#include <filesystem>
#include <unistd.h>

ScreenRecorder::~ScreenRecorder()
{
    if (m_recording) {
        std::string ignored;
        stop(ignored);
    }
}

bool ScreenRecorder::start(const std::string& directory, sf::Vector2i frameSize, std::string& message)
{
    if (m_recording) {
        message = "a movie is already being recorded to " + m_path;
        return false;
    }
    if (!MovieWriter::ffmpegAvailable()) {
        message = "Recording needs the ffmpeg program, which is not installed";
        return false;
    }
    if (frameSize.x <= 0 || frameSize.y <= 0) {
        message = "the dish has no area to record";
        return false;
    }
    // Two recordings started within one second, in this window or another,
    // would share a name; the empty file claims it until ffmpeg's finished
    // movie is renamed over it.
    const std::time_t now = std::time(nullptr);
    std::string target;
    std::string reason;
    if (!NewFile::reserve(directory, "zorvane2d", "", "mp4", now, target, reason)) {
        message = "cannot write " +
                  (std::filesystem::path(directory) / NewFile::name("zorvane2d", "", "mp4", now)).string() + ": " +
                  reason;
        return false;
    }

    m_writer.setTimeLimits(stallLimit, finishLimit);
    if (!m_writer.open(target, frameSize.x, frameSize.y, framesPerSecond, message)) {
        ::unlink(target.c_str());
        return false;
    }
    m_path = target;
    m_frameSize = frameSize;
    m_recording = true;
    message = "Recording to " + m_path;
    return true;
}

bool ScreenRecorder::addFrame(sf::RenderWindow& window, const sf::IntRect& area, std::string& message)
{
    if (!m_recording) {
        message = "no movie is being recorded";
        return false;
    }
    if (area.width != m_frameSize.x || area.height != m_frameSize.y || !m_grabber.grab(window, area, m_pixels)) {
        message = "the dish no longer fits the movie's frame";
        return false;
    }
    if (!m_writer.addFrame(m_pixels.data())) {
        // stop() names the movie and says why; the path once is enough for
        // the line above the dish.
        message = "ffmpeg stopped taking frames";
        return false;
    }
    return true;
}

bool ScreenRecorder::stop(std::string& message)
{
    if (!m_recording) {
        message = "no movie is being recorded";
        return false;
    }
    m_recording = false;
    std::string problem;
    if (!m_writer.close(problem)) {
        // The writer left the target as it was: the empty reservation.
        ::unlink(m_path.c_str());
        message = "Recording failed: " + problem;
        return false;
    }
    message = "Movie saved: " + m_path + " (" + std::to_string(m_writer.framesWritten()) + " frames)";
    return true;
}

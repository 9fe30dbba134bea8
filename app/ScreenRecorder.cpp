#include "app/ScreenRecorder.h"

#include <filesystem>
#include <system_error>

std::string ScreenRecorder::movieName(std::time_t when)
{
    char stamp[32] = "";
    std::tm local{};
    if (::localtime_r(&when, &local) != nullptr)
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return std::string("zorvane2d-") + stamp + ".mp4";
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
    // Two recordings started within one second would share a name; the
    // second one must not replace the first.
    const std::string name = movieName(std::time(nullptr));
    const std::string stem = name.substr(0, name.size() - 4);
    std::filesystem::path target = std::filesystem::path(directory) / name;
    std::error_code ignored;
    for (int copy = 2; std::filesystem::exists(target, ignored) && copy < 1000; ++copy)
        target = std::filesystem::path(directory) / (stem + "-" + std::to_string(copy) + ".mp4");

    m_writer.setTimeLimits(stallLimit, finishLimit);
    if (!m_writer.open(target.string(), frameSize.x, frameSize.y, framesPerSecond, message))
        return false;
    m_path = target.string();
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
        message = "Recording failed: " + problem;
        return false;
    }
    message = "Movie saved: " + m_path + " (" + std::to_string(m_writer.framesWritten()) + " frames)";
    return true;
}

// "Record": the dish as the user sees it, frame after iterating frame, into
// a movie in the working directory.
#include "app/Lab.h"

#include "app/WindowHost.h"
#include "ui/UserInterface.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <system_error>

namespace {

// A message about the movie for the line above the dish: a full path is
// often wider than the window, so the file's name stays in the text and
// its folder goes to a second line.
std::string shortened(const std::string& message, const std::string& path)
{
    const std::size_t at = path.empty() ? std::string::npos : message.find(path);
    if (at == std::string::npos)
        return message;
    const std::filesystem::path file(path);
    return message.substr(0, at) + file.filename().string() + message.substr(at + path.size()) + "\nin " +
           file.parent_path().string();
}

} // namespace

sf::IntRect Lab::recordedArea() const
{
    const sf::Vector2u window = m_host.window().getSize();
    const int left = std::max(0, static_cast<int>(m_layout.left + 0.5f));
    const int top = std::max(0, static_cast<int>(m_layout.top + 0.5f));
    int width = std::min(static_cast<int>(m_layout.width + 0.5f), static_cast<int>(window.x) - left);
    int height = std::min(static_cast<int>(m_layout.height + 0.5f), static_cast<int>(window.y) - top);
    width -= width % 2;
    height -= height % 2;
    return {left, top, std::max(0, width), std::max(0, height)};
}

void Lab::followRecordBox()
{
    const bool wanted = state(Record);
    if (wanted == m_recorder.isRecording())
        return;
    if (!wanted) {
        stopRecording("");
        return;
    }
    std::error_code error;
    const std::filesystem::path directory = std::filesystem::current_path(error);
    const sf::IntRect area = recordedArea();
    std::string message;
    if (error || !m_recorder.start(directory.string(), {area.width, area.height}, message)) {
        if (error)
            message = "cannot tell the working directory: " + error.message();
        // The box turns back off, so that it never claims a recording.
        m_ui.uncheckRecord();
        m_ui.setRecordingStatus("Cannot record: " + message);
        std::cout << "ZORVANE2d: cannot record: " << message << std::endl;
        return;
    }
    m_ui.setRecordingStatus(shortened(message, m_recorder.path()));
    std::cout << "ZORVANE2d: recording the dish to " << m_recorder.path() << std::endl;
}

void Lab::recordFrame()
{
    if (!m_recorder.isRecording() || !m_iteratedThisFrame)
        return;
    const sf::IntRect area = recordedArea();
    // A movie keeps one frame size: a window resized to another dish size
    // ends it.
    if (area.width != m_recorder.frameSize().x || area.height != m_recorder.frameSize().y) {
        stopRecording("the window changed size");
        return;
    }
    std::string message;
    if (!m_recorder.addFrame(m_host.window(), area, message))
        stopRecording(message);
}

void Lab::stopRecording(const std::string& reason)
{
    std::string message;
    m_recorder.stop(message);
    m_ui.uncheckRecord();
    const std::string text = reason.empty() ? message : "Recording stopped (" + reason + "). " + message;
    m_ui.setRecordingStatus(shortened(text, m_recorder.path()));
    std::cout << "ZORVANE2d: " << text << std::endl;
}

std::string Lab::finishRecording()
{
    if (!m_recorder.isRecording())
        return "";
    std::string message;
    const bool written = m_recorder.stop(message);
    std::cout << "ZORVANE2d: " << message << std::endl;
    return written ? m_recorder.path() : "";
}

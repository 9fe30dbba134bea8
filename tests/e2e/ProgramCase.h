#pragma once

#include "ProgramRun.h"
#include "ScreenPixels.h"
#include "VirtualDisplay.h"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Rect.hpp>
#include <SFML/System/Vector2.hpp>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

// A case of the real program on a virtual display of this test process.
// The display serves every case of a suite; each case starts the program
// afresh in a working directory of its own under the build folder, holding
// the font, the theme atlas and the case's screenshots.
class ProgramCase : public ::testing::Test {
protected:
    // Any font serves under the name the program reads.
    static constexpr const char* monospaceFont = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

    // Starts the suite's display and points this process at it, since the
    // tests draw the form's textures there too. False when it is not ready.
    static bool startDisplay()
    {
        s_display = std::make_unique<VirtualDisplay>();
        if (!s_display->ready())
            return false;
        setenv("DISPLAY", s_display->name().c_str(), 1);
        return true;
    }

    static void stopDisplay() { s_display.reset(); }

    // Prepares this case's working directory and starts the program in it.
    void startProgram()
    {
        ASSERT_TRUE(s_display && s_display->ready()) << (s_display ? s_display->problem() : "no display");
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_dir = std::filesystem::path(ZORVANE_E2E_OUTPUT_DIR) / "runs" / info->name();
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        std::filesystem::copy_file(monospaceFont, m_dir / "consola.ttf");
        std::filesystem::copy_file(ZORVANE_ICONS_FILE, m_dir / "icons.png");
        m_program = std::make_unique<ProgramRun>(ZORVANE_PROGRAM, s_display->name(), m_dir.string());
        std::string problem;
        ASSERT_TRUE(m_program->start(problem)) << problem;
    }

    // Closes the program as a user would, and waits for it.
    void TearDown() override
    {
        if (m_program && m_program->requestClose())
            m_program->waitForExit(10.0);
        m_program.reset();
    }

    // A screenshot of the whole display, kept as `name`.png in the case's folder.
    sf::Image shot(const std::string& name)
    {
        sf::Image image;
        const std::string file = (m_dir / (name + ".png")).string();
        EXPECT_TRUE(m_program->screenshot(file, image)) << file;
        return image;
    }

    // Clicks and waits (up to ten seconds) until the click shows in `area`:
    // on a busy machine a frame can take much longer than usual, and the
    // next input must not reach a page that is not shown yet.
    bool clickAndWait(sf::Vector2i at, sf::IntRect area)
    {
        sf::Image before;
        sf::Image now;
        const std::string probe = (m_dir / "probe.png").string();
        if (!m_program->screenshot(probe, before))
            return false;
        m_program->click(at.x, at.y);
        for (int attempt = 0; attempt < 100; ++attempt) {
            if (m_program->screenshot(probe, now) && ScreenPixels::changedShare(before, now, area) > 0.0)
                return true;
            m_program->pause(0.1);
        }
        return false;
    }

    inline static std::unique_ptr<VirtualDisplay> s_display;
    std::filesystem::path m_dir;
    std::unique_ptr<ProgramRun> m_program;
};

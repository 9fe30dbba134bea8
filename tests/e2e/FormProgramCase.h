#pragma once

#include "FormPositions.h"
#include "ProgramCase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// A case of the real program that clicks widgets by their names: the suite
// reads where the program's form puts each widget once, on its display.
class FormProgramCase : public ProgramCase {
protected:
    static void SetUpTestSuite()
    {
        if (!startDisplay())
            return;
        s_form = std::make_unique<FormPositions>();
        if (!s_form->load(s_formProblem))
            s_form.reset();
    }

    static void TearDownTestSuite()
    {
        s_form.reset();
        stopDisplay();
    }

    void SetUp() override
    {
        ASSERT_TRUE(s_form) << s_formProblem;
        startProgram();
    }

    void clickWidget(const std::string& name)
    {
        const sf::Vector2i at = s_form->centreOf(name);
        ASSERT_GE(at.x, 0) << name;
        m_program->click(at.x, at.y);
    }

    inline static std::unique_ptr<FormPositions> s_form;
    inline static std::string s_formProblem;
};

#pragma once

#include "ui/UserInterface.h"

// The tests' way to the form's widgets by name: they click, type into and
// look at widgets as a user would, where the program itself goes through
// the interface's operations.
class FormProbe {
public:
    static gui::Gui& widgets(UserInterface& ui) { return ui.m_gui; }
};

inline gui::Gui& formOf(UserInterface& ui) { return FormProbe::widgets(ui); }

#pragma once

#include <ostream>

// Appends the program's whole widget form, in the widget-file format, to
// form: the ten shared renderers (named after the widget kinds that use them)
// and then every widget, in drawing order.
// The textures come from "icons.png" in the working directory.
void buildForm(std::ostream& form);

#pragma once

#include <array>
#include <cstddef>

class Petri;
struct WorldSettings;

// The Blue/Yellow page's sliders: membrane flux, the two target sizes and
// the adhesions among blue, yellow and the medium. What the program knows
// of each slider (its default, its name, the window's widgets for it, zvr's
// help) stands in one row of CellSorterSettings::sliders below, and every
// place that lists the sliders walks that table, so that a slider added or
// renamed there reaches the window, zvr, sweeps and snapshots at once.
struct CellSorterSettings {
    // One slider, one row of the table.
    struct Slider {
        // The slider's name: zvr run's option without its "--", the NAME of
        // zvr sweep --set, the key of a snapshot's "sliders" (format 3 on)
        // and, with '_' for '-', the key of a --json run's settings.
        const char* name;
        // Where the value is held.
        float CellSorterSettings::*member;
        // The value of a new record, of the form's slider and of zvr run.
        float defaultValue;
        // zvr run --help's text, to which " (default N)" is added.
        const char* help;
        // The slot of the window's control values (ui/ControlBit.h) that
        // the slider's widget fills. A plain number, so that the core needs
        // nothing of the window to hold it.
        std::size_t controlSlot;
        // The form's slider widget, the label that shows its value, the
        // text before the value and the decimals it is shown with.
        const char* widget;
        const char* labelWidget;
        const char* labelPrefix;
        int labelDecimals;
    };

    // The rows in the order the sliders are listed everywhere: zvr run's
    // options and help, the sweepable names, the refusals of --load-state,
    // a --json run's settings, and the positions of the values in
    // snapshots of format versions 1 and 2, which store them unnamed.
    static const std::array<Slider, 10> sliders;

    // The slot of the slider named `name`; names outside the table stop a
    // constant evaluation (ui/ControlBit.h names the slots with it).
    static constexpr std::size_t slotOf(const char* name);

    float flux;
    float blueSize;
    float yellowSize;
    float blueSelf;
    float yellowSelf;
    float blueBlue;
    float yellowYellow;
    float blueYellow;
    float blueMedium;
    float yellowMedium;

    // Every slider at its default.
    CellSorterSettings();

    // Writes the values where the world reads them, as the controller does
    // every frame: the temperature, the adhesion tables of the two built-in
    // states and the target areas in `settings`.
    void applyTo(Petri& world, WorldSettings& settings) const;
};

// Header-only, so that the window's form bindings (ui/), which link nothing
// of the core, can walk it too.
inline constexpr std::array<CellSorterSettings::Slider, 10> CellSorterSettings::sliders = {{
    {"flux", &CellSorterSettings::flux, 10.0f, "Membrane flux, the temperature", 50, "_it_flux_Slider",
     "_it_flux_Label", "Flux: ", 2},
    {"blue-size", &CellSorterSettings::blueSize, 64.0f, "Target area of blue cells", 59, "cs_blueSize_slider",
     "cs_BlueSize_SliderLabel", "", 0},
    {"yellow-size", &CellSorterSettings::yellowSize, 64.0f, "Target area of yellow cells", 55,
     "cs_yellowSize_slider", "cs_YellowSize_SliderLabel", "", 0},
    {"blue-self", &CellSorterSettings::blueSelf, -20.0f, "Blue self adhesion", 56, "cs_BlueSelf_Slider",
     "cs_BlueSelf_SliderLabel", "", 1},
    {"yellow-self", &CellSorterSettings::yellowSelf, -20.0f, "Yellow self adhesion", 52, "cs_YellowSelf_Slider",
     "cs_YellowSelf_SliderLabel", "", 1},
    {"blue-blue", &CellSorterSettings::blueBlue, -6.0f, "Blue-blue adhesion", 57, "cs_BlueBlue_Slider",
     "cs_BlueBlue_SliderLabel", "", 1},
    {"yellow-yellow", &CellSorterSettings::yellowYellow, -6.0f, "Yellow-yellow adhesion", 53,
     "cs_YellowYellow_Slider", "cs_YellowYellow_SliderLabel", "", 1},
    {"blue-yellow", &CellSorterSettings::blueYellow, 4.0f, "Blue-yellow adhesion", 60, "cs_BlueYellow_Slider",
     "cs_BlueYellow_SliderLabel", "", 1},
    {"blue-medium", &CellSorterSettings::blueMedium, 3.0f, "Blue-medium adhesion", 58, "cs_BlueMedium_Slider",
     "cs_BlueMedium_SliderLabel", "", 1},
    {"yellow-medium", &CellSorterSettings::yellowMedium, 3.0f, "Yellow-medium adhesion", 54,
     "cs_YellowMedium_Slider", "cs_YellowMedium_SliderLabel", "", 1},
}};

constexpr std::size_t CellSorterSettings::slotOf(const char* name)
{
    for (const Slider& slider : sliders) {
        std::size_t i = 0;
        while (slider.name[i] != '\0' && slider.name[i] == name[i])
            ++i;
        if (slider.name[i] == name[i])
            return slider.controlSlot;
    }
    // Not a constant expression: a name the table lacks fails to compile.
    throw "no such slider";
}

inline CellSorterSettings::CellSorterSettings()
{
    for (const Slider& slider : sliders)
        this->*slider.member = slider.defaultValue;
}

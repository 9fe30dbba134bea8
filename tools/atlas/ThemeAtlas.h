#pragma once

#include "tools/atlas/Canvas.h"
#include "ui/AtlasLayout.h"

// Paints every piece of the widget theme image at its rectangle of the
// layout the form shares (ui/AtlasLayout.h).
class ThemeAtlas {
public:
    static const unsigned width = atlas::imageWidth;
    static const unsigned height = atlas::imageHeight;

    ThemeAtlas();
    void paintAll();
    const Canvas& canvas() const { return m_canvas; }

private:
    void tabs();
    void comboArrows();
    void checkBoxes();
    void radioButtons();
    void pushButtons();
    void editBoxes();
    void textBoxBackground();
    void titleBar();
    void titleButtons();
    void scrollbar();
    void slider();
    void cellPictures();
    void sizePictures();
    void fieldSwatches();

    void cell(float x, float y, float w, float h, sf::Color color);
    void medium(float x, float y, float w, float h);
    // Clips painting to one piece.
    void within(const atlas::Rect& piece);

    Canvas m_canvas;
};

#pragma once

#include "tools/atlas/Canvas.h"

// Paints every piece of the widget theme image at its fixed rectangle.
class ThemeAtlas {
public:
    static const unsigned width = 384;
    static const unsigned height = 465;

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
    void within(int x, int y, int w, int h);

    Canvas m_canvas;
};

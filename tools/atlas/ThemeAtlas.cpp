#include "tools/atlas/ThemeAtlas.h"

#include <cmath>

namespace {

// The theme: dark greys, light text, one blue accent (the selection colour).
const sf::Color text(190, 190, 190);
const sf::Color textBright(250, 250, 250);
const sf::Color edge(28, 28, 28);
const sf::Color field(42, 42, 42);
const sf::Color accent(10, 110, 255);
const sf::Color accentLight(110, 150, 255);
const sf::Color focusRing(110, 110, 255, 200);

// The two default cell kinds and the medium.
const sf::Color blueCell(131, 196, 242);
const sf::Color yellowCell(227, 226, 98);

sf::Color darker(sf::Color color, float factor) {
    return sf::Color(static_cast<sf::Uint8>(color.r * factor), static_cast<sf::Uint8>(color.g * factor),
                     static_cast<sf::Uint8>(color.b * factor), color.a);
}

} // namespace

ThemeAtlas::ThemeAtlas() : m_canvas(width, height) {}

void ThemeAtlas::within(int x, int y, int w, int h) { m_canvas.setClip(sf::IntRect(x, y, w, h)); }

void ThemeAtlas::paintAll() {
    tabs();
    comboArrows();
    checkBoxes();
    radioButtons();
    pushButtons();
    editBoxes();
    textBoxBackground();
    titleBar();
    titleButtons();
    scrollbar();
    slider();
    cellPictures();
    sizePictures();
    fieldSwatches();
    m_canvas.clearClip();
}

// Tabs, 60 x 32, caps of 16 on both sides: rounded on top, open at the bottom.
void ThemeAtlas::tabs() {
    within(0, 0, 60, 32);
    m_canvas.fillRoundRectGradient(1, 3, 58, 36, 6, sf::Color(66, 66, 66), sf::Color(52, 52, 52));
    m_canvas.strokeRoundRect(1, 3, 58, 36, 6, 1, edge);
    m_canvas.fillRoundRect(0, 31, 60, 1, 0, edge);
    within(0, 32, 60, 32);
    m_canvas.fillRoundRectGradient(1, 33, 58, 40, 6, sf::Color(96, 96, 96), sf::Color(80, 80, 80));
    m_canvas.strokeRoundRect(1, 33, 58, 40, 6, 1, edge);
    m_canvas.fillRoundRect(6, 34, 48, 2, 1, accent);
}

// Drop-down arrow of a combo box, 32 x 32, normal and hover.
void ThemeAtlas::comboArrows() {
    for (int state = 0; state < 2; ++state) {
        float y = 32.0f * static_cast<float>(state);
        within(60, static_cast<int>(y), 32, 32);
        m_canvas.fillRoundRect(61, y + 6, 1, 20, 0, sf::Color(70, 70, 70));
        sf::Color color = state == 0 ? text : textBright;
        m_canvas.line(68, y + 13, 76, y + 20, 2.5f, color);
        m_canvas.line(76, y + 20, 84, y + 13, 2.5f, color);
    }
}

// Check boxes, row y = 0, 32 x 32: unchecked, checked, both hovered, both focused (overlays).
void ThemeAtlas::checkBoxes() {
    const float xs[6] = {92, 124, 156, 188, 220, 252};
    for (int i = 0; i < 6; ++i) {
        float x = xs[i];
        within(static_cast<int>(x), 0, 32, 32);
        bool checked = i % 2 == 1;
        bool hover = i == 2 || i == 3;
        if (i >= 4) {
            m_canvas.strokeRoundRect(x + 1, 1, 30, 30, 7, 2, focusRing);
            continue;
        }
        if (checked) {
            m_canvas.fillRoundRectGradient(x + 3, 3, 26, 26, 5, hover ? accentLight : sf::Color(40, 130, 255),
                                           accent);
            m_canvas.line(x + 9, 16, x + 14, 21, 3.2f, sf::Color::White);
            m_canvas.line(x + 14, 21, x + 23, 10, 3.2f, sf::Color::White);
        } else {
            m_canvas.fillRoundRect(x + 3, 3, 26, 26, 5, field);
        }
        m_canvas.strokeRoundRect(x + 3, 3, 26, 26, 5, 1.5f,
                                 hover ? sf::Color(210, 210, 210) : (checked ? darker(accent, 0.6f) : sf::Color(130, 130, 130)));
    }
}

// Radio buttons, row y = 32, the same six states as round images.
void ThemeAtlas::radioButtons() {
    const float xs[6] = {92, 124, 156, 188, 220, 252};
    for (int i = 0; i < 6; ++i) {
        float cx = xs[i] + 16;
        within(static_cast<int>(xs[i]), 32, 32, 32);
        bool checked = i % 2 == 1;
        bool hover = i == 2 || i == 3;
        if (i >= 4) {
            m_canvas.strokeCircle(cx, 48, 15, 2, focusRing);
            continue;
        }
        m_canvas.fillCircle(cx, 48, 13, field);
        m_canvas.strokeCircle(cx, 48, 13, 1.5f, hover ? sf::Color(210, 210, 210) : sf::Color(130, 130, 130));
        if (checked) {
            m_canvas.fillCircle(cx, 48, 7, hover ? accentLight : accent);
            m_canvas.fillCircle(cx - 2, 46, 2.5f, sf::Color(255, 255, 255, 90));
        }
    }
}

// Push buttons, 45 x 50 in row y = 64: normal, hover, down, focused overlay; caps of 10.
void ThemeAtlas::pushButtons() {
    struct Look {
        sf::Color top, bottom;
    } looks[3] = {{sf::Color(92, 92, 92), sf::Color(68, 68, 68)},
                  {sf::Color(112, 112, 112), sf::Color(84, 84, 84)},
                  {sf::Color(52, 52, 52), sf::Color(64, 64, 64)}};
    for (int i = 0; i < 4; ++i) {
        float x = 45.0f * static_cast<float>(i);
        within(static_cast<int>(x), 64, 45, 50);
        if (i == 3) {
            m_canvas.strokeRoundRect(x + 1, 65, 43, 48, 7, 2, focusRing);
            continue;
        }
        m_canvas.fillRoundRectGradient(x + 2, 66, 41, 46, 6, looks[i].top, looks[i].bottom);
        m_canvas.strokeRoundRect(x + 2, 66, 41, 46, 6, 1, edge);
        if (i != 2)
            m_canvas.fillRoundRect(x + 7, 67, 31, 1, 0, sf::Color(255, 255, 255, 40));
    }
}

// Edit boxes, 60 x 40 in row y = 114: normal, hover, focused overlay; caps of 15.
void ThemeAtlas::editBoxes() {
    for (int i = 0; i < 3; ++i) {
        float x = 60.0f * static_cast<float>(i);
        within(static_cast<int>(x), 114, 60, 40);
        if (i == 2) {
            m_canvas.strokeRoundRect(x + 1, 115, 58, 38, 5, 2, focusRing);
            continue;
        }
        m_canvas.fillRoundRect(x + 2, 116, 56, 36, 4, sf::Color(38, 38, 38));
        m_canvas.fillRoundRect(x + 3, 117, 54, 2, 1, sf::Color(0, 0, 0, 60));
        m_canvas.strokeRoundRect(x + 2, 116, 56, 36, 4, 1, i == 1 ? sf::Color(125, 125, 125) : edge);
    }
}

// Text box background, 48 x 48 at (0, 154), nine slices of 16.
void ThemeAtlas::textBoxBackground() {
    within(0, 154, 48, 48);
    m_canvas.fillRoundRect(0, 154, 48, 48, 3, sf::Color(34, 34, 34));
    m_canvas.fillRoundRect(1, 155, 46, 2, 1, sf::Color(0, 0, 0, 70));
    m_canvas.strokeRoundRect(0, 154, 48, 48, 3, 1, sf::Color(22, 22, 22));
}

// Title bar, 75 x 25 at (48, 154), caps of 25.
void ThemeAtlas::titleBar() {
    within(48, 154, 75, 25);
    m_canvas.fillRoundRectGradient(48, 154, 75, 25, 0, sf::Color(70, 70, 76), sf::Color(52, 52, 58));
    m_canvas.fillRoundRect(48, 154, 75, 1, 0, sf::Color(255, 255, 255, 35));
    m_canvas.fillRoundRect(48, 178, 75, 1, 0, edge);
}

// Close, maximize and minimize buttons, 15 x 15: normal, hover, down.
void ThemeAtlas::titleButtons() {
    struct Button {
        float x, y;
        int glyph;  // 0 close, 1 maximize, 2 minimize
        int state;  // 0 normal, 1 hover, 2 down
    };
    const Button buttons[] = {{48, 179, 0, 0},  {63, 179, 0, 1},  {78, 179, 0, 2},
                              {48, 194, 1, 0},  {63, 194, 1, 1},  {78, 194, 1, 2},
                              {93, 194, 2, 0},  {108, 194, 2, 1}, {123, 194, 2, 2}};
    for (const Button& button : buttons) {
        within(static_cast<int>(button.x), static_cast<int>(button.y), 15, 15);
        sf::Color back = sf::Color(78, 78, 84);
        if (button.state == 1)
            back = button.glyph == 0 ? sf::Color(200, 64, 64) : sf::Color(105, 105, 112);
        if (button.state == 2)
            back = button.glyph == 0 ? sf::Color(150, 40, 40) : sf::Color(60, 60, 64);
        m_canvas.fillRoundRect(button.x + 0.5f, button.y + 0.5f, 14, 14, 3, back);
        sf::Color mark = button.state == 0 ? text : textBright;
        float x = button.x;
        float y = button.y;
        if (button.glyph == 0) {
            m_canvas.line(x + 4.5f, y + 4.5f, x + 10.5f, y + 10.5f, 1.6f, mark);
            m_canvas.line(x + 10.5f, y + 4.5f, x + 4.5f, y + 10.5f, 1.6f, mark);
        } else if (button.glyph == 1) {
            m_canvas.strokeRoundRect(x + 4, y + 4, 7, 7, 0.5f, 1.3f, mark);
        } else {
            m_canvas.fillRoundRect(x + 4, y + 9.5f, 7, 1.5f, 0, mark);
        }
    }
}

// Scrollbar pieces, 20 x 20: track, thumb, arrows up and down, each with hover.
void ThemeAtlas::scrollbar() {
    for (int hover = 0; hover < 2; ++hover) {
        float y = 154.0f + 20.0f * static_cast<float>(hover);
        within(123, static_cast<int>(y), 20, 20);
        m_canvas.fillRoundRect(123, y, 20, 20, 0, hover ? sf::Color(52, 52, 52) : sf::Color(46, 46, 46));
        within(143, static_cast<int>(y), 20, 20);
        m_canvas.fillRoundRect(143, y, 20, 20, 0, hover ? sf::Color(52, 52, 52) : sf::Color(46, 46, 46));
        m_canvas.fillRoundRect(147, y + 2, 12, 16, 4, hover ? sf::Color(150, 150, 150) : sf::Color(112, 112, 112));
    }
    for (int hover = 0; hover < 2; ++hover) {
        float x = 163.0f + 20.0f * static_cast<float>(hover);
        sf::Color back = hover ? sf::Color(62, 62, 62) : sf::Color(50, 50, 50);
        sf::Color mark = hover ? textBright : text;
        within(static_cast<int>(x), 154, 20, 20);
        m_canvas.fillRoundRect(x, 154, 20, 19, 0, back);
        m_canvas.fillPolygon({{x + 5, 167}, {x + 10, 161}, {x + 15, 167}}, mark);
        within(static_cast<int>(x), 174, 20, 20);
        m_canvas.fillRoundRect(x, 175, 20, 19, 0, back);
        m_canvas.fillPolygon({{x + 5, 181}, {x + 15, 181}, {x + 10, 187}}, mark);
    }
}

// Slider: upright track 20 x 45 (caps of 15) normal and hover, round thumb 30 x 30.
void ThemeAtlas::slider() {
    for (int hover = 0; hover < 2; ++hover) {
        float x = 203.0f + 20.0f * static_cast<float>(hover);
        within(static_cast<int>(x), 150, 20, 45);
        m_canvas.fillRoundRect(x + 5, 151, 10, 43, 5, sf::Color(30, 30, 30));
        m_canvas.fillRoundRect(x + 6, 152, 8, 41, 4, hover ? sf::Color(66, 86, 120) : sf::Color(56, 56, 56));
    }
    within(243, 150, 30, 30);
    m_canvas.fillCircle(258, 165, 13, sf::Color(0, 0, 0, 90));
    m_canvas.fillRoundRectGradient(246, 152, 24, 24, 12, sf::Color(225, 225, 225), sf::Color(160, 160, 160));
    m_canvas.strokeCircle(258, 164, 12, 1, sf::Color(60, 60, 60));
    m_canvas.fillCircle(258, 164, 4, accent);
}

void ThemeAtlas::cell(float x, float y, float w, float h, sf::Color color) {
    m_canvas.fillRoundRectGradient(x, y, w, h, std::min(w, h) * 0.38f, color, darker(color, 0.82f));
    m_canvas.strokeRoundRect(x, y, w, h, std::min(w, h) * 0.38f, 2.5f, darker(color, 0.55f));
    m_canvas.fillCircle(x + w * 0.5f, y + h * 0.5f, std::min(w, h) * 0.13f, darker(color, 0.65f));
}

void ThemeAtlas::medium(float x, float y, float w, float h) {
    m_canvas.fillRoundRect(x, y, w, h, 8, sf::Color(24, 24, 28));
    // A sparse dot pattern marks the medium as "empty space".
    for (float dy = 6; dy < h - 3; dy += 8)
        for (float dx = 6 + (static_cast<int>(dy) % 16 == 6 ? 0.0f : 4.0f); dx < w - 3; dx += 8)
            m_canvas.fillCircle(x + dx, y + dy, 1, sf::Color(70, 70, 80));
}

// The cell pairs of the Blue/Yellow page, 128 x 64 each.
void ThemeAtlas::cellPictures() {
    struct Pair {
        float x, y;
        int left;   // 0 blue, 1 yellow
        int right;  // 0 blue, 1 yellow, 2 medium, -1 the cell alone (its own adhesion)
    };
    const Pair pairs[] = {{0, 209, 0, -1}, {0, 273, 0, 0}, {0, 337, 0, 2},  {128, 209, 1, -1},
                          {128, 273, 1, 1}, {128, 337, 1, 2}, {0, 401, 0, 1}};
    const sf::Color colors[2] = {blueCell, yellowCell};
    for (const Pair& pair : pairs) {
        within(static_cast<int>(pair.x), static_cast<int>(pair.y), 128, 64);
        float x = pair.x;
        float y = pair.y;
        if (pair.right == -1) {
            // One cell, its membrane drawn around it twice: a cell facing itself.
            cell(x + 34, y + 6, 60, 52, colors[pair.left]);
            m_canvas.strokeRoundRect(x + 28, y + 2, 72, 60, 22, 1.5f, sf::Color(230, 230, 230, 150));
            continue;
        }
        if (pair.right == 2)
            medium(x + 62, y + 4, 62, 56);
        cell(x + 6, y + 6, 58, 52, colors[pair.left]);
        if (pair.right != 2)
            cell(x + 64, y + 6, 58, 52, colors[pair.right]);
        // The contact between the two.
        m_canvas.fillRoundRect(x + 62, y + 14, 4, 36, 2, sf::Color(255, 255, 255, 200));
    }
}

// Size pictures 64 x 64: a cell with a measuring arrow.
void ThemeAtlas::sizePictures() {
    const sf::Color colors[2] = {blueCell, yellowCell};
    for (int i = 0; i < 2; ++i) {
        float x = 128.0f + 64.0f * static_cast<float>(i);
        within(static_cast<int>(x), 401, 64, 64);
        m_canvas.fillRoundRect(x, 401, 64, 64, 8, sf::Color(36, 36, 40));
        cell(x + 10, 411, 44, 44, colors[i]);
        sf::Color arrow(245, 245, 245);
        m_canvas.line(x + 8, 459, x + 56, 407, 2, arrow);
        m_canvas.fillPolygon({{x + 56, 405}, {x + 58, 415}, {x + 48, 407}}, arrow);
        m_canvas.fillPolygon({{x + 6, 461}, {x + 6, 451}, {x + 16, 459}}, arrow);
    }
}

// Field swatches 64 x 64 in the five zone colours.
void ThemeAtlas::fieldSwatches() {
    struct Swatch {
        float x, y;
        sf::Color color;
    };
    const Swatch swatches[] = {{256, 209, sf::Color(255, 255, 255)},
                               {256, 273, sf::Color(255, 0, 0)},
                               {256, 337, sf::Color(0, 255, 0)},
                               {256, 401, sf::Color(0, 0, 255)},
                               {320, 209, sf::Color(255, 255, 0)}};
    for (const Swatch& swatch : swatches) {
        within(static_cast<int>(swatch.x), static_cast<int>(swatch.y), 64, 64);
        m_canvas.fillRoundRect(swatch.x + 2, swatch.y + 2, 60, 60, 10, swatch.color);
        m_canvas.strokeRoundRect(swatch.x + 2, swatch.y + 2, 60, 60, 10, 3, sf::Color(30, 30, 30));
    }
}

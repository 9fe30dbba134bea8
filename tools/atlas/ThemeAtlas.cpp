/*
 * Paints the UI theme's widget images into one shared atlas image. paintAll calls one painter per
 * widget family in a fixed order. Each painter reads piece rectangles from the atlas layout and
 * clips the canvas to a piece with within before drawing in that piece's absolute coordinates. The
 * clip is left set between pieces, so each piece needs its own within call before drawing, and
 * paintAll finishes by clearing the clip. Many painters loop over state variants such as normal,
 * hover, down and focused, which share geometry and differ in colour or in an added overlay.
 */
#include "tools/atlas/ThemeAtlas.h"

#include "ui/AtlasLayout.h"

#include <array>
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

void ThemeAtlas::within(const atlas::Rect& piece) {
    // Each later drawing call is cut to this rectangle until within or clearClip changes it.
    m_canvas.setClip(sf::IntRect(piece.x, piece.y, piece.width, piece.height));
}

void ThemeAtlas::paintAll() {
    // Painters draw into disjoint pieces, so their order only matters for the clip left behind,
    // which the last call clears.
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

// Every piece is painted inside its rectangle of the layout, with coordinates
// relative to the rectangle's corner, and clipped to it so that no stroke
// bleeds into a neighbour.

// Tabs: rounded on top, open at the bottom.
void ThemeAtlas::tabs() {
    const atlas::Rect& tab = atlas::tab;
    float x = static_cast<float>(tab.x);
    float y = static_cast<float>(tab.y);
    within(tab);
    // The plain tab starts 3 pixels lower and is shorter than the selected one, so a selected tab
    // stands taller.
    m_canvas.fillRoundRectGradient(x + 1, y + 3, 58, 36, 6, sf::Color(66, 66, 66), sf::Color(52, 52, 52));
    m_canvas.strokeRoundRect(x + 1, y + 3, 58, 36, 6, 1, edge);
    // A radius of 0 on integer coordinates gives a crisp row: the pixel centre y + 31.5 is half a
    // pixel inside, so coverage is 1, and the rows beside it get 0.
    m_canvas.fillRoundRect(x, y + 31, 60, 1, 0, edge);

    const atlas::Rect& selected = atlas::selectedTab;
    x = static_cast<float>(selected.x);
    y = static_cast<float>(selected.y);
    within(selected);
    m_canvas.fillRoundRectGradient(x + 1, y + 1, 58, 40, 6, sf::Color(96, 96, 96), sf::Color(80, 80, 80));
    m_canvas.strokeRoundRect(x + 1, y + 1, 58, 40, 6, 1, edge);
    // Accent bar along the top marks the selected tab.
    m_canvas.fillRoundRect(x + 6, y + 2, 48, 2, 1, accent);
}

// Drop-down arrow of a combo box, normal and hover.
void ThemeAtlas::comboArrows() {
    const atlas::Rect pieces[2] = {atlas::comboArrow, atlas::comboArrowHover};
    for (int state = 0; state < 2; ++state) {
        const atlas::Rect& piece = pieces[state];
        float x = static_cast<float>(piece.x);
        float y = static_cast<float>(piece.y);
        within(piece);
        // One-pixel vertical separator on the arrow's left.
        m_canvas.fillRoundRect(x + 1, y + 6, 1, 20, 0, sf::Color(70, 70, 70));
        sf::Color color = state == 0 ? text : textBright;
        // Two strokes meet at (16, 20) to form a downward chevron.
        m_canvas.line(x + 8, y + 13, x + 16, y + 20, 2.5f, color);
        m_canvas.line(x + 16, y + 20, x + 24, y + 13, 2.5f, color);
    }
}

namespace {

// The six toggle images in painting order: unchecked, checked, both hovered,
// both focused (overlays).
std::array<atlas::Rect, 6> inOrder(const atlas::ToggleImages& images) {
    // Callers depend on this order: odd indices are checked, indices 2 and 3 are hovered, and 4
    // and 5 are the focus overlays. Example: index 3 is checked and hovered.
    return {images.unchecked,    images.checked,          images.uncheckedHover,
            images.checkedHover, images.uncheckedFocused, images.checkedFocused};
}

} // namespace

// Check boxes: rounded squares.
void ThemeAtlas::checkBoxes() {
    const std::array<atlas::Rect, 6> pieces = inOrder(atlas::checkBox);
    for (int i = 0; i < 6; ++i) {
        float x = static_cast<float>(pieces[i].x);
        float y = static_cast<float>(pieces[i].y);
        within(pieces[i]);
        bool checked = i % 2 == 1;
        bool hover = i == 2 || i == 3;
        if (i >= 4) {
            // Ring from x + 1 inward by 2 ends at x + 3, where the box starts, so the overlay hugs
            // the box without covering it.
            m_canvas.strokeRoundRect(x + 1, y + 1, 30, 30, 7, 2, focusRing);
            continue;
        }
        if (checked) {
            m_canvas.fillRoundRectGradient(x + 3, y + 3, 26, 26, 5, hover ? accentLight : sf::Color(40, 130, 255),
                                           accent);
            // Two white strokes sharing (14, 21) form the check mark.
            m_canvas.line(x + 9, y + 16, x + 14, y + 21, 3.2f, sf::Color::White);
            m_canvas.line(x + 14, y + 21, x + 23, y + 10, 3.2f, sf::Color::White);
        } else {
            m_canvas.fillRoundRect(x + 3, y + 3, 26, 26, 5, field);
        }
        // Hover wins over checked: a hovered box always gets the light border, otherwise a checked
        // box gets the darkened accent and an unchecked one mid grey.
        m_canvas.strokeRoundRect(x + 3, y + 3, 26, 26, 5, 1.5f,
                                 hover ? sf::Color(210, 210, 210) : (checked ? darker(accent, 0.6f) : sf::Color(130, 130, 130)));
    }
}

// Radio buttons: the same six states as round images.
void ThemeAtlas::radioButtons() {
    const std::array<atlas::Rect, 6> pieces = inOrder(atlas::radioButton);
    for (int i = 0; i < 6; ++i) {
        // The centre is 16 pixels from the piece corner on both axes.
        float cx = static_cast<float>(pieces[i].x) + 16;
        float cy = static_cast<float>(pieces[i].y) + 16;
        within(pieces[i]);
        bool checked = i % 2 == 1;
        bool hover = i == 2 || i == 3;
        if (i >= 4) {
            // The ring spans radius 13 to 15, just outside the 13-radius field.
            m_canvas.strokeCircle(cx, cy, 15, 2, focusRing);
            continue;
        }
        m_canvas.fillCircle(cx, cy, 13, field);
        m_canvas.strokeCircle(cx, cy, 13, 1.5f, hover ? sf::Color(210, 210, 210) : sf::Color(130, 130, 130));
        if (checked) {
            m_canvas.fillCircle(cx, cy, 7, hover ? accentLight : accent);
            // Translucent white dot up and left of centre as a highlight.
            m_canvas.fillCircle(cx - 2, cy - 2, 2.5f, sf::Color(255, 255, 255, 90));
        }
    }
}

// Push buttons: normal, hover, down, focused overlay.
void ThemeAtlas::pushButtons() {
    // looks[i] serves pieces 0 to 2; piece 3 is the focus overlay and reads no look.
    struct Look {
        sf::Color top, bottom;
    } looks[3] = {{sf::Color(92, 92, 92), sf::Color(68, 68, 68)},
                  {sf::Color(112, 112, 112), sf::Color(84, 84, 84)},
                  {sf::Color(52, 52, 52), sf::Color(64, 64, 64)}};
    const atlas::Rect pieces[4] = {atlas::button, atlas::buttonHover, atlas::buttonDown, atlas::buttonFocused};
    for (int i = 0; i < 4; ++i) {
        float x = static_cast<float>(pieces[i].x);
        float y = static_cast<float>(pieces[i].y);
        within(pieces[i]);
        if (i == 3) {
            m_canvas.strokeRoundRect(x + 1, y + 1, 43, 48, 7, 2, focusRing);
            continue;
        }
        m_canvas.fillRoundRectGradient(x + 2, y + 2, 41, 46, 6, looks[i].top, looks[i].bottom);
        m_canvas.strokeRoundRect(x + 2, y + 2, 41, 46, 6, 1, edge);
        // The pressed state skips the highlight line; its gradient also runs darker at the top.
        if (i != 2)
            m_canvas.fillRoundRect(x + 7, y + 3, 31, 1, 0, sf::Color(255, 255, 255, 40));
    }
}

// Edit boxes: normal, hover, focused overlay.
void ThemeAtlas::editBoxes() {
    const atlas::Rect pieces[3] = {atlas::editBox, atlas::editBoxHover, atlas::editBoxFocused};
    for (int i = 0; i < 3; ++i) {
        float x = static_cast<float>(pieces[i].x);
        float y = static_cast<float>(pieces[i].y);
        within(pieces[i]);
        if (i == 2) {
            m_canvas.strokeRoundRect(x + 1, y + 1, 58, 38, 5, 2, focusRing);
            continue;
        }
        m_canvas.fillRoundRect(x + 2, y + 2, 56, 36, 4, sf::Color(38, 38, 38));
        // Translucent black band inside the top edge as an inset shadow.
        m_canvas.fillRoundRect(x + 3, y + 3, 54, 2, 1, sf::Color(0, 0, 0, 60));
        m_canvas.strokeRoundRect(x + 2, y + 2, 56, 36, 4, 1, i == 1 ? sf::Color(125, 125, 125) : edge);
    }
}

// Text box background: a dark field with a thin shadow along the top.
void ThemeAtlas::textBoxBackground() {
    const atlas::Rect& piece = atlas::textBoxBackground;
    float x = static_cast<float>(piece.x);
    float y = static_cast<float>(piece.y);
    within(piece);
    m_canvas.fillRoundRect(x, y, 48, 48, 3, sf::Color(34, 34, 34));
    m_canvas.fillRoundRect(x + 1, y + 1, 46, 2, 1, sf::Color(0, 0, 0, 70));
    m_canvas.strokeRoundRect(x, y, 48, 48, 3, 1, sf::Color(22, 22, 22));
}

// Title bar: a gradient with a light top line and a dark bottom line.
void ThemeAtlas::titleBar() {
    const atlas::Rect& piece = atlas::titleBar;
    float x = static_cast<float>(piece.x);
    float y = static_cast<float>(piece.y);
    within(piece);
    m_canvas.fillRoundRectGradient(x, y, 75, 25, 0, sf::Color(70, 70, 76), sf::Color(52, 52, 58));
    m_canvas.fillRoundRect(x, y, 75, 1, 0, sf::Color(255, 255, 255, 35));
    m_canvas.fillRoundRect(x, y + 24, 75, 1, 0, edge);
}

// Close, maximize and minimize buttons: normal, hover, down.
void ThemeAtlas::titleButtons() {
    struct Button {
        atlas::Rect piece;
        // The glyph picks the mark drawn and, for close, the red hover and down backgrounds.
        int glyph;  // 0 close, 1 maximize, 2 minimize
        int state;  // 0 normal, 1 hover, 2 down
    };
    const Button buttons[] = {{atlas::closeButton.normal, 0, 0},    {atlas::closeButton.hover, 0, 1},
                              {atlas::closeButton.down, 0, 2},      {atlas::maximizeButton.normal, 1, 0},
                              {atlas::maximizeButton.hover, 1, 1},  {atlas::maximizeButton.down, 1, 2},
                              {atlas::minimizeButton.normal, 2, 0}, {atlas::minimizeButton.hover, 2, 1},
                              {atlas::minimizeButton.down, 2, 2}};
    for (const Button& button : buttons) {
        within(button.piece);
        float x = static_cast<float>(button.piece.x);
        float y = static_cast<float>(button.piece.y);
        sf::Color back = sf::Color(78, 78, 84);
        if (button.state == 1)
            back = button.glyph == 0 ? sf::Color(200, 64, 64) : sf::Color(105, 105, 112);
        if (button.state == 2)
            back = button.glyph == 0 ? sf::Color(150, 40, 40) : sf::Color(60, 60, 64);
        // The half-pixel offset puts the square's edges on pixel centres, so its outermost rows
        // and columns get about half coverage.
        m_canvas.fillRoundRect(x + 0.5f, y + 0.5f, 14, 14, 3, back);
        sf::Color mark = button.state == 0 ? text : textBright;
        if (button.glyph == 0) {
            m_canvas.line(x + 4.5f, y + 4.5f, x + 10.5f, y + 10.5f, 1.6f, mark);
            m_canvas.line(x + 10.5f, y + 4.5f, x + 4.5f, y + 10.5f, 1.6f, mark);
        } else if (button.glyph == 1) {
            // Outline square for maximize.
            m_canvas.strokeRoundRect(x + 4, y + 4, 7, 7, 0.5f, 1.3f, mark);
        } else {
            // Short bar near the bottom for minimize.
            m_canvas.fillRoundRect(x + 4, y + 9.5f, 7, 1.5f, 0, mark);
        }
    }
}

// Scrollbar pieces: track, thumb, arrows up and down, each with hover.
void ThemeAtlas::scrollbar() {
    const atlas::Rect tracks[2] = {atlas::scrollTrack, atlas::scrollTrackHover};
    const atlas::Rect thumbs[2] = {atlas::scrollThumb, atlas::scrollThumbHover};
    for (int hover = 0; hover < 2; ++hover) {
        // Track and thumb share this background, so the thumb sits on a square the colour of its
        // track.
        sf::Color back = hover ? sf::Color(52, 52, 52) : sf::Color(46, 46, 46);
        within(tracks[hover]);
        m_canvas.fillRoundRect(static_cast<float>(tracks[hover].x), static_cast<float>(tracks[hover].y), 20, 20, 0,
                               back);
        float x = static_cast<float>(thumbs[hover].x);
        float y = static_cast<float>(thumbs[hover].y);
        within(thumbs[hover]);
        m_canvas.fillRoundRect(x, y, 20, 20, 0, back);
        m_canvas.fillRoundRect(x + 4, y + 2, 12, 16, 4, hover ? sf::Color(150, 150, 150) : sf::Color(112, 112, 112));
    }
    const atlas::Rect ups[2] = {atlas::scrollArrowUp, atlas::scrollArrowUpHover};
    const atlas::Rect downs[2] = {atlas::scrollArrowDown, atlas::scrollArrowDownHover};
    for (int hover = 0; hover < 2; ++hover) {
        sf::Color back = hover ? sf::Color(62, 62, 62) : sf::Color(50, 50, 50);
        sf::Color mark = hover ? textBright : text;
        float x = static_cast<float>(ups[hover].x);
        float y = static_cast<float>(ups[hover].y);
        within(ups[hover]);
        // The up arrow's fill stops one row short of 20 and the down arrow's starts one row lower,
        // leaving one transparent row at the outer end of each.
        m_canvas.fillRoundRect(x, y, 20, 19, 0, back);
        m_canvas.fillPolygon({{x + 5, y + 13}, {x + 10, y + 7}, {x + 15, y + 13}}, mark);
        x = static_cast<float>(downs[hover].x);
        y = static_cast<float>(downs[hover].y);
        within(downs[hover]);
        m_canvas.fillRoundRect(x, y + 1, 20, 19, 0, back);
        m_canvas.fillPolygon({{x + 5, y + 7}, {x + 15, y + 7}, {x + 10, y + 13}}, mark);
    }
}

// Slider: upright track normal and hover, round thumb.
void ThemeAtlas::slider() {
    const atlas::Rect tracks[2] = {atlas::sliderTrack, atlas::sliderTrackHover};
    for (int hover = 0; hover < 2; ++hover) {
        float x = static_cast<float>(tracks[hover].x);
        float y = static_cast<float>(tracks[hover].y);
        within(tracks[hover]);
        m_canvas.fillRoundRect(x + 5, y + 1, 10, 43, 5, sf::Color(30, 30, 30));
        m_canvas.fillRoundRect(x + 6, y + 2, 8, 41, 4, hover ? sf::Color(66, 86, 120) : sf::Color(56, 56, 56));
    }
    const atlas::Rect& thumb = atlas::sliderThumb;
    float x = static_cast<float>(thumb.x);
    float y = static_cast<float>(thumb.y);
    within(thumb);
    // Translucent shadow one pixel below the thumb's centre.
    m_canvas.fillCircle(x + 15, y + 15, 13, sf::Color(0, 0, 0, 90));
    // A radius equal to half the 24-pixel side makes this a circle with a vertical gradient,
    // centred at (x + 15, y + 14).
    m_canvas.fillRoundRectGradient(x + 3, y + 2, 24, 24, 12, sf::Color(225, 225, 225), sf::Color(160, 160, 160));
    m_canvas.strokeCircle(x + 15, y + 14, 12, 1, sf::Color(60, 60, 60));
    m_canvas.fillCircle(x + 15, y + 14, 4, accent);
}

void ThemeAtlas::cell(float x, float y, float w, float h, sf::Color color) {
    // Radius and nucleus scale with the shorter side: 58 by 52 gives a corner radius of 19.76 and
    // a nucleus radius of 6.76.
    m_canvas.fillRoundRectGradient(x, y, w, h, std::min(w, h) * 0.38f, color, darker(color, 0.82f));
    m_canvas.strokeRoundRect(x, y, w, h, std::min(w, h) * 0.38f, 2.5f, darker(color, 0.55f));
    m_canvas.fillCircle(x + w * 0.5f, y + h * 0.5f, std::min(w, h) * 0.13f, darker(color, 0.65f));
}

void ThemeAtlas::medium(float x, float y, float w, float h) {
    // Dots sit 8 apart, keep at least 3 pixels from the far edges, and shift alternate rows by 4:
    // dy = 6 and 22 give 22 % 16 = 6 and no shift, while dy = 14 shifts by 4.
    m_canvas.fillRoundRect(x, y, w, h, 8, sf::Color(24, 24, 28));
    // A sparse dot pattern marks the medium as "empty space".
    for (float dy = 6; dy < h - 3; dy += 8)
        for (float dx = 6 + (static_cast<int>(dy) % 16 == 6 ? 0.0f : 4.0f); dx < w - 3; dx += 8)
            m_canvas.fillCircle(x + dx, y + dy, 1, sf::Color(70, 70, 80));
}

// The cell pairs of the Blue/Yellow page.
void ThemeAtlas::cellPictures() {
    struct Pair {
        atlas::Rect piece;
        int left;   // 0 blue, 1 yellow
        // right selects the partner, and -1 draws a lone cell.
        int right;  // 0 blue, 1 yellow, 2 medium, -1 the cell alone (its own adhesion)
    };
    const Pair pairs[] = {{atlas::blueSelf, 0, -1},     {atlas::blueBlue, 0, 0},       {atlas::blueMedium, 0, 2},
                          {atlas::yellowSelf, 1, -1},   {atlas::yellowYellow, 1, 1},   {atlas::yellowMedium, 1, 2},
                          {atlas::blueYellow, 0, 1}};
    const sf::Color colors[2] = {blueCell, yellowCell};
    for (const Pair& pair : pairs) {
        within(pair.piece);
        float x = static_cast<float>(pair.piece.x);
        float y = static_cast<float>(pair.piece.y);
        if (pair.right == -1) {
            // One cell, its membrane drawn around it twice: a cell facing itself.
            cell(x + 34, y + 6, 60, 52, colors[pair.left]);
            // Translucent ring drawn around the lone cell.
            m_canvas.strokeRoundRect(x + 28, y + 2, 72, 60, 22, 1.5f, sf::Color(230, 230, 230, 150));
            continue;
        }
        // The medium is painted first so the left cell, which ends at x + 64, overlaps its first 2
        // pixels.
        if (pair.right == 2)
            medium(x + 62, y + 4, 62, 56);
        cell(x + 6, y + 6, 58, 52, colors[pair.left]);
        if (pair.right != 2)
            cell(x + 64, y + 6, 58, 52, colors[pair.right]);
        // The contact between the two.
        m_canvas.fillRoundRect(x + 62, y + 14, 4, 36, 2, sf::Color(255, 255, 255, 200));
    }
}

// Size pictures: a cell with a measuring arrow.
void ThemeAtlas::sizePictures() {
    const sf::Color colors[2] = {blueCell, yellowCell};
    const atlas::Rect pieces[2] = {atlas::blueSize, atlas::yellowSize};
    for (int i = 0; i < 2; ++i) {
        float x = static_cast<float>(pieces[i].x);
        float y = static_cast<float>(pieces[i].y);
        within(pieces[i]);
        m_canvas.fillRoundRect(x, y, 64, 64, 8, sf::Color(36, 36, 40));
        cell(x + 10, y + 10, 44, 44, colors[i]);
        sf::Color arrow(245, 245, 245);
        // Diagonal from bottom left to top right, with a triangular head on each end.
        m_canvas.line(x + 8, y + 58, x + 56, y + 6, 2, arrow);
        m_canvas.fillPolygon({{x + 56, y + 4}, {x + 58, y + 14}, {x + 48, y + 6}}, arrow);
        m_canvas.fillPolygon({{x + 6, y + 60}, {x + 6, y + 50}, {x + 16, y + 58}}, arrow);
    }
}

// Field swatches in the five zone colours.
void ThemeAtlas::fieldSwatches() {
    const sf::Color colors[5] = {sf::Color(255, 255, 255), sf::Color(255, 0, 0), sf::Color(0, 255, 0),
                                 sf::Color(0, 0, 255), sf::Color(255, 255, 0)};
    for (int i = 0; i < 5; ++i) {
        // Indices 0 to 4 must exist in atlas::fieldSwatches, one per colour above.
        const atlas::Rect& piece = atlas::fieldSwatches[i];
        float x = static_cast<float>(piece.x);
        float y = static_cast<float>(piece.y);
        within(piece);
        m_canvas.fillRoundRect(x + 2, y + 2, 60, 60, 10, colors[i]);
        // Stroke 3 wide lies inside the swatch's outline.
        m_canvas.strokeRoundRect(x + 2, y + 2, 60, 60, 10, 3, sf::Color(30, 30, 30));
    }
}

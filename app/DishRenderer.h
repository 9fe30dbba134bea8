#pragma once

#include "app/DishFrame.h"

#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/VertexArray.hpp>

class Field;
class Petri;

// Draws the dish: the cells of the world in plain or fancy graphics, the
// field placements, gradient overlay, orientation and vector arrows and the
// move preview; also the grid and the field editor's overlay. The vertex
// lists are kept between frames so that a frame allocates nothing per site.
class DishRenderer {
public:
    DishRenderer();

    // The grey grid on every fifth site border of a width x height lattice.
    void drawGrid(sf::RenderTarget& target, int width, int height, const DishFrame& frame);

    // Fills this frame's vertex lists of cells (the site pass and the
    // nuclei) without drawing them; needs no window.
    void buildCells(const Petri& petri, const DishFrame& frame);

    // The whole dish of one frame: field placements, the cells (built by
    // buildCells), gradient overlay, arrows and move preview.
    void drawDish(sf::RenderTarget& target, const Petri& petri, const Field& field, const DishFrame& frame);

    // The field editor's view: the painted canvas over the grid and a dot at
    // the field's default location.
    void drawFieldEditor(sf::RenderTarget& target, const Field& field, const DishFrame& frame);

    // The lists of the last buildCells, for tests and measurements.
    const sf::VertexArray& quads() const { return m_quads; }
    const sf::VertexArray& triangles() const { return m_triangles; }
    const sf::VertexArray& lines() const { return m_lines; }

private:
    sf::VertexArray m_quads;
    sf::VertexArray m_triangles;
    sf::VertexArray m_lines;
};

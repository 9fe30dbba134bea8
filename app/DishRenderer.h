#pragma once

#include "app/DishFrame.h"
#include "app/FancyCorners.h"

#include <SFML/Graphics/CircleShape.hpp>
#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/Graphics/VertexArray.hpp>

#include <cstdint>
#include <memory>
#include <vector>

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
    // nuclei) without drawing them; needs no window. drawDish calls it.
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
    // The colours one owner's sites are drawn in this frame.
    struct CellLook {
        sf::Color fill;      // fancy boundary pieces and the inner squares
        sf::Color interior;  // inner squares (transparent when selected)
        sf::Color border;    // fancy border shade (red when selected)
        sf::Color outline;   // plain boundary squares and the nuclei
    };

    // Fills m_looks for every cell tag of the world.
    void prepareLooks(const Petri& petri, const DishFrame& frame);
    // The sprite of the field's overlay at every field-active cell (or the
    // monitored cell alone).
    void drawFieldPlacements(sf::RenderTarget& target, const Petri& petri, const Field& field, const DishFrame& frame);
    void drawGradients(sf::RenderTarget& target, const Petri& petri, const DishFrame& frame);
    void drawOrientationArrows(sf::RenderTarget& target, const Petri& petri, const DishFrame& frame);
    void drawVectorArrows(sf::RenderTarget& target, const Petri& petri, const DishFrame& frame);
    void drawMovePreview(sf::RenderTarget& target, const DishFrame& frame);
    // A white line from `start` followed by the dot at its end.
    void drawArrow(sf::RenderTarget& target, sf::Vector2f start, sf::Vector2f end, sf::CircleShape& dot);
    // Brings a texture in step with a field image when the field changed;
    // the texture is created on first use.
    static const sf::Texture& refreshTexture(std::unique_ptr<sf::Texture>& texture, std::uint64_t& seenRevision,
                                             const sf::Image& image, std::uint64_t revision);

    FancyCorners m_corners;
    // Colours by cell tag, rebuilt every frame: fillColour and
    // outlineColour are asked once per cell instead of once per site.
    std::vector<CellLook> m_looks;
    // Pixel x of every site border of the last build.
    std::vector<float> m_columnEdges;

    sf::VertexArray m_quads;
    sf::VertexArray m_triangles;
    sf::VertexArray m_lines;
    sf::VertexArray m_gradientQuads;
    sf::VertexArray m_grid;
    sf::VertexArray m_arrowLine;

    // Field images as textures; a revision of 0 means not loaded yet. Made
    // on first use: a texture needs a display, and building the cell lists
    // must not.
    std::unique_ptr<sf::Texture> m_overlayTexture;
    std::unique_ptr<sf::Texture> m_canvasTexture;
    std::uint64_t m_overlayRevision = 0;
    std::uint64_t m_canvasRevision = 0;
    sf::Sprite m_overlaySprite;
    sf::Sprite m_canvasSprite;

    sf::CircleShape m_orientationDot;
    sf::CircleShape m_vectorDot;
    sf::CircleShape m_locationDot;
    sf::RectangleShape m_previewSquare;
};

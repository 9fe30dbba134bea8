#pragma once

#include "app/DishFrame.h"
#include "app/DishRenderer.h"
#include "world/PetriTestWorld.h"

#include <SFML/Graphics/Vertex.hpp>
#include <SFML/Graphics/VertexArray.hpp>

#include <cmath>
#include <vector>

// A short world of cells for the drawing tests, a renderer and the frame it
// draws with: 4 pixels a site, dish corner at (10, 20), so that lattice
// coordinates and pixels are easy to tell apart.
struct DishFixture {
    static constexpr float left = 10.0f;
    static constexpr float top = 20.0f;
    static constexpr float size = 4.0f;

    PetriTestWorld test;
    Petri& world = test.world;
    DishRenderer renderer;
    DishFrame frame;

    explicit DishFixture(int height = 24) : test(height)
    {
        frame.left = left;
        frame.top = top;
        frame.cellSize = size;
    }

    // The pixel of a lattice point.
    static sf::Vector2f pixel(float x, float y) { return {left + x * size, top + y * size}; }

    // A cell owning the single site (col, row).
    Cell& dot(int state, int col, int row) { return test.block(state, col, row, 1, 1); }
};

// Consecutive groups of `count` vertices of a list (quads 4, triangles 3,
// lines 2).
inline std::vector<std::vector<sf::Vertex>> piecesOf(const sf::VertexArray& list, std::size_t count)
{
    std::vector<std::vector<sf::Vertex>> pieces;
    for (std::size_t i = 0; i + count <= list.getVertexCount(); i += count) {
        std::vector<sf::Vertex> piece;
        for (std::size_t k = 0; k < count; ++k)
            piece.push_back(list[i + k]);
        pieces.push_back(piece);
    }
    return pieces;
}

inline bool near(sf::Vector2f a, sf::Vector2f b, float tolerance = 0.01f)
{
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
}

// The axis-aligned square piece with this top-left and bottom-right corner,
// or null.
inline const std::vector<sf::Vertex>* findSquare(const std::vector<std::vector<sf::Vertex>>& quads, sf::Vector2f a,
                                                  sf::Vector2f b)
{
    for (const auto& q : quads)
        if (near(q[0].position, a) && near(q[1].position, {b.x, a.y}) && near(q[2].position, b) &&
            near(q[3].position, {a.x, b.y}))
            return &q;
    return nullptr;
}

#pragma once

#include <SFML/Graphics/VertexArray.hpp>

#include <cstddef>

// Refills a vertex array frame after frame through a plain pointer.
// sf::VertexArray::append is a library call per vertex; here the array
// keeps the size of the last frame, new vertices overwrite the old ones in
// place, and the array grows only when a frame needs more than the one
// before (growing constructs the new elements, which is what makes it
// dearer than overwriting). finish() cuts it to what was written.
class VertexWriter {
public:
    explicit VertexWriter(sf::VertexArray& target) : m_target(target), m_size(target.getVertexCount())
    {
        m_base = m_size > 0 ? &m_target[0] : nullptr;
    }

    VertexWriter(const VertexWriter&) = delete;
    VertexWriter& operator=(const VertexWriter&) = delete;

    // Makes room for `count` more vertices; put() may then be called that
    // many times without a check.
    void reserve(std::size_t count)
    {
        if (m_written + count > m_size)
            grow(m_written + count);
    }

    // One vertex; room must have been reserved.
    void put(float x, float y, sf::Color colour)
    {
        sf::Vertex& v = m_base[m_written++];
        v.position.x = x;
        v.position.y = y;
        v.color = colour;
    }

    // An axis-aligned square as a quad, corners clockwise from top-left.
    void putSquare(float x0, float y0, float x1, float y1, sf::Color colour)
    {
        put(x0, y0, colour);
        put(x1, y0, colour);
        put(x1, y1, colour);
        put(x0, y1, colour);
    }

    std::size_t written() const { return m_written; }

    // Leaves the array holding exactly the vertices written this frame.
    void finish() { m_target.resize(m_written); }

private:
    void grow(std::size_t needed)
    {
        // An eighth more than needed, so a frame that grows by a little
        // does not construct elements again at every site.
        std::size_t size = needed + needed / 8 + 1024;
        m_target.resize(size);
        m_size = size;
        m_base = &m_target[0];
    }

    sf::VertexArray& m_target;
    std::size_t m_size;
    std::size_t m_written = 0;
    sf::Vertex* m_base;
};

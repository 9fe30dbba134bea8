/*
 * Turns one frame of the world into SFML vertex lists and draws them. buildCells walks the
 * lattice's owner and boundary tables row by row: an inner site becomes one square, and a boundary
 * site becomes side lines over an outline square in plain graphics, or the pieces FancyCorners
 * precomputes for its neighbour mask in fancy graphics. prepareLooks runs first each frame, since
 * every site reads its owner's colours from m_looks by tag. drawDish layers field sprites, cells,
 * gradients, arrows and the move preview in that order, and field textures reload only when the
 * field's revision changes.
 */
#include "app/DishRenderer.h"

#include "app/VertexWriter.h"

#include "lattice/Cell.h"
#include "lattice/CellVariables.h"
#include "world/DishPalette.h"
#include "world/Field.h"
#include "world/Petri.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace {

const sf::Color gridColour(96, 96, 96, 255);
const sf::Color selectedBorderColour(255, 55, 55, 240);
const sf::Color transparentColour(0, 0, 0, 0);
const sf::Color placementTint(255, 255, 255, 100);
const sf::Color blockedPreviewColour(250, 100, 100, 100);
const sf::Color freePreviewColour(100, 250, 100, 100);
constexpr int circlePoints = 30;

// The points the fancy outline of a site is drawn through, in site units
// from the site's top-left corner (FancyCorners numbers them).
constexpr float outlinePoints[FancyCorners::pointCount][2] = {
    {-0.333f, 0.0f},  {0.0f, 0.0f},     {0.0f, -0.333f},  {0.333f, 0.0f},   {0.666f, 0.0f},   {1.0f, -0.333f},
    {1.0f, 0.0f},     {1.333f, 0.0f},   {1.0f, 0.333f},   {1.0f, 0.666f},   {1.333f, 1.0f},   {1.0f, 1.0f},
    {1.0f, 1.333f},   {0.666f, 1.0f},   {0.333f, 1.0f},   {0.0f, 1.333f},   {0.0f, 1.0f},     {-0.333f, 1.0f},
    {0.0f, 0.666f},   {0.0f, 0.333f},   {0.333f, 0.333f}, {0.666f, 0.333f}, {0.333f, 0.666f}, {0.666f, 0.666f},
};

// Overlay colour of each gradient index; later indices are all white.
const sf::Color gradientPalette[] = {
    {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {255, 0, 255}, {0, 255, 255}, {120, 255, 120}, {255, 120, 120},
};

sf::Color toColour(Rgba c) { return sf::Color(c.r, c.g, c.b, c.a); }

const sf::Color sideLineColour = toColour(DishPalette::sideLine);

// 30 % of the outline colour, truncated, opaque.
sf::Color borderOf(sf::Color outline)
{
    // The product is taken in double and cut toward zero: a channel of 255 gives 76 (76.5
    // truncated), and 0 stays 0.
    const auto part = [](sf::Uint8 channel) { return static_cast<sf::Uint8>(static_cast<int>(channel * 0.3)); };
    return sf::Color(part(outline.r), part(outline.g), part(outline.b), 255);
}

// The overlay alpha of a gradient value: int(v * 150) keeps only its low
// 8 bits, so strong gradients wrap round to faint ones. Values past the
// range of an integer wrap to nothing rather than to an undefined result.
sf::Uint8 gradientAlpha(float value)
{
    // Example: 1.0 scales to 150 and keeps alpha 150; 2.0 scales to 300, and 300 & 255 leaves 44.
    // NaN and infinities fail the range test and give 0.
    const float scaled = value * 150.0f;
    if (!(std::fabs(scaled) < 9.0e18f))
        return 0;
    return static_cast<sf::Uint8>(static_cast<std::int64_t>(scaled) & 0xFF);
}

// Where a lattice point lies in the dish view.
sf::Vector2f pixelOf(const DishFrame& frame, Vec2 point)
{
    return {frame.left + point.x * frame.cellSize, frame.top + point.y * frame.cellSize};
}

} // namespace

// The arrow line's two vertices are reused for every arrow: their colours are fixed here, their
// positions set in drawArrow. The orientation dot's colour is chosen per cell.
DishRenderer::DishRenderer()
    : m_quads(sf::Quads), m_triangles(sf::Triangles), m_lines(sf::Lines), m_gradientQuads(sf::Quads),
      m_grid(sf::Lines), m_arrowLine(sf::Lines, 2)
{
    m_orientationDot.setPointCount(circlePoints);
    m_vectorDot.setPointCount(circlePoints);
    m_vectorDot.setFillColor(sf::Color(0, 0, 255));
    m_locationDot.setPointCount(circlePoints);
    m_locationDot.setFillColor(sf::Color(200, 200, 200, 255));
    m_arrowLine[0].color = sf::Color::White;
    m_arrowLine[1].color = sf::Color::White;
}

// Lines fall on borders 0, 5, 10 and so on: a width of 100 gives 21 vertical lines, including the
// far border, while a width of 12 gives lines at 0, 5 and 10 only.
void DishRenderer::drawGrid(sf::RenderTarget& target, int width, int height, const DishFrame& frame)
{
    const float s = frame.cellSize;
    const float right = frame.left + static_cast<float>(width) * s;
    const float bottom = frame.top + static_cast<float>(height) * s;
    m_grid.clear();
    for (int i = 0; i < height + 1; i += 5) {
        const float y = frame.top + static_cast<float>(i) * s;
        m_grid.append(sf::Vertex({frame.left, y}, gridColour));
        m_grid.append(sf::Vertex({right, y}, gridColour));
    }
    for (int j = 0; j < width + 1; j += 5) {
        const float x = frame.left + static_cast<float>(j) * s;
        m_grid.append(sf::Vertex({x, frame.top}, gridColour));
        m_grid.append(sf::Vertex({x, bottom}, gridColour));
    }
    target.draw(m_grid);
}

void DishRenderer::prepareLooks(const Petri& petri, const DishFrame& frame)
{
    // m_looks is indexed by tag and sized to the tag table; resize keeps what earlier frames
    // wrote, and an empty tag slot is skipped, keeping whatever its entry held.
    const std::vector<Cell*>& byTag = petri.cellTags().cellsByTag();
    m_looks.resize(byTag.size());
    // Every tag in use, not only the listed cells: a site is never left
    // without colours, whatever owns it.
    for (std::size_t tag = 0; tag < byTag.size(); ++tag) {
        const Cell* cell = byTag[tag];
        if (cell == nullptr)
            continue;
        CellLook& look = m_looks[tag];
        look.fill = toColour(cell->fillColour());
        look.outline = toColour(cell->outlineColour());
        // Interior and border start as the plain colours and are overridden below for selected
        // cells, so this pass must come before the selection pass.
        look.interior = look.fill;
        look.border = borderOf(look.outline);
    }
    // Each selected pointer names a living cell (DishFrame's rule), so its tag lies within the
    // table just sized.
    if (frame.manipulating && frame.selectedCells != nullptr) {
        for (const Cell* cell : *frame.selectedCells) {
            CellLook& look = m_looks[cell->tag()];
            look.interior = transparentColour;
            look.border = selectedBorderColour;
        }
    }
}

void DishRenderer::buildCells(const Petri& petri, const DishFrame& frame)
{
    prepareLooks(petri, frame);
    VertexWriter quads(m_quads);
    VertexWriter triangles(m_triangles);
    VertexWriter lines(m_lines);

    // The owner and boundary tables of the lattice are read instead of the
    // site records: four bytes and one byte a site, and the neighbours of a
    // site sit at fixed offsets from its place.
    const std::uint32_t* const tags = petri.ownerTags().data();
    const std::uint8_t* const marks = petri.boundaryMarks().data();
    // The owner and boundary tables share one indexing: rows lie ownerStride entries apart and the
    // sites of a row are adjacent, which the column loop relies on by stepping place by one.
    const std::ptrdiff_t stride = petri.ownerStride();
    const std::uint32_t mediumTag = petri.medium().tag();
    const int width = petri.width();
    const int height = petri.height();

    // Offsets of the neighbours by slot: north, east, south, west, then the
    // diagonals north-west, north-east, south-east, south-west.
    const std::ptrdiff_t slotOffset[8] = {-stride, 1, stride, -1, -stride - 1, -stride + 1, stride + 1, stride - 1};

    const float s = frame.cellSize;
    // Site borders in pixels, and the outline points scaled to pixels, so
    // that a vertex costs a lookup or one add per coordinate.
    m_columnEdges.resize(static_cast<std::size_t>(width) + 1);
    // width + 1 edges, so xEdge[col + 1] exists for the last column.
    for (int c = 0; c <= width; ++c)
        m_columnEdges[static_cast<std::size_t>(c)] = frame.left + static_cast<float>(c) * s;
    const float* const xEdge = m_columnEdges.data();
    sf::Vector2f points[FancyCorners::pointCount];
    // Scaled once per frame, so each fancy vertex is the site's corner plus a stored offset.
    for (int i = 0; i < FancyCorners::pointCount; ++i) {
        points[i] = {outlinePoints[i][0] * s, outlinePoints[i][1] * s};
    }

    const bool fancy = frame.fancyGraphics;
    // With orientation arrows on, sites inside a cell get no square at all; boundary sites are
    // still drawn.
    const bool drawInterior = !frame.drawOrientations;

    for (int row = 0; row < height; ++row) {
        const float y0 = frame.top + static_cast<float>(row) * s;
        const float y1 = frame.top + static_cast<float>(row + 1) * s;
        std::size_t place = petri.ownerPlace(0, row);
        for (int col = 0; col < width; ++col, ++place) {
            const std::uint32_t tag = tags[place];
            // Medium sites are never drawn, so the medium's entry in m_looks is never read here.
            if (tag == mediumTag)
                continue;
            const CellLook& look = m_looks[tag];
            const float x0 = xEdge[col];
            const float x1 = xEdge[col + 1];
            // A zero boundary mark gives the site one square in the interior colour, which is
            // transparent for a selected cell.
            if (!marks[place]) {
                if (drawInterior) {
                    quads.reserve(4);
                    quads.putSquare(x0, y0, x1, y1, look.interior);
                }
                continue;
            }

            // Bit k: neighbour slot k has the same owner.
            unsigned same = 0;
            // Example: a site whose north and west neighbours have other owners while all others
            // match gets same = 0b11110110 = 246, and the plain branch draws only its north and
            // west sides.
            for (int slot = 0; slot < 8; ++slot)
                same |= static_cast<unsigned>(tags[static_cast<std::ptrdiff_t>(place) + slotOffset[slot]] == tag) << slot;

            if (!fancy) {
                lines.reserve(8);
                if (!(same & 1u)) { // north
                    lines.put(x0, y0, sideLineColour);
                    lines.put(x1, y0, sideLineColour);
                }
                if (!(same & 2u)) { // east
                    lines.put(x1, y0, sideLineColour);
                    lines.put(x1, y1, sideLineColour);
                }
                if (!(same & 4u)) { // south
                    lines.put(x0, y1, sideLineColour);
                    lines.put(x1, y1, sideLineColour);
                }
                if (!(same & 8u)) { // west
                    lines.put(x0, y0, sideLineColour);
                    lines.put(x0, y1, sideLineColour);
                }
                quads.reserve(4);
                // In plain graphics a boundary site is a full square in the outline colour; the
                // side lines are drawn over the quads afterwards.
                quads.putSquare(x0, y0, x1, y1, look.outline);
                continue;
            }

            // Fill or border by the vertex byte's top bit, without a branch.
            const sf::Color shade[2] = {look.fill, look.border};
            // Pieces come precomputed for each of the 256 neighbour masks. A vertex byte holds a
            // point index in its low bits and the shade in its top bit: a byte of 147 gives code
            // >> 7 = 1 and takes the border colour, while a byte below 128 takes the fill.
            const FancyCorners::SitePieces& pieces = m_corners.site(same);
            quads.reserve(pieces.quadVertexCount);
            for (int v = 0; v < pieces.quadVertexCount; ++v) {
                const std::uint8_t code = pieces.quads[static_cast<std::size_t>(v)];
                const sf::Vector2f p = points[code & FancyCorners::pointMask];
                quads.put(x0 + p.x, y0 + p.y, shade[code >> 7]);
            }
            triangles.reserve(pieces.triangleVertexCount);
            for (int v = 0; v < pieces.triangleVertexCount; ++v) {
                const std::uint8_t code = pieces.triangles[static_cast<std::size_t>(v)];
                const sf::Vector2f p = points[code & FancyCorners::pointMask];
                triangles.put(x0 + p.x, y0 + p.y, shade[code >> 7]);
            }
        }
    }

    // Nuclei are appended after every site, so they lie on top of the site squares; each spans
    // from the centroid to centroid + (1, 1).
    if (fancy) {
        // Nuclei: one site's square hanging from each centroid.
        quads.reserve(4 * petri.cells().size());
        for (const auto& cell : petri.cells()) {
            const sf::Vector2f a = pixelOf(frame, cell->centroid());
            const sf::Vector2f b = pixelOf(frame, cell->centroid() + Vec2(1.0f, 1.0f));
            quads.putSquare(a.x, a.y, b.x, b.y, m_looks[cell->tag()].outline);
        }
    }
    quads.finish();
    triangles.finish();
    lines.finish();
}

void DishRenderer::drawDish(sf::RenderTarget& target, const Petri& petri, const Field& field, const DishFrame& frame)
{
    // Drawn first so that the cells cover the field sprites.
    drawFieldPlacements(target, petri, field, frame);

    buildCells(petri, frame);
    if (m_quads.getVertexCount() > 0)
        target.draw(m_quads);
    // Only the list of the current mode is drawn, triangles in fancy graphics and side lines in
    // plain, and it goes over the quads.
    const sf::VertexArray& over = frame.fancyGraphics ? m_triangles : m_lines;
    if (over.getVertexCount() > 0)
        target.draw(over);

    if (frame.drawGradients)
        drawGradients(target, petri, frame);
    if (frame.drawOrientations)
        drawOrientationArrows(target, petri, frame);
    drawVectorArrows(target, petri, frame);
    if (frame.manipulating)
        drawMovePreview(target, frame);
}

const sf::Texture& DishRenderer::refreshTexture(std::unique_ptr<sf::Texture>& texture, std::uint64_t& seenRevision,
                                                const sf::Image& image, std::uint64_t revision)
{
    // A new texture starts with seenRevision 0, so the first call with any other revision loads
    // the image.
    if (!texture) {
        texture = std::make_unique<sf::Texture>();
        seenRevision = 0;
    }
    if (seenRevision != revision) {
        // update needs an image of the texture's size; a fresh 0 x 0 texture or a resized field
        // image goes through loadFromImage, which sizes the texture anew.
        if (texture->getSize() == image.getSize())
            texture->update(image);
        else
            texture->loadFromImage(image);
        seenRevision = revision;
    }
    return *texture;
}

void DishRenderer::drawFieldPlacements(sf::RenderTarget& target, const Petri& petri, const Field& field,
                                       const DishFrame& frame)
{
    const float s = frame.cellSize;
    // The texture is fetched only at the first placement, so a frame with nothing to place never
    // creates or refreshes it.
    bool prepared = false;
    const auto place = [&](const Cell& cell) {
        if (!prepared) {
            m_overlaySprite.setTexture(
                refreshTexture(m_overlayTexture, m_overlayRevision, field.overlay, field.revision()), true);
            m_overlaySprite.setColor(placementTint);
            prepared = true;
        }
        // The origin is the cell's ppLocation in texture pixels, so that point of the overlay
        // lands on the centroid; scale is ppScale times pixels per site, and rotation is
        // ppOrientation negated.
        m_overlaySprite.setScale(cell.ppScale().x * s, cell.ppScale().y * s);
        m_overlaySprite.setOrigin(cell.ppLocation().x, cell.ppLocation().y);
        m_overlaySprite.setRotation(-cell.ppOrientation());
        m_overlaySprite.setPosition(pixelOf(frame, cell.centroid()));
        target.draw(m_overlaySprite);
    };
    // With Draw Field on, every cell with a non-zero FIELD_ACTIVE_FLAG is placed; otherwise only
    // the monitored cell, and only when its flag is exactly 1.
    if (frame.drawField) {
        for (const auto& cell : petri.cells())
            if (cell->variables()[FIELD_ACTIVE_FLAG] != 0.0f)
                place(*cell);
    } else if (frame.monitored != nullptr && frame.monitored->variables()[FIELD_ACTIVE_FLAG] == 1.0f) {
        place(*frame.monitored);
    }
}

void DishRenderer::drawGradients(sf::RenderTarget& target, const Petri& petri, const DishFrame& frame)
{
    VertexWriter quads(m_gradientQuads);
    const float s = frame.cellSize;
    // Each non-zero layer of a site adds one translucent square, stacking in layer order: 0.5 in
    // layer 2 gives a blue square of alpha 75, and layers 8 and up use white.
    for (int row = 0; row < petri.height(); ++row) {
        const float y0 = frame.top + static_cast<float>(row) * s;
        const float y1 = frame.top + static_cast<float>(row + 1) * s;
        for (int col = 0; col < petri.width(); ++col) {
            const float* values = petri.gradientsAt(petri.siteAt(col, row));
            for (std::size_t i = 0; i < petri.gradientLayers(); ++i) {
                if (values[i] == 0.0f)
                    continue;
                sf::Color colour = i < std::size(gradientPalette) ? gradientPalette[i] : sf::Color::White;
                colour.a = gradientAlpha(values[i]);
                quads.reserve(4);
                quads.putSquare(frame.left + static_cast<float>(col) * s, y0,
                                frame.left + static_cast<float>(col + 1) * s, y1, colour);
            }
        }
    }
    quads.finish();
    if (m_gradientQuads.getVertexCount() > 0)
        target.draw(m_gradientQuads);
}

void DishRenderer::drawArrow(sf::RenderTarget& target, sf::Vector2f start, sf::Vector2f end, sf::CircleShape& dot)
{
    m_arrowLine[0].position = start;
    m_arrowLine[1].position = end;
    target.draw(m_arrowLine);
    dot.setPosition(end);
    target.draw(dot);
}

void DishRenderer::drawOrientationArrows(sf::RenderTarget& target, const Petri& petri, const DishFrame& frame)
{
    const float s = frame.cellSize;
    m_orientationDot.setRadius(s);
    m_orientationDot.setOrigin(1.0f, 1.0f);
    for (const auto& cell : petri.cells()) {
        // Cells whose field is active get an opaque dot, others the same red at alpha 100.
        m_orientationDot.setFillColor(cell->variables()[FIELD_ACTIVE_FLAG] != 0.0f ? sf::Color(255, 0, 0, 255)
                                                                                 : sf::Color(255, 0, 0, 100));
        // At a ppOrientation of 0, a is 0 and d is (0, -1), straight up the screen; the arrow is
        // always 10 sites long.
        const float a = -cell->ppOrientation() / 57.3f;
        const sf::Vector2f d(std::sin(a), -std::cos(a));
        const sf::Vector2f start = pixelOf(frame, cell->centroid());
        drawArrow(target, start, start + d * (10.0f * s), m_orientationDot);
    }
}

void DishRenderer::drawVectorArrows(sf::RenderTarget& target, const Petri& petri, const DishFrame& frame)
{
    const float s = frame.cellSize;
    m_vectorDot.setRadius(s);
    m_vectorDot.setOrigin(1.0f, 1.0f);
    const auto arrow = [&](const Cell& cell) {
        const Vec2 v = cell.desiredVector();
        // A zero vector has no direction, and skipping it keeps the normalisation below from
        // dividing by zero.
        if (v.isZero())
            return;
        // Only the direction is kept: v = (3, 4) gives length 5 and n = (0.6, 0.8), drawn 10 sites
        // long like any other.
        const float length = std::pow(v.x * v.x + v.y * v.y, 0.5f);
        const sf::Vector2f n(v.x / length, v.y / length);
        const sf::Vector2f start = pixelOf(frame, cell.centroid());
        drawArrow(target, start, start + n * (10.0f * s), m_vectorDot);
    };
    if (frame.drawVectors) {
        for (const auto& cell : petri.cells())
            arrow(*cell);
    } else if (frame.monitored != nullptr) {
        arrow(*frame.monitored);
    }
}

void DishRenderer::drawMovePreview(sf::RenderTarget& target, const DishFrame& frame)
{
    if (frame.movePreview == nullptr || frame.movePreview->empty())
        return;
    m_previewSquare.setSize({frame.cellSize, frame.cellSize});
    m_previewSquare.setFillColor(frame.moveBlocked ? blockedPreviewColour : freePreviewColour);
    for (const MovePreviewEntry& entry : *frame.movePreview) {
        m_previewSquare.setPosition(pixelOf(frame, Vec2(entry.x, entry.y)));
        target.draw(m_previewSquare);
    }
}

void DishRenderer::drawFieldEditor(sf::RenderTarget& target, const Field& field, const DishFrame& frame)
{
    const float s = frame.cellSize;
    // The canvas is scaled by cellSize from the dish's corner, so each canvas pixel covers one
    // site.
    m_canvasSprite.setTexture(refreshTexture(m_canvasTexture, m_canvasRevision, field.canvas, field.revision()),
                              true);
    m_canvasSprite.setOrigin(0.0f, 0.0f);
    m_canvasSprite.setScale(s, s);
    m_canvasSprite.setColor(placementTint);
    m_canvasSprite.setPosition(frame.left, frame.top);
    target.draw(m_canvasSprite);

    m_locationDot.setRadius(2.0f * s);
    m_locationDot.setPosition(pixelOf(frame, field.defaultLocation));
    target.draw(m_locationDot);
}

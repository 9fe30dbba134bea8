// What the dish looks like on screen: the renderer draws into an
// off-screen target (a display is needed, e.g. under xvfb-run) and the
// pixels are read back.

#include "DishFixture.h"

#include "lattice/RandomGenerator.h"
#include "world/CellSorterGrid.h"
#include "world/CellSorterSettings.h"
#include "world/Dish.h"
#include "world/DishPalette.h"

#include <SFML/Graphics/RenderTexture.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <iostream>
#include <sstream>
#include <string>

namespace {

const std::string outputDir = ZORVANE_TEST_OUTPUT_DIR;
const sf::Color background(DishPalette::background.r, DishPalette::background.g, DishPalette::background.b);
const sf::Color grid(96, 96, 96, 255);

std::unique_ptr<sf::RenderTexture> canvas(unsigned width, unsigned height, sf::Color clear)
{
    auto target = std::make_unique<sf::RenderTexture>();
    if (!target->create(width, height))
        return nullptr;
    target->clear(clear);
    return target;
}

sf::Image picture(sf::RenderTexture& target)
{
    target.display();
    return target.getTexture().copyToImage();
}

sf::Color colourOf(Rgba c) { return sf::Color(c.r, c.g, c.b, c.a); }

// A colour drawn with its alpha over an opaque one.
sf::Color over(sf::Color top, sf::Color below)
{
    const auto mix = [&](sf::Uint8 t, sf::Uint8 b) { return static_cast<sf::Uint8>((t * top.a + b * (255 - top.a) + 127) / 255); };
    return sf::Color(mix(top.r, below.r), mix(top.g, below.g), mix(top.b, below.b));
}

// Colours equal within a rounding step of the blending.
::testing::AssertionResult closeTo(sf::Color got, sf::Color want, int tolerance = 1)
{
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << int(got.r) << ", " << int(got.g) << ", " << int(got.b) << ") is not ("
                                         << int(want.r) << ", " << int(want.g) << ", " << int(want.b) << ")";
}

// The pixel under a lattice point of a frame.
sf::Color at(const sf::Image& image, const DishFrame& frame, float x, float y)
{
    return image.getPixel(static_cast<unsigned>(frame.left + x * frame.cellSize),
                          static_cast<unsigned>(frame.top + y * frame.cellSize));
}

} // namespace

TEST(DishPicture, GridLiesOnEveryFifthSiteBorderIncludingTheOuterOnes)
{
    DishFixture dish(20);
    // Half-pixel corner, two pixels a site: each line runs through a row or
    // column of pixel centres, so it lights exactly that row or column.
    dish.frame.left = 0.5f;
    dish.frame.top = 0.5f;
    dish.frame.cellSize = 2.0f;
    auto target = canvas(642, 42, sf::Color::Black);
    ASSERT_TRUE(target);
    dish.renderer.drawGrid(*target, dish.world.width(), dish.world.height(), dish.frame);
    const sf::Image image = picture(*target);

    std::set<unsigned> rows;
    for (unsigned y = 0; y < 42; ++y)
        if (image.getPixel(3, y) == grid)
            rows.insert(y);
    std::set<unsigned> columns;
    for (unsigned x = 0; x < 642; ++x)
        if (image.getPixel(x, 5) == grid)
            columns.insert(x);
    EXPECT_EQ(rows, (std::set<unsigned>{0, 10, 20, 30, 40}));
    std::set<unsigned> expectedColumns;
    for (unsigned x = 0; x <= 640; x += 10)
        expectedColumns.insert(x);
    EXPECT_EQ(columns, expectedColumns);
    // Nothing beyond the lattice's last border.
    EXPECT_EQ(image.getPixel(641, 5), sf::Color::Black);
    EXPECT_EQ(image.getPixel(3, 41), sf::Color::Black);
}

TEST(DishPicture, GradientOverlayAlphaWrapsRoundInsteadOfSaturating)
{
    DishFixture dish(8);
    dish.frame.left = 0.0f;
    dish.frame.top = 0.0f;
    dish.frame.drawGradients = true;
    ASSERT_EQ(dish.test.compile("G_VAR red\nG_VAR green\n"), "");
    // Index 0 is red, index 1 green; the alpha is int(v * 150) & 255.
    const struct {
        int col;
        std::vector<float> values;
        sf::Color expected;
    } cases[] = {
        {1, {1.0f, 0.0f}, {150, 0, 0}},  // 150
        {3, {2.0f, 0.0f}, {44, 0, 0}},   // 300 wraps to 44
        {5, {0.0f, 0.0f}, {0, 0, 0}},    // nothing drawn
        {7, {1.71f, 0.0f}, {0, 0, 0}},   // 256 wraps to 0
        {9, {0.0f, 1.0f}, {0, 150, 0}},  // second gradient, green
        {11, {0.5f, 0.0f}, {75, 0, 0}},  // 75
    };
    for (const auto& c : cases)
        std::copy(c.values.begin(), c.values.end(), dish.world.gradientsAt(dish.world.siteAt(c.col, 1)));

    auto target = canvas(64, 16, sf::Color::Black);
    ASSERT_TRUE(target);
    dish.renderer.drawDish(*target, dish.world, dish.test.field, dish.frame);
    const sf::Image image = picture(*target);
    for (const auto& c : cases)
        EXPECT_TRUE(closeTo(at(image, dish.frame, c.col + 0.5f, 1.5f), c.expected)) << "column " << c.col;
    // Sites whose values are all zero stay untouched.
    EXPECT_EQ(at(image, dish.frame, 2.5f, 1.5f), sf::Color::Black);
}

TEST(DishPicture, OneSiteCellHasCutCornersInFancyGraphicsAndSquareOnesInPlain)
{
    for (const bool fancy : {false, true}) {
        SCOPED_TRACE(fancy ? "fancy" : "plain");
        DishFixture dish(8);
        Cell& cell = dish.dot(dish.world.yellowState(), 2, 2);
        dish.test.markAllBorders();
        dish.frame.left = 0.0f;
        dish.frame.top = 0.0f;
        dish.frame.cellSize = 30.0f;
        dish.frame.fancyGraphics = fancy;
        auto target = canvas(150, 150, background);
        ASSERT_TRUE(target);
        dish.renderer.drawDish(*target, dish.world, dish.test.field, dish.frame);
        const sf::Image image = picture(*target);
        if (fancy)
            image.saveToFile(outputDir + "/one_site_fancy.png");

        const sf::Color fill = colourOf(cell.fillColour());
        const sf::Color outline = colourOf(cell.outlineColour());
        // Near each corner, just inside the site. In fancy graphics the
        // nucleus, which hangs from the site's centre, covers the south-east
        // corner: only three can be seen cut.
        std::vector<std::pair<float, float>> corners = {{2.07f, 2.07f}, {2.93f, 2.07f}, {2.07f, 2.93f}};
        if (!fancy)
            corners.emplace_back(2.93f, 2.93f);
        for (const auto& corner : corners) {
            const sf::Color pixel = at(image, dish.frame, corner.first, corner.second);
            EXPECT_EQ(pixel, fancy ? background : outline) << corner.first << "," << corner.second;
        }
        if (fancy) {
            // The centre square (outside the nucleus, which hangs from the
            // site's centre) in the fill; the strips shade from the border
            // at the side to the fill inwards.
            EXPECT_TRUE(closeTo(at(image, dish.frame, 2.4f, 2.4f), fill));
            const sf::Color border(static_cast<sf::Uint8>(outline.r * 0.3), static_cast<sf::Uint8>(outline.g * 0.3),
                                   static_cast<sf::Uint8>(outline.b * 0.3));
            EXPECT_TRUE(closeTo(at(image, dish.frame, 2.5f, 2.02f), border, 16));
            EXPECT_TRUE(closeTo(at(image, dish.frame, 2.02f, 2.5f), border, 16));
            EXPECT_TRUE(closeTo(at(image, dish.frame, 2.5f, 2.31f), fill, 16));
            EXPECT_TRUE(closeTo(at(image, dish.frame, 3.2f, 3.2f), outline)); // nucleus
        } else {
            // A full square in the outline colour, dark red side lines.
            EXPECT_EQ(at(image, dish.frame, 2.5f, 2.5f), outline);
            EXPECT_EQ(at(image, dish.frame, 2.5f, 2.0f),
                      sf::Color(DishPalette::sideLine.r, DishPalette::sideLine.g, DishPalette::sideLine.b));
        }
    }
}

TEST(DishPicture, FieldEditorShowsTheCanvasFaintlyAndFollowsItsChanges)
{
    DishFixture dish(8);
    dish.frame.left = 0.0f;
    dish.frame.top = 0.0f;
    dish.frame.cellSize = 1.0f;
    Field& field = dish.test.field;
    field.paintDisc(Vec2(40.0f, 40.0f), 10.0f, 1);

    auto draw = [&]() {
        auto target = canvas(320, 320, sf::Color::Black);
        dish.renderer.drawFieldEditor(*target, field, dish.frame);
        return picture(*target);
    };
    sf::Image first = draw();
    // At alpha 100 over black: red zone and white canvas become faint.
    EXPECT_TRUE(closeTo(first.getPixel(40, 40), sf::Color(100, 0, 0)));
    EXPECT_TRUE(closeTo(first.getPixel(100, 40), sf::Color(100, 100, 100)));
    // The default location's dot: radius 2 sites, bounding box from the
    // location, so its centre is 2 sites right of and below it.
    EXPECT_EQ(first.getPixel(161, 161), sf::Color(200, 200, 200));

    // A later stroke shows in the next frame.
    field.paintDisc(Vec2(100.0f, 40.0f), 10.0f, 2);
    sf::Image second = draw();
    EXPECT_TRUE(closeTo(second.getPixel(100, 40), sf::Color(0, 100, 0)));
    EXPECT_TRUE(closeTo(second.getPixel(40, 40), sf::Color(100, 0, 0)));
}

TEST(DishPicture, WholeDishShowsEachSiteInItsOwnersColour)
{
    // The Blue/Yellow demo, 20 x 20 cells a few hundred iterations in.
    Dish test(Petri::worldWidth, 320, &std::cout);
    Petri& world = test.world();
    randomGenerator().seed(RandomGenerator::defaultSeed);
    test.sliders().applyTo(world, test.settings());
    placeNewGrid(world, 20, 20);
    std::ostringstream debug;
    for (int i = 0; i < 300; ++i) {
        test.step(debug);
        debug.str("");
    }
    ASSERT_GT(world.cells().size(), 300u);

    DishRenderer renderer;
    DishFrame frame;
    frame.cellSize = 3.0f;
    for (const bool fancy : {false, true}) {
        SCOPED_TRACE(fancy ? "fancy" : "plain");
        frame.fancyGraphics = fancy;
        auto target = canvas(960, 960, background);
        ASSERT_TRUE(target);
        renderer.drawGrid(*target, world.width(), world.height(), frame);
        renderer.drawDish(*target, world, test.field(), frame);
        const sf::Image image = picture(*target);
        image.saveToFile(outputDir + (fancy ? "/dish_fancy.png" : "/dish_plain.png"));

        // Sites under a nucleus are left out in fancy graphics.
        std::vector<char> nucleus(static_cast<std::size_t>(world.width() * world.height()), 0);
        if (fancy)
            for (const auto& cell : world.cells())
                for (int dy = 0; dy <= 1; ++dy)
                    for (int dx = 0; dx <= 1; ++dx) {
                        const int c = (static_cast<int>(cell->centroid().x) + dx) % world.width();
                        const int r = (static_cast<int>(cell->centroid().y) + dy) % world.height();
                        nucleus[static_cast<std::size_t>(c + r * world.width())] = 1;
                    }

        int wrong = 0;
        for (const Site* site : world.sites()) {
            if (nucleus[static_cast<std::size_t>(site->col + site->row * world.width())])
                continue;
            sf::Color want = background;
            if (site->owner != &world.medium()) {
                // Plain: boundary squares in the outline colour; fancy: the
                // boundary site's centre square in the fill. Colours set by
                // the rules are translucent.
                want = over(world.onBoundary(*site) && !fancy ? colourOf(site->owner->outlineColour())
                                                       : colourOf(site->owner->fillColour()),
                            background);
            } else if (site->col % 5 == 0 || site->row % 5 == 0) {
                continue; // a grid line may pass near the centre
            }
            const sf::Color got = at(image, frame, site->col + 0.5f, site->row + 0.5f);
            if (!closeTo(got, want) && ++wrong <= 5)
                ADD_FAILURE() << "site " << site->col << "," << site->row << " (" << int(got.r) << ", " << int(got.g)
                              << ", " << int(got.b) << ")";
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(DishPicture, OverlaysSitWhereTheirCellsAre)
{
    DishFixture dish(48);
    dish.frame.left = 0.0f;
    dish.frame.top = 0.0f;
    dish.frame.cellSize = 4.0f;
    Field& field = dish.test.field;
    // A red disc around the field's default location, where every new
    // cell's presumed frame starts.
    field.paintDisc(field.defaultLocation, 12.0f, 1);
    field.rebuildZones();
    Cell& cell = dish.test.block(dish.world.blueState(), 40, 20, 4, 4);
    dish.test.markAllBorders();
    cell.variables()[FIELD_ACTIVE_FLAG] = 1.0f;
    cell.setDesiredVector(Vec2(3.0f, 4.0f));
    const std::vector<MovePreviewEntry> preview{{&cell, 10.0f, 40.0f}};
    dish.frame.manipulating = true;
    dish.frame.movePreview = &preview;

    const auto draw = [&]() {
        auto target = canvas(1280, 192, background);
        dish.renderer.drawDish(*target, dish.world, field, dish.frame);
        return picture(*target);
    };
    const Vec2 c = cell.centroid();
    // The arrow's dot: radius one site, its box from the arrow's end less
    // one pixel, so its centre is one site less a pixel beyond the end.
    const float dotX = c.x + 0.6f * 10.0f + 1.0f - 0.25f;
    const float dotY = c.y + 0.8f * 10.0f + 1.0f - 0.25f;

    {
        SCOPED_TRACE("overlays off");
        const sf::Image image = draw();
        EXPECT_EQ(at(image, dish.frame, c.x - 8.0f, c.y), background);
        EXPECT_EQ(at(image, dish.frame, dotX, dotY), background);
        EXPECT_TRUE(closeTo(at(image, dish.frame, 10.5f, 40.5f), over(sf::Color(100, 250, 100, 100), background)));
    }
    {
        SCOPED_TRACE("overlays on");
        dish.frame.drawField = true;
        dish.frame.drawVectors = true;
        dish.frame.moveBlocked = true;
        const sf::Image image = draw();
        image.saveToFile(outputDir + "/overlays.png");
        // The field's red, faint, eight sites left of the centroid (inside
        // the disc, outside the cell); white parts of the field stay clear.
        EXPECT_TRUE(closeTo(at(image, dish.frame, c.x - 8.0f, c.y), over(sf::Color(255, 0, 0, 100), background)));
        EXPECT_EQ(at(image, dish.frame, c.x - 16.0f, c.y), background);
        EXPECT_EQ(at(image, dish.frame, dotX, dotY), sf::Color(0, 0, 255));
        EXPECT_TRUE(closeTo(at(image, dish.frame, 10.5f, 40.5f), over(sf::Color(250, 100, 100, 100), background)));
    }
}

TEST(DishPicture, OrientationArrowsPointAlongThePresumedOrientation)
{
    // Orientation 0 points up the screen, 90 to the left (the angle is
    // taken negative); the dot is solid red for a field-active cell and
    // faint otherwise.
    const struct {
        float orientation;
        float fieldActive;
        float dx, dy; // arrow direction in sites
        sf::Uint8 alpha;
    } cases[] = {
        {0.0f, 1.0f, 0.0f, -1.0f, 255},
        {90.0f, 0.0f, -1.0f, 0.0f, 100},
        {180.0f, 2.0f, 0.0f, 1.0f, 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.orientation);
        DishFixture dish(48);
        dish.frame.left = 0.0f;
        dish.frame.top = 0.0f;
        dish.frame.cellSize = 4.0f;
        dish.frame.drawOrientations = true;
        Cell& cell = dish.test.block(dish.world.blueState(), 40, 20, 4, 4);
        dish.test.markAllBorders();
        cell.setPpOrientation(c.orientation);
        cell.variables()[FIELD_ACTIVE_FLAG] = c.fieldActive;
        auto target = canvas(1280, 192, background);
        ASSERT_TRUE(target);
        dish.renderer.drawDish(*target, dish.world, dish.test.field, dish.frame);
        const sf::Image image = picture(*target);

        // Dot of radius one site from the arrow's end less one pixel.
        const Vec2 end = cell.centroid() + Vec2(c.dx * 10.0f, c.dy * 10.0f);
        EXPECT_TRUE(closeTo(at(image, dish.frame, end.x + 0.75f, end.y + 0.75f),
                            over(sf::Color(255, 0, 0, c.alpha), background)));
        // Along the way, a white line.
        const Vec2 middle = cell.centroid() + Vec2(c.dx * 6.0f, c.dy * 6.0f);
        EXPECT_EQ(at(image, dish.frame, middle.x, middle.y), sf::Color::White);
        // The cell's inner sites are left out: the background shows.
        EXPECT_EQ(at(image, dish.frame, 42.7f, 22.7f), background);
    }
}

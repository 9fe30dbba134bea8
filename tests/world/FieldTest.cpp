/*
 * Tests for Field, a grid of zones 0 to 4 read from exact canvas colours, with a default location
 * and orientation. Painting and the default setters mark the zone grid stale through zonesCurrent,
 * and lookups keep returning the old zones until rebuildZones runs. Saving writes the default
 * location as a marker pixel into a copy of the canvas. Loading reverses that marker, takes on the
 * picture's size and rebuilds the zones. The FieldFiles fixture gives each file test its own empty
 * folder.
 */
#include "world/Field.h"

#include "support/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

// Full alpha matters: zoneOfColour matches all four channels, so these are the colours of zones 1,
// 2 and 0 only when alpha is 255.
const sf::Color red(255, 0, 0, 255);
const sf::Color green(0, 255, 0, 255);
const sf::Color white(255, 255, 255, 255);

// A scratch folder per test, removed afterwards.
class FieldFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test name make the folder distinct for each concurrent run and
        // each test, so one test never sees another's files.
        folder = std::filesystem::temp_directory_path()
            / ("field-test-" + std::to_string(::getpid()) + "-"
               + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left behind by an aborted run is cleared first, so directory counts in the
        // tests start from nothing.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string path(const std::string& name) const { return (folder / name).string(); }

    std::filesystem::path folder;
};

// Compares whole sf::Color values, alpha included, so a translucent pixel of the same RGB is not
// counted.
int paintedCount(const Field& field, sf::Color colour)
{
    int count = 0;
    const sf::Vector2u size = field.canvas.getSize();
    for (unsigned y = 0; y < size.y; ++y)
        for (unsigned x = 0; x < size.x; ++x)
            count += field.canvas.getPixel(x, y) == colour;
    return count;
}

} // namespace

TEST(Field, FreshFieldIsAllZoneZeroWithCentredDefaults)
{
    Field field(320);
    EXPECT_EQ(field.lastRow, 319);
    EXPECT_EQ(field.lastColumn, 319);
    // The default location is half of each last index, truncated: 319 / 2 gives 159.
    EXPECT_EQ(field.defaultLocation, Vec2(159.0f, 159.0f));
    EXPECT_EQ(field.defaultOrientation, 0.0f);
    EXPECT_EQ(field.fileName, "*.png");
    EXPECT_TRUE(field.zonesCurrent);
    ASSERT_EQ(field.zones.size(), 320u);
    ASSERT_EQ(field.zones[0].size(), 320u);
    EXPECT_EQ(field.canvas.getSize(), sf::Vector2u(320, 320));
    EXPECT_EQ(paintedCount(field, white), 320 * 320);
    for (const auto& row : field.zones)
        for (int zone : row)
            ASSERT_EQ(zone, 0);
    // The whole overlay is see-through on a white canvas.
    EXPECT_EQ(field.overlay.getPixel(0, 0).a, 0);
    EXPECT_EQ(field.overlay.getPixel(319, 319).a, 0);
}

TEST(Field, NarrowFieldCentresItsDefaultLocationOnItsOwnWidth)
{
    // The constructor argument sets only the width; the height stays 320, so the location becomes
    // (100 / 2, 319 / 2) = (50, 159).
    Field field(101);
    EXPECT_EQ(field.lastColumn, 100);
    EXPECT_EQ(field.lastRow, 319);
    EXPECT_EQ(field.defaultLocation, Vec2(50.0f, 159.0f));
}

// The bounds are checked on the float before it is truncated, so 319.4 is past lastColumn 319 and
// gives zone 0, while 0.9 is in bounds and truncates to column 0.
TEST(Field, ZoneLookupComparesBoundsBeforeTruncating)
{
    Field field(320);
    for (int row = 0; row < 320; ++row)
        field.zones[row][319] = 3;
    field.zones[0][0] = 2;
    field.zones[319][0] = 4;

    struct Case {
        float x, y;
        int zone;
    };
    // -0.1 and 319.2 would truncate into the grid yet count as outside; NaN and both infinities
    // also fall to zone 0.
    const Case cases[] = {
        {319.0f, 0.0f, 3},   {319.4f, 10.0f, 0}, {319.5f, 0.0f, 0},  {320.0f, 0.0f, 0},
        {-0.1f, 5.0f, 0},    {0.0f, 0.0f, 2},    {0.9f, 0.9f, 2},    {0.0f, -0.1f, 0},
        {0.0f, 319.0f, 4},   {0.0f, 319.2f, 0},  {0.0f, 320.0f, 0},  {318.9f, 100.0f, 0},
        {std::nanf(""), 0.0f, 0}, {0.0f, std::nanf(""), 0}, {INFINITY, 0.0f, 0}, {-INFINITY, 0.0f, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(field.fieldZoneAt(c.x, c.y), c.zone) << "at (" << c.x << ", " << c.y << ")";
    // The Vec2 overload must agree with the two-float form.
    EXPECT_EQ(field.fieldZoneAt(Vec2(319.0f, 0.0f)), 3);
}

TEST(Field, ZoneColoursAreExactRgba)
{
    struct Case {
        sf::Color colour;
        int zone;
    };
    const Case cases[] = {
        {sf::Color(255, 255, 255, 255), 0}, {sf::Color(255, 0, 0, 255), 1},   {sf::Color(0, 255, 0, 255), 2},
        {sf::Color(0, 0, 255, 255), 3},     {sf::Color(255, 255, 0, 255), 4}, {sf::Color(255, 0, 0, 128), 0},
        {sf::Color(254, 0, 0, 255), 0},     {sf::Color(0, 0, 0, 255), 0},     {sf::Color(0, 255, 255, 255), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Field::zoneOfColour(c.colour), c.zone)
            << int(c.colour.r) << "," << int(c.colour.g) << "," << int(c.colour.b) << "," << int(c.colour.a);
    // Every zone colour maps back to its own zone, so zoneColour and zoneOfColour stay inverse for
    // 0 up to zoneCount - 1.
    for (int zone = 0; zone < Field::zoneCount; ++zone)
        EXPECT_EQ(Field::zoneOfColour(Field::zoneColour(zone)), zone);
}

// Tests rebuildZones on an off-palette colour, (10, 20, 30), which reads as zone 0 but is still
// drawn in the overlay.
TEST(Field, RebuildZonesReadsTheCanvasAndMasksWhiteInTheOverlay)
{
    Field field(320);
    field.canvas.setPixel(5, 7, sf::Color(0, 0, 255));
    field.canvas.setPixel(6, 7, sf::Color(10, 20, 30));
    field.zonesCurrent = false;
    field.rebuildZones();
    EXPECT_TRUE(field.zonesCurrent);
    EXPECT_EQ(field.zones[7][5], 3);
    EXPECT_EQ(field.zones[7][6], 0);
    EXPECT_EQ(field.fieldZoneAt(5.5f, 7.9f), 3);
    EXPECT_EQ(field.image.getPixel(5, 7), sf::Color(0, 0, 255));
    // The overlay keeps every non-white colour opaque; only pure white becomes transparent, with
    // alpha 0.
    EXPECT_EQ(field.overlay.getPixel(5, 7), sf::Color(0, 0, 255, 255));
    EXPECT_EQ(field.overlay.getPixel(6, 7), sf::Color(10, 20, 30, 255));
    EXPECT_EQ(field.overlay.getPixel(4, 7), sf::Color(255, 255, 255, 0));
}

// Each edit that can change what zones or defaults mean clears zonesCurrent; only rebuildZones
// sets it again.
TEST(Field, EditsClearZonesCurrentUntilTheNextRebuild)
{
    Field field(320);
    field.paintDisc(Vec2(50.0f, 50.0f), 5.0f, 1);
    EXPECT_FALSE(field.zonesCurrent);
    // The grid still shows the old canvas until it is rebuilt.
    EXPECT_EQ(field.fieldZoneAt(50.0f, 50.0f), 0);
    field.rebuildZones();
    EXPECT_EQ(field.fieldZoneAt(50.0f, 50.0f), 1);

    // Moving the default location also marks the field stale, though the canvas is unchanged.
    field.setDefaultLocation(Vec2(3.0f, 4.0f));
    EXPECT_FALSE(field.zonesCurrent);
    EXPECT_EQ(field.defaultLocation, Vec2(3.0f, 4.0f));
    field.rebuildZones();
    field.setDefaultOrientation(45.0f);
    EXPECT_FALSE(field.zonesCurrent);
    EXPECT_EQ(field.defaultOrientation, 45.0f);
}

// Unlike painting, clearCanvas rebuilds at once, so zonesCurrent is true straight after it.
TEST(Field, ClearCanvasWhitensAndRebuilds)
{
    Field field(320);
    field.paintDisc(Vec2(100.0f, 100.0f), 20.0f, 2);
    field.rebuildZones();
    field.clearCanvas();
    EXPECT_TRUE(field.zonesCurrent);
    EXPECT_EQ(paintedCount(field, white), 320 * 320);
    EXPECT_EQ(field.fieldZoneAt(100.0f, 100.0f), 0);
}

TEST(Field, DiscPolygonHasThirtyCornersStartingAtTheTop)
{
    // With a radius of 5, corner 0 sits at y 20 - 5 = 15: screen y grows downward, so that is the
    // top.
    const std::vector<Vec2> corners = Field::discPolygon(Vec2(10.0f, 20.0f), 5.0f);
    ASSERT_EQ(corners.size(), 30u);
    EXPECT_NEAR(corners[0].x, 10.0f, 1e-5f);
    EXPECT_NEAR(corners[0].y, 15.0f, 1e-5f);
    // Angles grow clockwise on screen: the next corner lies right of the top.
    EXPECT_GT(corners[1].x, 10.0f);
    // Corner 15 of 30 is half a turn on, the bottom point (10, 25).
    EXPECT_NEAR(corners[15].x, 10.0f, 1e-4f);
    EXPECT_NEAR(corners[15].y, 25.0f, 1e-4f);
    for (const Vec2& corner : corners)
        EXPECT_NEAR(std::hypot(corner.x - 10.0f, corner.y - 20.0f), 5.0f, 1e-4f);
}

TEST(Field, PaintDiscFillsPixelCentresInsideThePolygon)
{
    Field field(320);
    const Vec2 centre(100.0f, 100.0f);
    const float radius = 10.0f;
    field.paintDisc(centre, radius, 2);

    const int painted = paintedCount(field, green);
    // The 30-gon's area is a little below the circle's.
    const double polygonArea = 0.5 * 30 * radius * radius * std::sin(2.0 * M_PI / 30.0);
    // The 30-gon's area is 0.5 * 30 * 100 * sin(12 degrees), about 312 pixels; the tolerance is
    // half a pixel along the circumference, pi * 10, about 31.
    EXPECT_NEAR(painted, polygonArea, 2.0 * M_PI * radius * 0.5);

    // Pixels whose centres are well inside or outside.
    EXPECT_EQ(field.canvas.getPixel(100, 100), green);
    EXPECT_EQ(field.canvas.getPixel(99, 99), green);
    EXPECT_EQ(field.canvas.getPixel(108, 100), green);
    EXPECT_EQ(field.canvas.getPixel(100, 91), green);
    EXPECT_EQ(field.canvas.getPixel(110, 100), white);
    EXPECT_EQ(field.canvas.getPixel(107, 107), white); // centre (107.5, 107.5) is 10.6 away
    EXPECT_EQ(field.canvas.getPixel(89, 100), white);

    // Nothing outside the bounding square of the disc changes.
    int outside = 0;
    // The disc spans 90 to 110; one pixel of margin on each side gives the square 89 to 111.
    for (unsigned y = 0; y < 320; ++y)
        for (unsigned x = 0; x < 320; ++x)
            if ((x < 89 || x > 111 || y < 89 || y > 111) && field.canvas.getPixel(x, y) != white)
                ++outside;
    EXPECT_EQ(outside, 0);
}

TEST(Field, BrushDiscCentreLiesHalfARadiusBelowAndRightOfThePointedPixel)
{
    // Half the radius is added to each coordinate: 40 + 25 = 65 and 60 + 25 = 85.
    EXPECT_EQ(Field::brushDiscCentre(40, 60, 50.0f), Vec2(65.0f, 85.0f));
    EXPECT_EQ(Field::brushDiscCentre(0, 0, 5.0f), Vec2(2.5f, 2.5f));
}

TEST(Field, PaintDiscIsClippedToTheCanvas)
{
    Field field(320);
    // Each corner disc keeps only its quarter on the canvas, about 312 / 4 = 78 pixels, and the
    // third disc lies fully off it.
    field.paintDisc(Vec2(0.0f, 0.0f), 10.0f, 1);
    field.paintDisc(Vec2(319.0f, 319.0f), 10.0f, 1);
    field.paintDisc(Vec2(-500.0f, 2000.0f), 50.0f, 1);
    field.rebuildZones();
    EXPECT_EQ(field.fieldZoneAt(0.0f, 0.0f), 1);
    EXPECT_EQ(field.fieldZoneAt(319.0f, 319.0f), 1);
    // The disc does not wrap around the field.
    EXPECT_EQ(field.fieldZoneAt(319.0f, 0.0f), 0);
    // Two quarters come to about 156 red pixels, inside the range 100 to 200.
    const int quarters = paintedCount(field, red);
    EXPECT_GT(quarters, 100);
    EXPECT_LT(quarters, 200);
}

TEST(Field, PaintDiscWithNoRadiusOrNoZonePaintsNothing)
{
    Field field(320);
    // A radius of zero or below paints nothing.
    field.paintDisc(Vec2(100.5f, 100.5f), 0.0f, 1);
    field.paintDisc(Vec2(100.5f, 100.5f), -4.0f, 1);
    EXPECT_EQ(paintedCount(field, white), 320 * 320);

    // Zone -1 is the editor's "nothing selected"; it must not paint white.
    field.paintDisc(Vec2(100.0f, 100.0f), 10.0f, 2);
    field.rebuildZones();
    field.paintDisc(Vec2(100.0f, 100.0f), 10.0f, -1);
    // Zone 5 is past the last zone; like -1 it paints nothing and leaves zonesCurrent set.
    field.paintDisc(Vec2(100.0f, 100.0f), 10.0f, 5);
    EXPECT_TRUE(field.zonesCurrent);
    EXPECT_EQ(field.canvas.getPixel(100, 100), green);
}

TEST(Field, SavingWritesTheMarkerIntoTheDefaultLocationPixel)
{
    struct Case {
        sf::Color under;
        sf::Color written;
    };
    // Each RGB channel of 255 is written as 1 and any other value as 0; alpha passes unchanged, as
    // the 90 case shows.
    const Case cases[] = {
        {sf::Color(255, 0, 0, 255), sf::Color(1, 0, 0, 255)},
        {sf::Color(255, 255, 0, 255), sf::Color(1, 1, 0, 255)},
        {sf::Color(255, 255, 255, 255), sf::Color(1, 1, 1, 255)},
        {sf::Color(0, 0, 0, 255), sf::Color(0, 0, 0, 255)},
        {sf::Color(254, 128, 255, 90), sf::Color(0, 0, 1, 90)},
    };
    for (const Case& c : cases) {
        Field field(320);
        field.canvas.setPixel(10, 20, c.under);
        // The location truncates to pixel (10, 20).
        field.setDefaultLocation(Vec2(10.7f, 20.2f));
        const sf::Image picture = field.imageForSaving();
        EXPECT_EQ(picture.getPixel(10, 20), c.written);
        // Only the marker pixel differs from the canvas.
        EXPECT_EQ(picture.getPixel(11, 20), field.canvas.getPixel(11, 20));
        // The marker is written into the returned copy only; the canvas keeps its colour.
        EXPECT_EQ(field.canvas.getPixel(10, 20), c.under);
    }
}

TEST(Field, MarkerOffThePictureIsLeftOut)
{
    Field field(320);
    // Each location lies off the 320 x 320 picture, including -0.5, which would truncate to 0; no
    // pixel is marked.
    for (Vec2 location : {Vec2(320.0f, 5.0f), Vec2(5.0f, 320.0f), Vec2(-1.0f, 5.0f), Vec2(5.0f, -0.5f)}) {
        field.setDefaultLocation(location);
        const sf::Image picture = field.imageForSaving();
        EXPECT_EQ(paintedCount(field, white), 320 * 320);
        EXPECT_EQ(picture.getPixel(0, 5), white);
        EXPECT_EQ(picture.getPixel(5, 0), white);
    }
}

TEST_F(FieldFiles, MarkerSurvivesASaveAndLoadRoundTrip)
{
    Field field(320);
    field.paintDisc(Vec2(12.0f, 22.0f), 6.0f, 1);
    field.setDefaultLocation(Vec2(10.0f, 20.0f));
    ASSERT_EQ(field.canvas.getPixel(10, 20), red);
    ASSERT_TRUE(field.saveToFile(path("marked.png")));

    sf::Image onDisk;
    ASSERT_TRUE(onDisk.loadFromFile(path("marked.png")));
    // Red under the marker is stored as (1, 0, 0).
    EXPECT_EQ(onDisk.getPixel(10, 20), sf::Color(1, 0, 0, 255));

    Field loaded(320);
    loaded.loadImage(onDisk, "marked.png");
    EXPECT_EQ(loaded.fileName, "marked.png");
    EXPECT_EQ(loaded.defaultLocation, Vec2(10.0f, 20.0f));
    EXPECT_EQ(loaded.canvas.getPixel(10, 20), red);
    // Loading turns the marker back into red, recovers the location, and rebuilds the zones from
    // the restored colour.
    EXPECT_EQ(loaded.fieldZoneAt(10.0f, 20.0f), 1);
    EXPECT_TRUE(loaded.zonesCurrent);
    for (unsigned y = 0; y < 320; ++y)
        for (unsigned x = 0; x < 320; ++x)
            ASSERT_EQ(loaded.canvas.getPixel(x, y), field.canvas.getPixel(x, y)) << x << "," << y;
}

TEST(Field, MarkerOnBlackCannotBeFoundAgain)
{
    Field field(320);
    field.canvas.setPixel(10, 20, sf::Color::Black);
    field.setDefaultLocation(Vec2(10.0f, 20.0f));
    // Black writes (0, 0, 0), which is black again, so the saved picture carries no marker at all.
    const sf::Image picture = field.imageForSaving();

    Field loaded(320);
    loaded.setDefaultLocation(Vec2(33.0f, 44.0f));
    loaded.loadImage(picture, "black.png");
    // With no marker found, loading keeps the location set before it.
    EXPECT_EQ(loaded.defaultLocation, Vec2(33.0f, 44.0f));
    EXPECT_EQ(loaded.canvas.getPixel(10, 20), sf::Color::Black);
}

TEST(Field, LoadingRestoresMarkerChannelsByNegation)
{
    sf::Image picture;
    picture.create(4, 3, white);
    picture.setPixel(1, 2, sf::Color(200, 1, 0, 255));
    Field field(320);
    field.loadImage(picture, "odd.png");
    // Each channel is negated modulo 256: 200 gives 56, 1 gives 255 and 0 stays 0; the result
    // matches no zone, so the zone is 0.
    EXPECT_EQ(field.canvas.getPixel(1, 2), sf::Color(56, 255, 0, 255));
    EXPECT_EQ(field.zones[2][1], 0);
    EXPECT_EQ(field.defaultLocation, Vec2(1.0f, 2.0f));
}

TEST(Field, LoadingTakesTheLastMarkerColumnByColumn)
{
    sf::Image picture;
    picture.create(5, 5, white);
    picture.setPixel(3, 0, sf::Color(1, 0, 0));
    picture.setPixel(1, 4, sf::Color(0, 1, 0));
    picture.setPixel(3, 2, sf::Color(0, 0, 1));
    Field field(320);
    field.loadImage(picture, "many.png");
    // Column 3 is examined after column 1, and row 2 after row 0 within it.
    EXPECT_EQ(field.defaultLocation, Vec2(3.0f, 2.0f));
    // Every marker pixel is restored, not only the one that sets the location.
    EXPECT_EQ(field.canvas.getPixel(3, 0), red);
    EXPECT_EQ(field.canvas.getPixel(1, 4), green);
    EXPECT_EQ(field.canvas.getPixel(3, 2), sf::Color(0, 0, 255));
}

TEST(Field, LoadingAdoptsThePictureSize)
{
    sf::Image picture;
    picture.create(40, 25, white);
    picture.setPixel(39, 24, sf::Color(255, 255, 0));
    Field field(320);
    // The field takes the 40 x 25 size of the picture, so lookups past column 39 or row 24 give
    // zone 0.
    field.loadImage(picture, "small.png");
    EXPECT_EQ(field.lastColumn, 39);
    EXPECT_EQ(field.lastRow, 24);
    EXPECT_EQ(field.zones.size(), 25u);
    EXPECT_EQ(field.zones[0].size(), 40u);
    EXPECT_EQ(field.fieldZoneAt(39.0f, 24.0f), 4);
    EXPECT_EQ(field.fieldZoneAt(40.0f, 24.0f), 0);
    EXPECT_EQ(field.fieldZoneAt(100.0f, 100.0f), 0);
    // Clearing keeps the loaded size.
    field.clearCanvas();
    EXPECT_EQ(field.canvas.getSize(), sf::Vector2u(40, 25));
    // The old default location lies off this picture; saving must not touch it.
    EXPECT_EQ(field.defaultLocation, Vec2(159.0f, 159.0f));
    EXPECT_EQ(field.imageForSaving().getSize(), sf::Vector2u(40, 25));
}

TEST(Field, TranslucentPixelsMixWithTheWhiteCanvas)
{
    sf::Image picture;
    picture.create(3, 1, white);
    picture.setPixel(0, 0, sf::Color(255, 0, 0, 128));
    picture.setPixel(1, 0, sf::Color(0, 255, 0, 0));
    picture.setPixel(2, 0, sf::Color(0, 0, 255, 255));
    Field field(320);
    field.loadImage(picture, "glass.png");
    EXPECT_EQ(field.zones[0][0], 0);
    const sf::Color mixed = field.canvas.getPixel(0, 0);
    // Red at alpha 128 over white: green becomes 255 * (1 - 128 / 255), about 127, and the pixel
    // turns opaque but is no exact zone colour.
    EXPECT_EQ(mixed.r, 255);
    EXPECT_NEAR(mixed.g, 127, 1);
    EXPECT_EQ(mixed.a, 255);
    EXPECT_EQ(field.canvas.getPixel(1, 0), white);
    EXPECT_EQ(field.zones[0][2], 3);
}

TEST_F(FieldFiles, SaveReplacesAnExistingFileAndLeavesNoTemporary)
{
    Field field(320);
    field.paintDisc(Vec2(50.0f, 50.0f), 8.0f, 3);
    {
        std::ofstream old(path("field.png"));
        old << "old contents";
    }
    // Saving leaves zonesCurrent set, and the file takes the place of one that already existed.
    ASSERT_TRUE(field.saveToFile(path("field.png")));
    EXPECT_TRUE(field.zonesCurrent);
    sf::Image onDisk;
    ASSERT_TRUE(onDisk.loadFromFile(path("field.png")));
    EXPECT_EQ(onDisk.getSize(), sf::Vector2u(320, 320));
    EXPECT_EQ(onDisk.getPixel(50, 50), sf::Color(0, 0, 255));
    // One entry only: no temporary file is left beside the saved one.
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

TEST_F(FieldFiles, FailedSaveKeepsTheOldFileWhole)
{
    Field field(320);
    {
        std::ofstream old(path("field.xyz"));
        old << "old contents";
    }
    // No image format goes by this extension, so nothing can be written.
    EXPECT_FALSE(field.saveToFile(path("field.xyz")));
    // The file that held "old contents" is still whole after the failed save.
    std::ifstream kept(path("field.xyz"));
    std::string text;
    std::getline(kept, text);
    EXPECT_EQ(text, "old contents");
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 1);

    EXPECT_FALSE(field.saveToFile(path("missing-folder/field.png")));
    // A save into a folder that does not exist fails without creating that folder.
    EXPECT_FALSE(std::filesystem::exists(folder / "missing-folder"));
}

TEST_F(FieldFiles, ASaveThatRunsOutOfRoomKeepsTheOldFileWhole)
{
    Field field(320);
    field.paintDisc(Vec2(100.0f, 100.0f), 40.0f, 1);
    ASSERT_TRUE(field.saveToFile(path("field.png")));
    std::ifstream before(path("field.png"), std::ios::binary);
    // Keeps the bytes of the first good save to compare with after the failed one.
    const std::string oldBytes((std::istreambuf_iterator<char>(before)), std::istreambuf_iterator<char>());
    field.paintDisc(Vec2(200.0f, 200.0f), 40.0f, 2);
    {
        // The image codec reports success for a short write; the save
        // must not.
        const FileSizeLimit limit(100);
        EXPECT_FALSE(field.saveToFile(path("field.png")));
    }
    // The old file must be unchanged byte for byte, with no temporary left, once the limit block
    // has ended.
    std::ifstream after(path("field.png"), std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>()), oldBytes);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
}

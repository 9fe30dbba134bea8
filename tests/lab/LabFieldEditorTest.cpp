/*
 * Exercises the field editor through its widgets: brush strokes that paint zones, the default
 * location and orientation, and field pictures saved and loaded through the file dialogs. SetUp
 * opens the editor's tab, and strokeAt is the primitive for every stroke: it presses the left
 * button over a site for one frame and releases it in the next. paintZone and setDefaultLocationAt
 * choose what a stroke does before calling it. The save and load tests check that a refused name
 * or an unusable picture keeps the dialog open and leaves the field, its file name and the folder
 * as they were.
 */
#include "LabFileFixture.h"

#include "gui/CheckBox.h"
#include "gui/Knob.h"
#include "gui/Label.h"
#include "gui/RadioButton.h"
#include "gui/Slider.h"

#include <SFML/Graphics/Texture.hpp>

#include <cstring>

namespace {

// The sizes are compared first, so memcmp covers the same byte count in both images: four bytes of
// RGBA for each pixel.
bool samePixels(const sf::Image& a, const sf::Image& b)
{
    return a.getSize() == b.getSize() &&
           std::memcmp(a.getPixelsPtr(), b.getPixelsPtr(), std::size_t{a.getSize().x} * a.getSize().y * 4) == 0;
}

} // namespace

class LabFieldEditorTest : public LabFileTest {
protected:
    void SetUp() override
    {
        LabFileTest::SetUp();
        openTab("bottom_tab", 0);
    }

    // One stroke of the brush (or of the location option) at a site.
    void strokeAt(int col, int row)
    {
        pointer = pixelOfSite(col, row);
        leftDown = true;
        frame();
        // The release gets a frame of its own, so each call is one complete stroke.
        leftDown = false;
        frame();
    }

    void paintZone(int zone, float radius, int col, int row)
    {
        // Zones are chosen by radio buttons named with the zone number; the slider sets the brush
        // radius.
        formOf(ui).get<gui::RadioButton>("_field_rb_" + std::to_string(zone))->setChecked(true);
        formOf(ui).get<gui::Slider>("field_brushsize")->setValue(radius);
        strokeAt(col, row);
    }

    void setDefaultLocationAt(int col, int row)
    {
        auto option = formOf(ui).get<gui::CheckBox>("_ft_Adjust_Checkbox");
        option->setChecked(true);
        strokeAt(col, row);
        option->setChecked(false);
        frame();
    }

    // Field button, then the frame in which its dialog opens.
    void press(const std::string& button)
    {
        clickOn(button);
        frame();
    }

    std::string fieldLabel() { return formOf(ui).get<gui::Label>("_it_Field_in_memory")->getText(); }
};

TEST_F(LabFieldEditorTest, PaintedZonesAndTheLocationRoundTripThroughAFieldFile)
{
    Field& field = lab->field();
    paintZone(1, 10.0f, 40, 40);
    paintZone(3, 20.0f, 200, 150);
    // A radius of 10 at site (40, 40) puts the centre of the disc at (45, 45), 5 past the site; at
    // site (200, 150), a radius of 20 gives (210, 160).
    EXPECT_EQ(field.fieldZoneAt(45.0f, 45.0f), 1) << "the disc's centre lies r / 2 past the pointed site";
    EXPECT_EQ(field.fieldZoneAt(210.0f, 160.0f), 3);
    EXPECT_EQ(fieldLabel(), "Field in CPU: *.png [unsaved]");
    setDefaultLocationAt(45, 45);
    EXPECT_EQ(field.defaultLocation, Vec2(45.0f, 45.0f));
    const std::vector<std::vector<int>> zones = field.zones;

    press("field_save");
    ASSERT_EQ(lab->mode(), LabMode::SaveFieldDialog);
    saveAs("painted.png");
    EXPECT_EQ(lab->mode(), LabMode::FieldEditor);
    EXPECT_EQ(field.fileName, "painted.png");
    EXPECT_EQ(fieldLabel(), "Field in CPU: painted.png");

    clickOn("field_clear");
    EXPECT_EQ(field.fieldZoneAt(45.0f, 45.0f), 0);
    EXPECT_EQ(field.fileName, "*.png");
    // The location is moved away and the field is cleared, so only the file can bring zone 1 and
    // location (45, 45) back.
    setDefaultLocationAt(10, 10);

    press("field_load");
    ASSERT_EQ(lab->mode(), LabMode::LoadFieldDialog);
    EXPECT_NE(formOf(ui).get<gui::TextBox>("_ld_TextBox")->getText().find("painted.png\n"), std::string::npos);
    loadFrom("painted.png");
    EXPECT_EQ(lab->mode(), LabMode::FieldEditor);
    EXPECT_EQ(field.zones, zones);
    EXPECT_EQ(field.defaultLocation, Vec2(45.0f, 45.0f));
    EXPECT_EQ(field.fileName, "painted.png");
    EXPECT_EQ(fieldLabel(), "Field in CPU: painted.png");
}

TEST_F(LabFieldEditorTest, AFailedFieldSaveKeepsTheDialogOpenWithTheErrorAndTheOldFileIntact)
{
    paintZone(2, 30.0f, 100, 100);
    ASSERT_TRUE(lab->field().saveToFile("old.png"));
    // old.png is written directly, and the name is reset so that the field still counts as unsaved
    // and any save goes through the dialog.
    lab->field().fileName = "*.png";
    const std::string oldBytes = fileText("old.png");
    // A plain file, so that "plain/field.png" points through something that is not a folder.
    writeFile("plain", "a file where a folder is expected");
    paintZone(4, 30.0f, 10, 10);
    const std::set<std::string> entries = folderEntries();

    press("field_save");
    ASSERT_EQ(lab->mode(), LabMode::SaveFieldDialog);
    for (const char* name : {"*.png", "x.pn", "plain/field.png", "field.xyz", "field.bmp", "old.png"}) {
        // old.png already exists. It is saved under a 100-byte file size limit, so the write fails
        // and the test checks that the existing bytes survive the failed overwrite.
        const bool outOfRoom = std::string(name) == "old.png";
        {
            // Room for the name and a little more, not for the picture.
            const FileSizeLimit limit(outOfRoom ? 100 : RLIM_INFINITY);
            saveAs(name);
        }
        EXPECT_EQ(lab->mode(), LabMode::SaveFieldDialog) << name;
        EXPECT_TRUE(visible("_sd_ChildWindow")) << name;
        EXPECT_TRUE(visible("_sd_saveError")) << name;
        EXPECT_EQ(lab->field().fileName, "*.png") << name;
        EXPECT_EQ(folderEntries(), entries) << name;
        EXPECT_EQ(fileText("old.png"), oldBytes) << name;
        // A TextChanged signal is emitted on the name box between attempts, as typing would
        // produce.
        frame({}, [&] { formOf(ui).get("_sd_editBox")->emit("TextChanged"); });
    }
}

TEST_F(LabFieldEditorTest, APictureThatCannotBeUsedLeavesTheFieldUntouched)
{
    Field& field = lab->field();
    paintZone(1, 25.0f, 60, 60);
    setDefaultLocationAt(70, 70);
    const sf::Image canvas = field.canvas;
    const std::vector<std::vector<int>> zones = field.zones;

    writeFile("words.png", "not a picture at all");
    // A PNG header that declares 100000 x 100000 pixels: refused before
    // anything is decoded.
    std::string huge("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR\0\x01\x86\xA0\0\x01\x86\xA0\x08\x06\0\0\0", 29);
    huge += std::string(64, '\0');
    writeFile("huge.png", huge);
    // Wider than the largest texture the graphics can show.
    sf::Image wide;
    wide.create(sf::Texture::getMaximumSize() + 1, 1, sf::Color::Red);
    ASSERT_TRUE(wide.saveToFile("wide.bmp"));

    press("field_load");
    ASSERT_EQ(lab->mode(), LabMode::LoadFieldDialog);
    // The empty name and missing.png have no file at all; each failure must leave the canvas,
    // zones, location, name and size unchanged.
    for (const char* name : {"words.png", "huge.png", "wide.bmp", "missing.png", ""}) {
        loadFrom(name);
        EXPECT_EQ(lab->mode(), LabMode::LoadFieldDialog) << name;
        EXPECT_TRUE(visible("_ld_Label")) << name;
        EXPECT_TRUE(samePixels(field.canvas, canvas)) << name;
        EXPECT_EQ(field.zones, zones) << name;
        EXPECT_EQ(field.defaultLocation, Vec2(70.0f, 70.0f)) << name;
        EXPECT_EQ(field.fileName, "*.png") << name;
        // The field keeps its 320 columns, numbered 0 to 319.
        EXPECT_EQ(field.lastColumn, 319) << name;
    }

    // A small picture of another size, with a marker, is taken as it is.
    sf::Image small;
    small.create(40, 30, sf::Color::White);
    small.setPixel(5, 6, sf::Color(0, 0, 1));
    ASSERT_TRUE(small.saveToFile("small.png"));
    loadFrom("small.png");
    EXPECT_EQ(lab->mode(), LabMode::FieldEditor);
    // A picture of 40 by 30 pixels sets the last column and row to 39 and 29, so the field takes
    // the picture's own size.
    EXPECT_EQ(field.lastColumn, 39);
    EXPECT_EQ(field.lastRow, 29);
    EXPECT_EQ(field.defaultLocation, Vec2(5.0f, 6.0f));
    // The marked pixel at (5, 6) becomes the default location and reads back as zone 3.
    EXPECT_EQ(field.fieldZoneAt(5.0f, 6.0f), 3);
}

TEST_F(LabFieldEditorTest, TheKnobTurnsTheDefaultOrientationAndNoBrushMeansNoPaint)
{
    Field& field = lab->field();
    formOf(ui).get<gui::Knob>("field_knob")->setValue(135.0f);
    frame();
    // Turning the knob changes the default orientation without marking the zones as out of date.
    EXPECT_EQ(field.defaultOrientation, 135.0f);
    EXPECT_TRUE(field.zonesCurrent);

    // No zone chosen: a stroke paints nothing and leaves the name alone.
    for (int zone = 0; zone < Field::zoneCount; ++zone)
        formOf(ui).get<gui::RadioButton>("_field_rb_" + std::to_string(zone))->setChecked(false);
    const sf::Image before = field.canvas;
    strokeAt(100, 100);
    EXPECT_TRUE(samePixels(field.canvas, before));
    // With no zone chosen, a stroke neither paints nor marks the field as unsaved.
    EXPECT_EQ(fieldLabel().find("[unsaved]"), std::string::npos) << fieldLabel();
}

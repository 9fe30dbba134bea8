#include "LabFileFixture.h"
#include "support/CsvRows.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// A dish made by zvr from a label picture and a state map, saved with
// --iterations 0 --save-state, opens in the window with Load Dish: the same
// cells with the same sites, waiting to enter their states.
class LabLabelledDishTest : public LabFileTest {
protected:
    static int zvr(const std::string& arguments) { return std::system(("'" ZVR_PATH "' " + arguments).c_str()); }
};

TEST_F(LabLabelledDishTest, DishMadeFromLabelsLoadsWithLoadDish)
{
    const std::string lattice =
        "--lattice " + std::to_string(lab->world().width()) + " " + std::to_string(lab->world().height());
    ASSERT_EQ(zvr("run " + lattice + " --grid 3 4 --iterations 30 --labels first.png --cells-csv first.csv > /dev/null"), 0);
    const std::vector<std::vector<std::string>> rows = csvRows(fileText("first.csv"));
    ASSERT_EQ(rows.size(), 13u);
    // Every other cell changes colour: the map decides the states, not the picture.
    std::string map;
    for (std::size_t r = 1; r < rows.size(); ++r)
        map += rows[r][1] + "," + ((r - 1) % 2 == 0 ? "Default_Blue" : "Default_Yellow") + "\n";
    writeFile("map.csv", map);
    ASSERT_EQ(zvr("run " + lattice + " --cells-from first.png --states map.csv --iterations 0 "
                  "--save-state dish.zvw > /dev/null"),
              0);

    openTab("top_tab", 0);
    clickOn("_it_loadDish");
    frame();
    ASSERT_EQ(lab->mode(), LabMode::LoadDishDialog);
    loadFrom("dish.zvw");
    EXPECT_FALSE(visible("_ld_ChildWindow")) << lab->dishError();
    const Petri& world = lab->world();
    ASSERT_EQ(world.cells().size(), 12u);
    EXPECT_EQ(world.iteration(), 0);
    for (std::size_t k = 0; k < world.cells().size(); ++k) {
        const Cell& cell = *world.cells()[k];
        SCOPED_TRACE("cell " + std::to_string(k + 1));
        EXPECT_EQ(static_cast<int>(cell.area()), std::stoi(rows[k + 1][4]));
        EXPECT_EQ(world.stateNameOf(cell.state()), k % 2 == 0 ? "Default_Blue" : "Default_Yellow");
        EXPECT_EQ(cell.variables()[ENTERING_STATE_FLAG], 1.0f);
        EXPECT_EQ(cell.parentId(), 0);
    }
}

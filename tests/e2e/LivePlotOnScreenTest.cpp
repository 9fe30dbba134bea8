#include "FormProgramCase.h"
#include "ProgramRun.h"
#include "ScreenPixels.h"

#include "ui/ControlColumn.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The live plot of the first window (1000 x 850): a strip of 238 pixels under
// the dish, the left chart's plotting box at (354, 634), 288 x 156 pixels,
// the sorting index from 0 (bottom) to 1 (top), drawn in this colour.
const sf::IntRect sortingBox(354, 634, 288, 156);
const sf::Color sortingColour(120, 255, 140);
const sf::Vector2i restingPlace(150, 840);

bool isSortingLine(sf::Color c)
{
    return std::abs(c.r - sortingColour.r) < 30 && std::abs(c.g - sortingColour.g) < 30 &&
           std::abs(c.b - sortingColour.b) < 30;
}

// The height (0 to 1) of the sorting line in one column: the mean of its
// pixels, or with `lowest` its lowest pixel (where a steep line starts);
// -1 when the column has none. The legend's text above is left out.
double plottedAt(const sf::Image& image, int x, bool lowest = false)
{
    constexpr int legendRows = 18;
    double sum = 0.0;
    int count = 0;
    int bottom = -1;
    for (int y = sortingBox.top + legendRows; y <= sortingBox.top + sortingBox.height; ++y) {
        if (isSortingLine(image.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y)))) {
            sum += y;
            ++count;
            bottom = y;
        }
    }
    if (count == 0)
        return -1.0;
    const double y = lowest ? bottom : sum / count;
    return (sortingBox.top + sortingBox.height - y) / sortingBox.height;
}

struct CsvPoint {
    int iteration = 0;
    double sorting = -1.0;
};

std::vector<CsvPoint> readSeries(const fs::path& file)
{
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    std::vector<std::string> header;
    {
        std::istringstream fields(line);
        std::string field;
        while (std::getline(fields, field, ','))
            header.push_back(field);
    }
    std::vector<CsvPoint> points;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string field;
        CsvPoint point;
        for (std::size_t i = 0; std::getline(fields, field, ','); ++i) {
            if (header[i] == "iteration")
                point.iteration = std::stoi(field);
            if (header[i] == "sorting_index" && !field.empty())
                point.sorting = std::stod(field);
        }
        points.push_back(point);
    }
    return points;
}

} // namespace

class LivePlotOnScreen : public FormProgramCase {};

TEST_F(LivePlotOnScreen, TheDemoSortsOnThePlotAndTheSavedDataMatchesIt)
{
    const sf::Vector2i tab = s_form->tabOf("top_tab", 0);
    ASSERT_TRUE(clickAndWait(tab, sf::IntRect(0, 70, ControlColumn::width, 760)));
    ASSERT_TRUE(clickAndWait(s_form->centreOf("cs_clear_Button"), sf::IntRect(350, 100, 600, 600)));
    clickWidget("_it_plot");
    const sf::Vector2i fastest = s_form->pointIn("_it_speed_Slider", 0.99f, 0.5f);
    m_program->click(fastest.x, fastest.y);
    clickWidget("_it_toggle_RadioButton");
    clickWidget("_it_iterateButton");
    m_program->moveTo(restingPlace.x, restingPlace.y);
    m_program->pause(12.0);
    // Stopped, so that the chart and the saved series show the same points.
    clickWidget("_it_iterateButton");
    m_program->moveTo(restingPlace.x, restingPlace.y);
    m_program->pause(1.0);
    const sf::Image chart = shot("1-plot-after-12s");

    const sf::Vector2i save = s_form->centreOf("_it_saveDish");
    m_program->clickWithKey("shift", save.x, save.y);
    m_program->pause(1.0);
    std::vector<fs::path> saved;
    for (const auto& entry : fs::directory_iterator(m_dir))
        if (entry.path().extension() == ".csv")
            saved.push_back(entry.path());
    ASSERT_EQ(saved.size(), 1u) << "Shift + Save Dish writes one CSV file";
    EXPECT_EQ(saved[0].filename().string().rfind("zorvane2d-", 0), 0u) << saved[0];
    EXPECT_NE(m_program->output().find("plot data saved to " + saved[0].string()), std::string::npos)
        << m_program->output();
    shot("2-after-save");

    const std::vector<CsvPoint> series = readSeries(saved[0]);
    ASSERT_GE(series.size(), 10u);
    EXPECT_EQ(series.front().iteration, 0);
    const CsvPoint& last = series.back();
    ASSERT_GE(last.sorting, 0.0);
    // The first point: the dish as placed, a random mix.
    const CsvPoint& first = series.front();
    EXPECT_LT(std::abs(first.sorting), 0.15);
    EXPECT_GT(last.sorting, first.sorting + 0.2) << "the demo sorts";

    // The chart: the line rises from its left edge to its right edge, where
    // it shows the last saved point; between them each column shows the
    // saved series interpolated at its iteration.
    const double plottedFirst = plottedAt(chart, sortingBox.left + 2, true);
    const double plottedLast = plottedAt(chart, sortingBox.left + sortingBox.width - 1);
    ASSERT_GE(plottedFirst, 0.0) << "no sorting line at the left edge";
    ASSERT_GE(plottedLast, 0.0) << "no sorting line at the right edge";
    EXPECT_GT(plottedLast, plottedFirst + 0.2) << "the plotted sorting index rises";
    EXPECT_NEAR(plottedLast, last.sorting, 0.04);
    const double span = last.iteration - series.front().iteration;
    for (const double at : {0.2, 0.5, 0.8}) {
        const double iteration = series.front().iteration + at * span;
        double expected = -1.0;
        for (std::size_t i = 1; i < series.size(); ++i) {
            if (series[i].iteration >= iteration && series[i - 1].sorting >= 0.0 && series[i].sorting >= 0.0) {
                const double f = (iteration - series[i - 1].iteration) /
                                 std::max(1, series[i].iteration - series[i - 1].iteration);
                expected = series[i - 1].sorting + f * (series[i].sorting - series[i - 1].sorting);
                break;
            }
        }
        ASSERT_GE(expected, 0.0) << at;
        const int x = sortingBox.left + static_cast<int>(std::lround(at * sortingBox.width));
        EXPECT_NEAR(plottedAt(chart, x), expected, 0.04) << "at " << at << " of the time axis";
    }
    RecordProperty("sorting_first", std::to_string(first.sorting));
    RecordProperty("sorting_last", std::to_string(last.sorting));
    RecordProperty("iterations", last.iteration);
}

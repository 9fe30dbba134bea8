// Speed of the rule interpreter alone: every cell of a 20 x 20 grid (400
// cells) evaluates its rules once per pass, with no copy sweep in between,
// so the figure is the interpreter's and not the lattice's.

#include "lattice/RandomGenerator.h"
#include "world/CellSorterGrid.h"
#include "world/CellSorterSettings.h"
#include "world/Field.h"
#include "world/Gradients.h"
#include "world/Petri.h"
#include "world/WorldSettings.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>
#include <sstream>

namespace {

// Two states with several rules each, touching every kind of condition a
// real model leans on (neighbour and membrane counts, shares, chance,
// variable comparisons, a gradient) and the common commands (arithmetic on
// scalars and vectors, colours, vectors, migration). Vectors are set by
// hand: a direction towards a state is a search of the lattice that would
// swamp the interpreter's own share. Nothing ends an evaluation early except
// a rare division or state change, so nearly every statement runs each pass.
constexpr const char* ruleText = R"(U_VAR age
U_VAR pressure
U_VAR signal
G_VAR cue
V_VAR axis
V_VAR pull

STATE Epithelial
ENTERING_STATE :: RGB(90,190,90); TYPICAL_AREA=60; BULK_MODULUS=10; age=0;
:: age+=1; pressure=ACTUAL_AREA; pressure-=GOAL_AREA;
ADJ_MEMBRANES{MEDIUM}[1,INF] :: GOAL_AREA+=0.01; signal+=1;
ADJ_CELLS[3,INF] ; !ADJ_MEMBRANES_PERCENT{MEDIUM}[50,100] :: signal*=0.9;
ADJ_CELLS{Mesenchymal}[1,INF) :: RGB(age,120,pressure);
pressure(5,INF) ; POISSON[4] :: GOAL_AREA-=0.5;
cue[0,1] ; age[0,INF] :: SET_VEC{axis}[1,0.5]; MIGRATE[axis,-2];
age(100000,INF) :: MITOSIS{Mesenchymal}[axis,90];

STATE Mesenchymal
ENTERING_STATE :: RGB(150,90,190); TYPICAL_AREA=60; BULK_MODULUS=10; age=0;
:: age+=1; pressure=ACTUAL_AREA; pressure/=GOAL_AREA;
ADJ_MEMBRANES[1,INF] ; ADJ_MEMBRANES{Epithelial}[0,INF] :: signal+=0.5; pull=axis; pull*=2;
ADJ_MEMBRANES_PERCENT{Epithelial}[0,100] :: SET_VEC{pull}[0,1]; pull+=axis; MIGRATE[pull,-1,15];
pressure[0,1.5) :: GOAL_AREA+=0.01;
!POISSON[1000000] ; signal(0,INF] :: RGB(200,signal,age);
age(100000,INF) :: CHANGE_STATE{Epithelial};
)";

// A 320 x 320 world with the rules above and a 20 x 20 grid of both states,
// warmed up so that membranes, areas and variables are those of a running
// model.
struct RuleHeavyWorld {
    Field field{320};
    Petri world{320, field};
    WorldSettings settings;
    CellSorterSettings sliders;
    std::ostringstream debug;

    RuleHeavyWorld()
    {
        randomGenerator().seed(RandomGenerator::defaultSeed);
        world.setTemperature(1.0f);
        world.setLab(&settings);
        world.setRuleText(ruleText);
        std::string errors;
        int errorLine = -1;
        if (!world.compileRules(errors, errorLine)) {
            std::cerr << "bench rules do not compile (line " << errorLine + 1 << "): " << errors;
            std::abort();
        }
        placeGrid(world, 20, 20, world.rules().stateIndex("Epithelial"), world.rules().stateIndex("Mesenchymal"));
        for (int i = 0; i < 50; ++i) {
            sliders.applyTo(world, settings);
            world.iterate(debug);
            smoothGradients(world);
        }
        debug.str("");
    }
};

void ruleEvaluation(benchmark::State& state)
{
    RuleHeavyWorld model;
    Petri& world = model.world;
    for (auto _ : state) {
        for (auto& cell : world.cells())
            cell->evaluateRules(model.debug);
    }
    state.counters["cells"] = static_cast<double>(world.cells().size());
    state.counters["cells/s"] = benchmark::Counter(
        static_cast<double>(world.cells().size()) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate);
}
BENCHMARK(ruleEvaluation)->Unit(benchmark::kMicrosecond);

} // namespace

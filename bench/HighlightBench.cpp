// What one keystroke in the rule editor costs in highlighting: the whole
// text classified again (declared names, words, numbers, brackets,
// comments) after one character was typed into a rule file of 2,000 lines.

#include "rules/RuleHighlighter.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// A model of a few states, repeated with fresh names up to `lines` lines:
// declarations, conditions and commands of every kind, numbers, comments.
std::string ruleFile(int lines)
{
    std::string text;
    int count = 0;
    for (int block = 0; count < lines; ++block) {
        const std::string n = std::to_string(block);
        const std::string part = "// block " + n + " of the model\n"
                                 "U_VAR age" + n + "\n"
                                 "G_VAR cue" + n + "\n"
                                 "V_VAR axis" + n + "\n"
                                 "STATE Epithelial" + n + "\n"
                                 "ENTERING_STATE :: RGB(90,190,90); TYPICAL_AREA=60; BULK_MODULUS=10; age" + n + "=0;\n"
                                 ":: age" + n + "+=1; GOAL_AREA-=0.01;\n"
                                 "ADJ_MEMBRANES{MEDIUM}[1,INF] :: GOAL_AREA+=0.01; // grow at the rim\n"
                                 "ADJ_CELLS[3,INF] ; !ADJ_MEMBRANES_PERCENT{MEDIUM}[50,100] :: age" + n + "*=0.9;\n"
                                 "cue" + n + "(0.5,INF] :: SET_VEC{axis" + n + "}[cue" + n + "]; MIGRATE[axis" + n + ",-4];\n"
                                 "POISSON[0.001] :: MITOSIS{Epithelial" + n + "}[axis" + n + ",90,CW];\n";
        text += part;
        count += 11;
    }
    return text;
}

void highlightAfterAKeystroke(benchmark::State& state)
{
    const RuleHighlighter highlighter;
    std::string text = ruleFile(2000);
    const std::size_t middle = text.size() / 2;
    std::size_t spans = 0;
    for (auto _ : state) {
        // Typed and taken back in turn, so the text stays the same size.
        if (text[middle] == 'x')
            text.erase(middle, 1);
        else
            text.insert(middle, 1, 'x');
        spans = highlighter.highlight(text).size();
        benchmark::DoNotOptimize(spans);
    }
    state.counters["spans"] = static_cast<double>(spans);
    state.counters["lines"] = 2000;
}

} // namespace

BENCHMARK(highlightAfterAKeystroke)->Unit(benchmark::kMillisecond);

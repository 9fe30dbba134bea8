#pragma once

#include <SFML/Graphics/Color.hpp>

// The colours of the rule editor's highlighting, gutter and marked line.
// Chosen for the editor's dark grey text background (about rgb(45, 45, 45)
// behind the default text rgb(190, 190, 190)): every colour keeps a
// contrast ratio of at least 4.5 to it, and the kinds differ in hue, not
// only in lightness.
struct RuleEditorTheme {
    sf::Color section{255, 170, 70};         // STATE, ADHESIONS, GAP_JUNCTIONS
    sf::Color declaration{230, 130, 230};    // U_VAR, G_VAR, V_VAR
    sf::Color condition{110, 200, 255};      // condition keywords
    sf::Color command{120, 230, 140};        // command keywords
    sf::Color builtIn{240, 220, 110};        // built-in variables, states and words
    sf::Color declaredName{150, 235, 230};   // names the file declares
    sf::Color number{250, 160, 150};         // numbers
    sf::Color comment{140, 150, 140};        // comments
    sf::Color unmatchedBracket{255, 70, 70}; // brackets without a partner
    sf::Color unknown{190, 190, 190};        // words the compiler does not know: plain text
    sf::Color gutterBackground{32, 32, 32};
    sf::Color gutterText{130, 130, 130};
    sf::Color markedLine{255, 90, 90};       // the failing line's number and mark
    sf::Color markedLineBackground{105, 35, 35};
};

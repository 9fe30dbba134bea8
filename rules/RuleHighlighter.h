#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

// What a stretch of rule text is, for showing it in colour.
enum class HighlightKind {
    Section,          // STATE, ADHESIONS, GAP_JUNCTIONS
    Declaration,      // U_VAR, G_VAR, V_VAR
    Condition,        // a condition keyword (POISSON, ADJ_CELLS, ...)
    Command,          // a command keyword (MITOSIS, RGB, ...)
    BuiltIn,          // a built-in variable, state or word (GOAL_AREA, MEDIUM, INF, CW, ...)
    DeclaredName,     // a state or variable the text itself declares
    Number,           // a literal the compiler reads as a number
    Comment,          // from "//" to the end of the line
    UnmatchedBracket, // a bracket without its partner on the line
    Unknown,          // a word the compiler knows in no way
};

// One classified stretch: bytes begin .. end (exclusive) of the text.
struct HighlightSpan {
    std::size_t begin;
    std::size_t end;
    HighlightKind kind;
};

// Classifies rule text for the editor with the compiler's own vocabulary:
// the section and declaration words it looks for, the keywords of its
// statement templates, its variable tables and built-in states, the names
// a text declares (found as the compiler finds them), its comment marker,
// its word delimiters and its number reader. A word the compiler knows is
// therefore never Unknown, and a word it knows in no way always is.
// Punctuation, blanks and matched brackets get no span.
class RuleHighlighter {
public:
    RuleHighlighter();

    // The spans of the whole text, in text order, lines split at "\n".
    std::vector<HighlightSpan> highlight(const std::string& text) const;

    // The kind of one word, given the names the text declares.
    HighlightKind classifyWord(const std::string& word) const;

private:
    void collectDeclaredNames(const std::string& text) const;
    void highlightLine(const std::string& text, std::size_t begin, std::size_t end,
                       std::vector<HighlightSpan>& spans) const;

    std::unordered_map<std::string, HighlightKind> vocabulary;
    // The names of the text being highlighted; kept between calls so that
    // a keystroke reuses its buckets.
    mutable std::unordered_map<std::string, HighlightKind> declared;
};

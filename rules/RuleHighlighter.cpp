#include "rules/RuleHighlighter.h"

#include "rules/RuleText.h"
#include "rules/RuleVocabulary.h"

#include <array>
#include <algorithm>
#include <cctype>

namespace {

// The words the compiler looks for at the start of a line.
constexpr std::array<const char*, 3> sectionWords = {"STATE", "ADHESIONS", "GAP_JUNCTIONS"};
constexpr std::array<const char*, 3> declarationWords = {"U_VAR", "G_VAR", "V_VAR"};
// Words the compiler accepts inside statements besides the variable tables.
constexpr std::array<const char*, 3> builtInWords = {"INF", "SELF", "MEDIUM"};

// What the compiler cuts a statement at: blanks and the characters that no
// declared name may hold.
struct Delimiters {
    std::array<bool, 256> table{};
    Delimiters()
    {
        for (const char* forbidden : forbiddenCharacters)
            table[static_cast<unsigned char>(forbidden[0])] = true;
        for (char blank : {' ', '\t', '\r'})
            table[static_cast<unsigned char>(blank)] = true;
    }
    bool operator()(char c) const { return table[static_cast<unsigned char>(c)]; }
};

const Delimiters& delimiters()
{
    static const Delimiters table;
    return table;
}

bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// A parameter kind stands in a template's tag slot for "any such name",
// not for a keyword.
bool isParameterKind(const std::string& tag)
{
    using K = ParameterKind;
    for (const char* kind : {K::ACTUAL_VALUE, K::UDV, K::RAM_VARIABLES, K::ROM_VARIABLES, K::UDGV, K::UDVV,
                             K::STATE_NAMES, K::STATE_NAMES_PLUS_MEDIUM, K::MITOSIS_CW_0_CCW_1})
        if (tag == kind)
            return true;
    return false;
}

// The tags of a template list that are words of the language ("MATH"
// names the assignment template, which has no word).
void addTemplateTags(const std::vector<CompiledNode>& templates, HighlightKind kind,
                     std::unordered_map<std::string, HighlightKind>& vocabulary)
{
    for (const CompiledNode& node : templates)
        for (const std::string& tag : node.slots[TAG])
            if (!tag.empty() && tag != "MATH" && !isParameterKind(tag))
                vocabulary.emplace(tag, kind);
}

bool opens(char c) { return c == '(' || c == '[' || c == '{' || c == '<'; }
bool closes(char c) { return c == ')' || c == ']' || c == '}' || c == '>'; }

// The compiler takes "(" and "[" alike as an opening and ")" and "]" alike
// as a closing, so that intervals such as (0,INF] are written naturally.
bool partners(char open, char close)
{
    if (open == '(' || open == '[')
        return close == ')' || close == ']';
    if (open == '{')
        return close == '}';
    return close == '>';
}

} // namespace

RuleHighlighter::RuleHighlighter()
{
    for (const char* word : sectionWords)
        vocabulary.emplace(word, HighlightKind::Section);
    for (const char* word : declarationWords)
        vocabulary.emplace(word, HighlightKind::Declaration);
    addTemplateTags(makeConditionTemplates(), HighlightKind::Condition, vocabulary);
    addTemplateTags(makeCommandTemplates(), HighlightKind::Command, vocabulary);
    for (const char* name : internalVariables)
        vocabulary.emplace(name, HighlightKind::BuiltIn);
    for (const char* name : romVariables)
        vocabulary.emplace(name, HighlightKind::BuiltIn);
    for (const char* name : ramVariables)
        vocabulary.emplace(name, HighlightKind::BuiltIn);
    for (const char* word : builtInWords)
        vocabulary.emplace(word, HighlightKind::BuiltIn);
    vocabulary.emplace(clockwiseWord, HighlightKind::BuiltIn);
    vocabulary.emplace(counterClockwiseWord, HighlightKind::BuiltIn);
    for (const char* line : builtInRuleLines)
        if (lineBeginsWith(line, "STATE"))
            vocabulary.emplace(trimBlanks(cleanLine(line).substr(5)), HighlightKind::BuiltIn);
}

HighlightKind RuleHighlighter::classifyWord(const std::string& word) const
{
    const auto known = vocabulary.find(word);
    if (known != vocabulary.end())
        return known->second;
    if (declared.count(word) > 0)
        return HighlightKind::DeclaredName;
    float value = 0.0f;
    if (readNumber(word, value))
        return HighlightKind::Number;
    return HighlightKind::Unknown;
}

void RuleHighlighter::collectDeclaredNames(const std::string& text) const
{
    declared.clear();
    std::size_t begin = 0;
    while (begin <= text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string::npos)
            end = text.size();
        // Most lines declare nothing: only a line whose first word starts as
        // a declaring keyword is cut out and tested as the compiler tests it.
        std::size_t first = begin;
        while (first < end && (text[first] == ' ' || text[first] == '\t'))
            ++first;
        const char lead = first < end ? text[first] : '\0';
        if (lead == 'S' || lead == 'U' || lead == 'G' || lead == 'V') {
            const std::string line = text.substr(begin, end - begin);
            for (const char* keyword : {"STATE", "U_VAR", "G_VAR", "V_VAR"})
                if (lineBeginsWith(line, keyword)) {
                    const std::string name = trimBlanks(cleanLine(line).substr(5));
                    if (!name.empty())
                        declared.emplace(name, HighlightKind::DeclaredName);
                    break;
                }
        }
        begin = end + 1;
    }
}

std::vector<HighlightSpan> RuleHighlighter::highlight(const std::string& text) const
{
    collectDeclaredNames(text);
    std::vector<HighlightSpan> spans;
    // Rule text holds a word every few characters; one allocation instead
    // of a growing copy.
    spans.reserve(text.size() / 4 + 16);
    std::size_t begin = 0;
    while (begin <= text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string::npos)
            end = text.size();
        highlightLine(text, begin, end, spans);
        begin = end + 1;
    }
    return spans;
}

void RuleHighlighter::highlightLine(const std::string& text, std::size_t begin, std::size_t end,
                                    std::vector<HighlightSpan>& spans) const
{
    // The compiler drops everything from the first "//" on.
    std::size_t codeEnd = text.find("//", begin);
    if (codeEnd == std::string::npos || codeEnd > end)
        codeEnd = end;
    const Delimiters& isDelimiter = delimiters();
    const std::size_t firstOfLine = spans.size();
    // Brackets open on this line, and their spans, held back until the
    // partner shows (statements never run over a line).
    std::vector<std::pair<char, std::size_t>> open;
    std::vector<HighlightSpan> unmatched;
    std::string word;
    std::size_t at = begin;
    while (at < codeEnd) {
        const char c = text[at];
        if (!isDelimiter(c)) {
            std::size_t wordEnd = at;
            while (wordEnd < codeEnd && !isDelimiter(text[wordEnd]))
                ++wordEnd;
            // A number runs on over its point and the sign of its exponent,
            // which are delimiters of words.
            if (isDigit(c)) {
                while (wordEnd < codeEnd) {
                    const char next = text[wordEnd];
                    const char previous = text[wordEnd - 1];
                    const bool point = next == '.';
                    const bool exponentSign = (next == '+' || next == '-') && (previous == 'e' || previous == 'E');
                    if (!point && !exponentSign)
                        break;
                    ++wordEnd;
                    while (wordEnd < codeEnd && !isDelimiter(text[wordEnd]))
                        ++wordEnd;
                }
            }
            word.assign(text, at, wordEnd - at);
            spans.push_back({at, wordEnd, classifyWord(word)});
            at = wordEnd;
            continue;
        }
        if (c == '.' && at + 1 < codeEnd && isDigit(text[at + 1])) {
            // ".5" reads as a number too.
            std::size_t wordEnd = at + 1;
            while (wordEnd < codeEnd && !isDelimiter(text[wordEnd]))
                ++wordEnd;
            word.assign(text, at, wordEnd - at);
            spans.push_back({at, wordEnd, classifyWord(word)});
            at = wordEnd;
            continue;
        }
        if (opens(c)) {
            open.push_back({c, at});
        } else if (closes(c)) {
            if (!open.empty() && partners(open.back().first, c))
                open.pop_back();
            else
                unmatched.push_back({at, at + 1, HighlightKind::UnmatchedBracket});
        }
        ++at;
    }
    for (const auto& [bracket, position] : open) {
        (void)bracket;
        unmatched.push_back({position, position + 1, HighlightKind::UnmatchedBracket});
    }
    if (!unmatched.empty()) {
        // Brackets lie between words: merged in place, the spans stay in
        // text order.
        std::vector<HighlightSpan> line;
        line.assign(spans.begin() + static_cast<std::ptrdiff_t>(firstOfLine), spans.end());
        spans.resize(firstOfLine);
        std::size_t w = 0;
        std::size_t u = 0;
        std::sort(unmatched.begin(), unmatched.end(),
                  [](const HighlightSpan& a, const HighlightSpan& b) { return a.begin < b.begin; });
        while (w < line.size() || u < unmatched.size()) {
            if (u == unmatched.size() || (w < line.size() && line[w].begin < unmatched[u].begin))
                spans.push_back(line[w++]);
            else
                spans.push_back(unmatched[u++]);
        }
    }
    if (codeEnd < end)
        spans.push_back({codeEnd, end, HighlightKind::Comment});
}

/*
 * Compiles the rule text of a RuleSet into its name tables, per-state rule lists, adhesion matrix
 * and gap-junction table. run drives the path: it appends the built-in lines, marks skipped lines
 * and collects the STATE, U_VAR, G_VAR and V_VAR names. It then finds the sections, compiles each
 * STATE block through StatementTokenizer and StatementParser, and applies the ADHESIONS and
 * GAP_JUNCTIONS entries over defaults. Each check reports through fail, so the first failure ends
 * the chain.
 */
#include "rules/RuleCompiler.h"

#include "lattice/CellVariables.h"
#include "rules/RuleSet.h"
#include "rules/RuleText.h"
#include "rules/RuleVocabulary.h"
#include "rules/StatementParser.h"
#include "rules/StatementTokenizer.h"

#include <algorithm>
#include <map>
#include <set>

// Holds the keyword and message pieces for one kind of declaration, so that one
// collectDeclarations routine can serve all four kinds.
struct RuleCompiler::DeclarationMessages {
    const char* keyword;
    const char* reservedPrefix;  // + name + "\n"
    const char* namePrefix;      // "The <kind> name, " + name + ...
    const char* whitespace;      // complete message
    const char* characterPrefix; // + character + "'\n"
};

namespace {

const std::vector<std::string> reservedNameList(reservedNames.begin(), reservedNames.end());

// Cuts the five-letter keyword (STATE, U_VAR, G_VAR and V_VAR are all five long) and trims the
// blanks; e.g. "STATE  Stem" gives "Stem".
std::string declaredName(const std::string& line)
{
    return trimBlanks(cleanLine(line).substr(5));
}

// Builds a name-to-position lookup; isUserVariable depends on the overwrite order when a U_VAR
// repeats a fixed variable name.
std::map<std::string, int> indexMap(const std::vector<std::string>& names)
{
    std::map<std::string, int> map;
    for (std::size_t i = 0; i < names.size(); ++i)
        map[names[i]] = static_cast<int>(i); // a later entry wins
    return map;
}

// Each forbiddenCharacters entry is a C string, and only its first character is compared.
bool isForbidden(char c)
{
    for (const char* forbidden : forbiddenCharacters)
        if (forbidden[0] == c)
            return true;
    return false;
}

bool occursExactly(const std::string& text, char c, std::size_t count)
{
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), c)) == count;
}

} // namespace

RuleCompiler::RuleCompiler(RuleSet& set) : ruleSet(set), lines(set.ruleLines) {}

// Reads variableMap, so it depends on run having built that map from the fixed and user names
// first.
bool RuleCompiler::isUserVariable(const std::string& name) const
{
    if (ruleSet.userVariableNames.empty())
        return name.empty();
    // Fixed names map below firstUserVariable unless a U_VAR of the same
    // name came later and took the entry over.
    const auto found = ruleSet.variableMap.find(name);
    return found != ruleSet.variableMap.end() && found->second >= firstUserVariable;
}

bool RuleCompiler::fail(const std::string& message, int line)
{
    errorText = message;
    errorLine = line;
    return false;
}

// Scans every line, skipped or not, for the keyword; collectDeclarations uses it to see the G_VAR
// and V_VAR names before those kinds are collected.
std::vector<std::string> RuleCompiler::namesDeclaredBy(const std::string& keyword) const
{
    std::vector<std::string> names;
    for (const std::string& line : lines)
        if (lineBeginsWith(line, keyword))
            names.push_back(declaredName(line));
    return names;
}

// Collects the name of every line starting with the keyword, in line order, without consulting
// skipped, and stops at the first name that breaks a rule. Each kind is checked against tables
// built by earlier calls, so run must collect STATE, U_VAR, G_VAR and V_VAR in that order.
bool RuleCompiler::collectDeclarations(const DeclarationMessages& kind,
                                       std::vector<std::string>& names)
{
    const std::string keyword = kind.keyword;
    const bool isState = keyword == "STATE";
    const bool isUserVariable = keyword == "U_VAR";
    const bool isGradient = keyword == "G_VAR";
    std::vector<std::string> textGradients;
    std::vector<std::string> textVectors;
    // U_VAR is collected before G_VAR and V_VAR, so their names are read straight from the lines
    // here.
    if (isUserVariable) {
        textGradients = namesDeclaredBy("G_VAR");
        textVectors = namesDeclaredBy("V_VAR");
    }
    // Sets alongside the lists keep the checks linear in long texts.
    const std::set<std::string> textGradientSet(textGradients.begin(), textGradients.end());
    const std::set<std::string> textVectorSet(textVectors.begin(), textVectors.end());
    std::set<std::string> userVariableSet;
    if (isGradient)
        userVariableSet.insert(ruleSet.userVariableNames.begin(), ruleSet.userVariableNames.end());
    std::set<std::string> ownSet;
    // The built-in states are appended after the text and do not count
    // towards the limit.
    const std::size_t textLineCount = lines.size() - builtInRuleLines.size();

    names.clear();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!lineBeginsWith(lines[i], keyword))
            continue;
        // A text STATE line fails once maxDeclaredStates names are collected, so built-in STATE
        // lines after the text may exceed the limit; U_VAR lines have no such exemption.
        const int line = static_cast<int>(i);
        // Every state costs a row and a column of the adhesion table, so a
        // text of thousands of states is refused before any table is built.
        if (isState && i < textLineCount && names.size() >= static_cast<std::size_t>(maxDeclaredStates))
            return fail("There can be at most " + std::to_string(maxDeclaredStates) + " States.\n", line);
        // Every user variable costs two floats in every cell.
        if (isUserVariable && names.size() >= static_cast<std::size_t>(maxDeclaredUserVariables))
            return fail("There can be at most " + std::to_string(maxDeclaredUserVariables) + " Variables.\n", line);
        const std::string name = declaredName(lines[i]);
        const std::string quoted = std::string(kind.namePrefix) + name;

        // The order of the checks decides the message; e.g. a name holding both a blank and a
        // forbidden character gets the whitespace message.
        if (isInList(name, reservedNameList))
            return fail(kind.reservedPrefix + name + "\n", line);
        // For STATE, set.stateNames is the very list being filled, so the duplicate test below
        // covers it instead.
        if (!isState && isInIndexedList(name, ruleSet.stateNames, ruleSet.stateNameMap))
            return fail(quoted + ", is already declared as a State name.\n", line);
        // Blanks inside the name are refused; declaredName has already trimmed its ends.
        if (name != removeBlanks(name))
            return fail(kind.whitespace, line);
        if (isInIndexedList(name, names, ownSet))
            return fail(quoted + ", is already declared.\n", line);
        // A U_VAR that shares a name with a G_VAR or V_VAR anywhere in the text fails here, at the
        // U_VAR line.
        if (isUserVariable && isInIndexedList(name, textGradients, textGradientSet))
            return fail(quoted + ", is already declared as a GRADIENT_VARIABLE.\n", line);
        if (isUserVariable && isInIndexedList(name, textVectors, textVectorSet))
            return fail(quoted + ", is already declared as a Vector_VARIABLE.\n", line);
        // G_VAR is checked against the collected U_VAR names and V_VAR against the collected G_VAR
        // names; a V_VAR clash with a U_VAR was already caught at the U_VAR line.
        if (isGradient && isInIndexedList(name, ruleSet.userVariableNames, userVariableSet))
            return fail(quoted + ", is already declared as a Variable.\n", line);
        if (keyword == "V_VAR" && isInIndexedList(name, ruleSet.gradientNames, ruleSet.gradientMap))
            return fail(quoted + ", is already declared as a GRADIENT_VARIABLE.\n", line);
        for (char c : name)
            if (isForbidden(c))
                return fail(kind.characterPrefix + std::string(1, c) + "'\n", line);
        names.push_back(name);
        ownSet.insert(name);
    }
    return true;
}

// Only the first line not skipped is looked at, and it passes if it opens any of the three
// sections; -1 is reported when every line is skipped.
bool RuleCompiler::checkFirstSection()
{
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (skipped[i])
            continue;
        if (lineBeginsWith(lines[i], "GAP_JUNCTIONS") || lineBeginsWith(lines[i], "STATE") ||
            lineBeginsWith(lines[i], "ADHESIONS"))
            return true;
        return fail("The File must begin with a STATE or ADHESIONS or GAP_JUNCTIONS section.\n",
                    static_cast<int>(i));
    }
    return fail("The File must begin with a STATE or ADHESIONS or GAP_JUNCTIONS section.\n", -1);
}

// A section starts at the first non-skipped line opening with word and runs to the line before the
// next opening of either other section, or to the last non-skipped line; e.g. STATE at 0 and
// ADHESIONS at 7 give (0,6).
bool RuleCompiler::findSection(const std::string& word, const std::string& otherA,
                               const std::string& otherB, const std::string& duplicateMessage,
                               std::pair<int, int>& range)
{
    range = {-1, -1};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (skipped[i])
            continue;
        const int line = static_cast<int>(i);
        if (range.first < 0) {
            if (lineBeginsWith(lines[i], word))
                range = {line, line};
            continue;
        }
        if (lineBeginsWith(lines[i], otherA) || lineBeginsWith(lines[i], otherB)) {
            range.second = line - 1;
            break;
        }
        range.second = line;
    }
    if (range.first < 0)
        return true;
    // Any later line opening with word is a second section, e.g. a STATE line after the ADHESIONS
    // section.
    for (std::size_t i = static_cast<std::size_t>(range.second) + 1; i < lines.size(); ++i)
        if (!skipped[i] && lineBeginsWith(lines[i], word))
            return fail(duplicateMessage, static_cast<int>(i));
    return true;
}

// Cuts the STATE section at each STATE line, so each block ends just before the next one; e.g.
// STATE lines at 0 and 4 in section (0,9) give blocks (0,3) and (4,9).
void RuleCompiler::findStateBlocks()
{
    stateBlocks.clear();
    const auto section = ruleSet.stateSection;
    for (int i = section.first; i <= section.second; ++i) {
        const auto index = static_cast<std::size_t>(i);
        if (skipped[index] || !lineBeginsWith(lines[index], "STATE"))
            continue;
        if (!stateBlocks.empty())
            stateBlocks.back().second = i - 1;
        stateBlocks.push_back({i, section.second});
    }
}

// Splits at the first "::" into conditions and commands; without "::" the whole line is commands.
// Each statement is parsed against its template list, and the rule joins the state only if all of
// them succeed.
bool RuleCompiler::compileRuleLine(const std::string& line, int lineIndex, int stateIndex)
{
    const std::string clean = cleanLine(line);
    std::string conditionsPart;
    std::string commandsPart = clean;
    const auto separator = clean.find("::");
    if (separator != std::string::npos) {
        conditionsPart = trimBlanks(clean.substr(0, separator));
        commandsPart = trimBlanks(clean.substr(separator + 2));
    }

    // The parser is built over ruleSet, which by now holds every declared name and both template
    // lists.
    const StatementParser parser(ruleSet);
    Rule rule;
    std::string message;
    if (!StatementTokenizer::tokenizePart(conditionsPart, rule.conditions, message))
        return fail(message, lineIndex);
    for (CompiledNode& node : rule.conditions)
        if (!parser.parse(node, ruleSet.conditionTemplates, message))
            return fail(message, lineIndex);
    if (!StatementTokenizer::tokenizePart(commandsPart, rule.commands, message))
        return fail(message, lineIndex);
    for (CompiledNode& node : rule.commands)
        if (!parser.parse(node, ruleSet.commandTemplates, message))
            return fail(message, lineIndex);

    ruleSet.stateRules[static_cast<std::size_t>(stateIndex)].rules.push_back(std::move(rule));
    return true;
}

// Block n fills stateRules[n+1] because MEDIUM takes index 0, so the nth STATE block pairs with
// the nth declared state.
bool RuleCompiler::compileStateBlock(int blockNumber, int first, int last)
{
    const std::string& opening = lines[static_cast<std::size_t>(first)];
    if (!lineBeginsWith(opening, "STATE"))
        return fail("Program expected the declaration of a STATE at this line.\n", first);
    const std::string name = declaredName(opening);
    const int stateIndex = blockNumber + 1;
    // The name must be a declared state, and the index must lie within stateRules, which run sized
    // to the number of states.
    if (!isInIndexedList(name, ruleSet.stateNames, ruleSet.stateNameMap) ||
        static_cast<std::size_t>(stateIndex) >= ruleSet.stateRules.size())
        return fail("Program expected to find '" + name + "' in stateNameMap.\n", first);

    StateRules& state = ruleSet.stateRules[static_cast<std::size_t>(stateIndex)];
    state.name = name;
    state.rules.clear();
    // Each non-skipped line after the STATE line is one rule; the first line that fails ends the
    // block.
    for (int i = first + 1; i <= last; ++i) {
        const auto index = static_cast<std::size_t>(i);
        if (skipped[index])
            continue;
        if (!compileRuleLine(lines[index], i, stateIndex))
            return false;
    }
    return true;
}

// Sets the adhesion matrix to 4.0, then -6.5 on the diagonal, then 2.4 along row and column 0
// (MEDIUM), which overwrites [0][0]; e.g. with three states row 0 reads 2.4, 2.4, 2.4 and [1][1]
// is -6.5. Every selfAdhesion starts at -20, and the section entries overwrite these values later.
void RuleCompiler::setTableDefaults()
{
    const std::size_t n = ruleSet.stateNames.size();
    const std::size_t m = ruleSet.variableNames.size();
    ruleSet.adhesionMatrix.assign(n, std::vector<float>(n, 4.0f));
    for (std::size_t s = 0; s < n; ++s) {
        ruleSet.adhesionMatrix[s][s] = -6.5f;
        ruleSet.adhesionMatrix[0][s] = 2.4f;
        ruleSet.adhesionMatrix[s][0] = 2.4f;
    }
    ruleSet.selfAdhesion.assign(n, -20.0f);
    // The table spans all variables, fixed ones included, because its k is an index of
    // variableNames.
    ruleSet.gapJunctionTable.reset(n, m);
}

// Requires the first occurrences of < , > ( ) to come in that order; e.g. "<A,B>(1.5)" gives names
// A and B and the value text "1.5".
bool RuleCompiler::splitSectionEntry(const std::string& entry, int lineIndex, std::vector<std::string>& names,
                                     std::string& valueText)
{
    const auto open = entry.find('<');
    const auto comma = entry.find(',');
    const auto close = entry.find('>');
    const auto valueOpen = entry.find('(');
    const auto valueClose = entry.find(')');
    if (!(open < comma && comma < close && close < valueOpen && valueOpen < valueClose))
        return fail(entry + ": Out of order brackets/parenthesis/commas.\n", lineIndex);
    names = splitPieces(entry.substr(open + 1, close - open - 1), ',');
    valueText = entry.substr(valueOpen + 1, valueClose - valueOpen - 1);
    return true;
}

bool RuleCompiler::readEntryValue(const std::string& entry, const std::string& valueText, const std::string& kind,
                                  int lineIndex, float& value)
{
    if (valueText.empty())
        return fail(entry + ": " + kind + " value parameter is empty.\n", lineIndex);
    if (!readNumber(valueText, value))
        return fail(entry + ": " + kind + " value parameter must be numeric.\n", lineIndex);
    return true;
}

// Blanks are removed first, so "< A , B > ( 2 )" reads as "<A,B>(2)"; each of < > , ( ) must then
// occur exactly once.
bool RuleCompiler::compileAdhesionEntry(const std::string& line, int lineIndex)
{
    const std::string entry = removeBlanks(cleanLine(line));
    for (char c : {'<', '>', ',', '(', ')'})
        if (!occursExactly(entry, c, 1))
            return fail(entry + ": Improper number of brackets/parenthesis/commas.\n", lineIndex);
    std::vector<std::string> names;
    std::string valueText;
    if (!splitSectionEntry(entry, lineIndex, names, valueText))
        return false;
    if (names.size() != 2)
        return fail(entry + ": Syntax error with '<...,...>' section.\n", lineIndex);
    const std::string& a = names[0];
    const std::string& b = names[1];
    const bool aIsState = isInIndexedList(a, ruleSet.stateNames, ruleSet.stateNameMap);
    const bool bIsState = isInIndexedList(b, ruleSet.stateNames, ruleSet.stateNameMap);
    // Allowed are two states, or a state and SELF on either side; <SELF,SELF> and unknown names
    // are refused.
    if (!((aIsState && bIsState) || (aIsState && b == "SELF") || (a == "SELF" && bIsState)))
        return fail(entry +
                        ": Adhesion parameters must both be STATE names, or one STATE name and "
                        "the term 'SELF'.\n",
                    lineIndex);

    float value = 0.0f;
    if (!readEntryValue(entry, valueText, "Adhesion", lineIndex, value))
        return false;

    // SELF sets the state's own selfAdhesion; a pair is written both ways, so the matrix stays
    // symmetric and a later entry for either order replaces both.
    if (a == "SELF" || b == "SELF") {
        const std::string& state = a == "SELF" ? b : a;
        ruleSet.selfAdhesion[static_cast<std::size_t>(ruleSet.stateNameMap[state])] = value;
    } else {
        const auto ia = static_cast<std::size_t>(ruleSet.stateNameMap[a]);
        const auto ib = static_cast<std::size_t>(ruleSet.stateNameMap[b]);
        ruleSet.adhesionMatrix[ia][ib] = value;
        ruleSet.adhesionMatrix[ib][ia] = value;
    }
    return true;
}

// Uses the same entry form as adhesions but with three names (state, state, user variable), so
// exactly two commas are required.
bool RuleCompiler::compileGapJunctionEntry(const std::string& line, int lineIndex)
{
    const std::string entry = removeBlanks(cleanLine(line));
    bool counted = occursExactly(entry, ',', 2);
    for (char c : {'<', '>', '(', ')'})
        counted = counted && occursExactly(entry, c, 1);
    if (!counted)
        return fail(entry + ": Improper number of brackets/parenthesis/commas.\n", lineIndex);
    std::vector<std::string> names;
    std::string valueText;
    if (!splitSectionEntry(entry, lineIndex, names, valueText))
        return false;
    if (names.size() != 3)
        return fail(entry + ": Syntax error with '<...,...,....>' section.\n", lineIndex);
    if (!isInIndexedList(names[0], ruleSet.stateNames, ruleSet.stateNameMap) ||
        !isInIndexedList(names[1], ruleSet.stateNames, ruleSet.stateNameMap) ||
        !isUserVariable(names[2]))
        return fail(entry +
                        ": Gap Junction parameters must be STATE name, STATE name, UserVariable "
                        "name.\n",
                    lineIndex);

    float value = 0.0f;
    if (!readEntryValue(entry, valueText, "Gap Junction", lineIndex, value))
        return false;

    // k is the variable's index in variableNames, fixed names first, which matches how
    // setTableDefaults sized the table.
    const auto variable = ruleSet.variableMap.find(names[2]);
    if (variable == ruleSet.variableMap.end())
        return fail(entry +
                        ": Gap Junction parameters must be STATE name, STATE name, UserVariable "
                        "name.\n",
                    lineIndex);
    const auto ia = static_cast<std::size_t>(ruleSet.stateNameMap[names[0]]);
    const auto ib = static_cast<std::size_t>(ruleSet.stateNameMap[names[1]]);
    const auto k = static_cast<std::size_t>(variable->second);
    // The value is written for (a,b) and (b,a), so <A,B,v> and <B,A,v> set the same coupling and
    // the later entry wins.
    ruleSet.gapJunctionTable.set(ia, ib, k, value);
    ruleSet.gapJunctionTable.set(ib, ia, k, value);
    return true;
}

// Compiles the whole text; on failure it copies the message and line out, and the RuleSet tables
// then hold only partial results.
bool RuleCompiler::run(std::string& message, int& errorLineOut)
{
    static const DeclarationMessages stateKind{
        "STATE", "States may not be named ", "The State name, ",
        "State names may not contain whitepsace.\n", "State names may not contain the character '"};
    static const DeclarationMessages userVariableKind{
        "U_VAR", "Variables may not be named: ", "The Variable name, ",
        "Variable names may not contain whitepsace.\n",
        "Variable names may not contain the character '"};
    static const DeclarationMessages gradientKind{
        "G_VAR", "GRADIENT_VARIABLE may not be named: ", "The GRADIENT_VARIABLE name, ",
        "GRADIENT_VARIABLE names may not contain whitepsace.\n",
        "GRADIENT_VARIABLE names may not contain the character '"};
    static const DeclarationMessages vectorKind{
        "V_VAR", "Vector Variables may not be named: ", "The Vector Variable name, ",
        "Vector Variable names may not contain whitepsace.\n",
        "Vector Variable names may not contain the character '"};

    errorText.clear();
    errorLine = -1;
    RuleSet& set = ruleSet;
    set.stateNames.clear();
    set.stateNameMap.clear();
    set.userVariableNames.clear();
    set.gradientNames.clear();
    set.gradientMap.clear();
    set.vectorNames.clear();
    set.vectorMap.clear();
    set.variableNames.clear();
    set.variableMap.clear();
    set.stateRules.clear();
    set.adhesionMatrix.clear();
    set.selfAdhesion.clear();
    set.gapJunctionTable.reset(0, 0);
    set.stateSection = set.adhesionSection = set.gapJunctionSection = {-1, -1};
    set.hasAdhesions = set.hasGapJunctions = false;

    // A copy of the text is kept so that the built-in lines appended below can be dropped after
    // success; a reported line index may point into the built-ins.
    const std::vector<std::string> loadedLines = lines;
    lines.insert(lines.end(), builtInRuleLines.begin(), builtInRuleLines.end());
    skipped.resize(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        skipped[i] = isSkippedLine(lines[i]);

    const bool ok = [&] {
        if (!collectDeclarations(stateKind, set.stateNames))
            return false;
        // MEDIUM is inserted only after the checks, so it is never checked as a declaration, and
        // it moves every declared state up one index.
        set.stateNames.insert(set.stateNames.begin(), "MEDIUM");
        set.stateNameMap = indexMap(set.stateNames);
        if (!collectDeclarations(userVariableKind, set.userVariableNames))
            return false;
        if (!collectDeclarations(gradientKind, set.gradientNames))
            return false;
        set.gradientMap = indexMap(set.gradientNames);
        if (!collectDeclarations(vectorKind, set.vectorNames))
            return false;
        set.vectorMap = indexMap(set.vectorNames);
        // Fixed variables come first, so user variable j sits at index
        // fixedVariableNames.size()+j.
        set.variableNames.assign(fixedVariableNames.begin(), fixedVariableNames.end());
        set.variableNames.insert(set.variableNames.end(), set.userVariableNames.begin(),
                                 set.userVariableNames.end());
        set.variableMap = indexMap(set.variableNames);

        if (!checkFirstSection())
            return false;
        if (!findSection("STATE", "ADHESIONS", "GAP_JUNCTIONS",
                         "There can be only one STATE section.\n", set.stateSection))
            return false;
        if (set.stateSection.first < 0)
            return fail("No STATE section was found.\n", -1);
        if (!findSection("ADHESIONS", "STATE", "GAP_JUNCTIONS",
                         "There can be only one ADHESIONS Section.\n", set.adhesionSection))
            return false;
        if (!findSection("GAP_JUNCTIONS", "STATE", "ADHESIONS",
                         "There can be only one GAP_JUNCTIONS Section.\n", set.gapJunctionSection))
            return false;
        set.hasAdhesions = set.adhesionSection.first >= 0;
        set.hasGapJunctions = set.gapJunctionSection.first >= 0;

        findStateBlocks();
        set.stateRules.assign(set.stateNames.size(), StateRules{});
        for (std::size_t block = 0; block < stateBlocks.size(); ++block)
            if (!compileStateBlock(static_cast<int>(block), stateBlocks[block].first,
                                   stateBlocks[block].second))
                return false;

        // Defaults are set after the blocks and before the section entries, which overwrite them.
        setTableDefaults();
        if (set.hasAdhesions)
            for (int i = set.adhesionSection.first + 1; i <= set.adhesionSection.second; ++i)
                if (!skipped[static_cast<std::size_t>(i)] &&
                    !compileAdhesionEntry(lines[static_cast<std::size_t>(i)], i))
                    return false;
        if (set.hasGapJunctions)
            for (int i = set.gapJunctionSection.first + 1; i <= set.gapJunctionSection.second; ++i)
                if (!skipped[static_cast<std::size_t>(i)] &&
                    !compileGapJunctionEntry(lines[static_cast<std::size_t>(i)], i))
                    return false;
        return true;
    }();

    if (ok) {
        lines = loadedLines;
        return true;
    }
    message = errorText;
    errorLineOut = errorLine;
    return false;
}

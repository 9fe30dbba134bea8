/*
 * Splits rule text into statements and each statement into slot texts, without consulting any name
 * tables. tokenizePart cuts a part at semicolons and calls tokenizeStatement for each piece. A
 * statement is either recognised as an assignment and given fixed MATH slots, or its curly, square
 * and round brackets are checked and it is cut into tag, curly parameter, bracket characters and
 * up to three comma-separated parameters. Resolving those texts is left to the parser.
 */
#include "rules/StatementTokenizer.h"

#include "rules/RuleText.h"

#include <algorithm>
#include <array>

namespace {

// Compound operators come before "=" so that "x+=2" splits at "+=" rather than at its "=", which
// would leave "x+" as the target.
constexpr std::array<const char*, 5> assignmentOperators = {"+=", "-=", "/=", "*=", "="};

bool has(const std::string& s, char c) { return s.find(c) != std::string::npos; }

std::size_t countOf(const std::string& s, char c)
{
    return static_cast<std::size_t>(std::count(s.begin(), s.end(), c));
}

bool fail(std::string& errorText, const std::string& s, const char* message)
{
    errorText = s + message;
    return false;
}

} // namespace

bool StatementTokenizer::tokenizePart(const std::string& part, std::vector<CompiledNode>& nodes,
                                      std::string& errorText)
{
    // Stops at the first faulty statement; nodes of earlier statements stay appended.
    for (const std::string& statement : splitPieces(part, ';')) {
        CompiledNode node;
        node.text = statement;
        if (!tokenizeStatement(node, errorText))
            return false;
        nodes.push_back(std::move(node));
    }
    return true;
}

bool StatementTokenizer::tokenizeStatement(CompiledNode& node, std::string& errorText)
{
    // Every slot starts as the empty text, which the parser reads as not given.
    for (auto& slot : node.slots)
        slot = {""};

    std::string s = trimBlanks(removeBlanks(removeComment(node.text)));

    // A leading '!' is the negation and is taken off before the rest is read.
    if (!s.empty() && s[0] == '!') {
        node.setSlotText(NOT_SIGNIFIER, "!");
        s.erase(0, 1);
    }
    if (s.empty())
        return fail(errorText, s, ": Defective token.\n");

    // Any assignment operator makes the statement MATH with brackets [ and ], before any bracket
    // is checked: "x+=2" gives first parameter "x", second "+=" and third "2".
    for (const char* op : assignmentOperators) {
        const auto position = s.find(op);
        if (position == std::string::npos)
            continue;
        const std::string opText = op;
        node.setSlotText(TAG, "MATH");
        node.setSlotText(LEFT_BRACKET, "[");
        node.setSlotText(RIGHT_BRACKET, "]");
        node.setSlotText(FIRST_PARAMETER, s.substr(0, position));
        node.setSlotText(SECOND_PARAMETER, opText);
        node.setSlotText(THIRD_PARAMETER, s.substr(position + opText.size()));
        return true;
    }

    // Each bracket character may occur at most once.
    for (char bracket : {'{', '}', '[', ']', '(', ')'})
        if (countOf(s, bracket) > 1)
            return fail(errorText, s, ": Improper number of brackets/parenthesis.\n");

    const auto curlyOpen = s.find('{');
    const auto curlyClose = s.find('}');
    const bool hasCurlyOpen = curlyOpen != std::string::npos;
    const bool hasCurlyClose = curlyClose != std::string::npos;
    if (hasCurlyOpen != hasCurlyClose)
        return fail(errorText, s, ": Extraneous '{' or '}' in token.\n");
    if (hasCurlyOpen && curlyOpen > curlyClose)
        return fail(errorText, s, ": Mismatched '{' in token.\n");
    if (hasCurlyOpen && curlyClose == curlyOpen + 1)
        return fail(errorText, s, ": Empty '{' parameter.\n");

    // Square and round brackets may mix only as one opening and one other closing, as in "[1,3)".
    if (has(s, '[') && has(s, '('))
        return fail(errorText, s, ": Extraneous '[' or '(' in token.\n");
    if (has(s, ']') && has(s, ')'))
        return fail(errorText, s, ": Extraneous ']' or ')' in token.\n");

    const auto opening = s.find_first_of("[(");
    const auto closing = s.find_first_of("])");
    const bool hasOpening = opening != std::string::npos;
    const bool hasClosing = closing != std::string::npos;
    if (hasClosing && !hasOpening)
        return fail(errorText, s, ": Missing '[' or '(' in token.\n");
    if (hasOpening && !hasClosing)
        return fail(errorText, s, ": Missing ']' or ')' in token.\n");

    // The curly parameter must lie before the brackets, as in TAG{2}[1,3].
    if (hasCurlyOpen && hasOpening) {
        const auto firstBracket = std::min(opening, closing);
        if (curlyOpen > firstBracket || curlyClose > firstBracket)
            return fail(errorText, s, ": Out of place brackets in token.\n");
    }

    if (hasCurlyOpen)
        node.setSlotText(TAG, s.substr(0, curlyOpen));
    else if (hasOpening)
        node.setSlotText(TAG, s.substr(0, opening));
    else
        node.setSlotText(TAG, s);

    if (hasCurlyOpen)
        node.setSlotText(CURLY_BRACKET_PARAMETER, s.substr(curlyOpen + 1, curlyClose - curlyOpen - 1));

    if (!hasOpening)
        return true;

    node.setSlotText(LEFT_BRACKET, std::string(1, s[opening]));
    node.setSlotText(RIGHT_BRACKET, std::string(1, s[closing]));
    // When the closing bracket comes first, the parameters run from the opening bracket to the end
    // of the text.
    const std::string parameters = closing > opening
                                       ? s.substr(opening + 1, closing - opening - 1)
                                       : s.substr(opening + 1);

    // At most two commas allow at most three parameters; an empty one, as in "[1,,3]", is refused.
    if (countOf(parameters, ',') > 2)
        return fail(errorText, s, ": Too many commas inside brackets.\n");

    const std::vector<std::string> pieces = splitPieces(parameters, ',');
    const int parameterSlots[] = {FIRST_PARAMETER, SECOND_PARAMETER, THIRD_PARAMETER};
    for (std::size_t i = 0; i < pieces.size() && i < 3; ++i) {
        if (pieces[i].empty())
            return fail(errorText, s, ": Missing Value or Variable inside brackets.\n");
        node.setSlotText(parameterSlots[i], pieces[i]);
    }
    return true;
}

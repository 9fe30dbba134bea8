/*
 * Checks the text that buildSyntaxGuide appends to a string. It must be exactly 110
 * newline-terminated lines, match given lines word for word (leading blanks included), add to the
 * string instead of replacing it, and have empty lines only at fixed places. The tests split the
 * text through guideLines, which also fails when text is left after the last newline.
 */
#include "ui/SyntaxGuide.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Each search starts one past the previous break, so "a\nb\n" gives "a" and "b" with start ending
// at 4, equal to the size. For empty text no line is found, and the 110-line checks fail instead.
std::vector<std::string> guideLines() {
    std::string text;
    buildSyntaxGuide(text);
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    // Whatever follows the last line break would be a line without its break.
    EXPECT_EQ(start, text.size()) << "text after the last line break";
    return lines;
}

} // namespace

TEST(SyntaxGuide, HasOneHundredTenLinesEachEndingInABreak) {
    std::vector<std::string> lines = guideLines();
    EXPECT_EQ(lines.size(), 110u);
}

// rfind with position 0 only tests a match at the very start. It proves "before\n" is kept and the
// guide's first line follows it directly.
TEST(SyntaxGuide, AppendsToWhatTheTextAlreadyHolds) {
    std::string text = "before\n";
    buildSyntaxGuide(text);
    EXPECT_EQ(text.rfind("before\nLV = literal value\n", 0), 0u);
}

TEST(SyntaxGuide, LinesAreExactIncludingLeadingBlanks) {
    struct Case {
        std::size_t index;  // 0-based line number
        const char* text;
    };
    const Case cases[] = {
        {0, "LV = literal value"},
        {5, "IV-RAM = writeable IV"},
        {7, "FN = Field No."},
        {9, "************"},
        {10, "CONDITIONS:"},
        {11, "************"},
        {13, "ENTERING_STATE"},
        {15, "POISSON[a]"},
        {16, "  a: LV"},
        {20, "  b, c (optional): LV,UV,GV,IV"},
        {27, "  a: SN"},
        {33, "FIELD_EDGES{a}[a,b]"},
        {34, "  a: FN"},
        {35, "  a, b (optional): LB"},
        {38, "COMMANDS:"},
        {39, "************"},
        {40, "MITOSIS"},
        {42, "MITOSIS{a}"},
        {43, "   a: SN [daughter state]"},
        {46, "   a: VV [cleavage]"},
        {47, "   b (optional): LV,UV,IV [rot. offset]"},
        {48, "   "},
        {49, "MITOSIS{a}[b,c,d]"},
        {50, "   a: SN  [daughter state]"},
        {53, "   d (optional): \"CW\" or \"CCW\""},
        {55, "SET_RAND{a}[b, c]"},
        {56, "       a: UV,IV-RAM"},
        {60, "    a: 1 or 0"},
        {62, "MIGRATE[a,b,c]"},
        {65, "       c (optional): LV,UV [rot. offset]"},
        {67, "RGB(a,b,c)"},
        {68, "       a,b,c: UV,GV,IV"},
        {70, "DIE"},
        {72, "END"},
        {74, "SET_VEC{a}[b]"},
        {75, "   a: VV"},
        {80, "   b,c: LV"},
        {83, "   a: VV"},
        {85, "   c: LV,UV [rot. offset]"},
        {88, "   a: LV"},
        {92, "************"},
        {93, "<a,b,c>(d)"},
        {96, "   d: LV"},
        {100, "************"},
        {101, "<a,b>(c)"},
        {102, "   a,b: SN or \"SELF\""},
        {105, "DEFAULT ADHESIONS:"},
        {106, "a<->a: -6.5"},
        {107, "a<->b: 4.0"},
        {108, "a<->SELF: -20.0"},
        {109, "a<->MEDIUM: 2.4"},
    };
    std::vector<std::string> lines = guideLines();
    ASSERT_EQ(lines.size(), 110u);
    for (const Case& c : cases)
        EXPECT_EQ(lines[c.index], c.text) << "line " << c.index;
}

// The empty lines are counted over the whole guide as well as checked at their listed places. An
// extra empty line anywhere makes the total differ from 24, even when all listed lines are empty.
TEST(SyntaxGuide, EmptyLinesAreTrulyEmptyExceptTheOneWithThreeBlanks) {
    std::vector<std::string> lines = guideLines();
    ASSERT_EQ(lines.size(), 110u);
    const std::size_t emptyLines[] = {8,  12, 14, 17, 21, 25, 29, 32, 36, 41, 44, 54,
                                      58, 61, 66, 69, 71, 73, 77, 81, 86, 89, 97, 104};
    std::size_t empty = 0;
    for (const std::string& line : lines) {
        if (line.empty())
            ++empty;
        EXPECT_EQ(line.find('\t'), std::string::npos);
        EXPECT_TRUE(line.empty() || line.back() != ' ' || line == "   ") << "trailing blank in \"" << line << "\"";
    }
    for (std::size_t index : emptyLines)
        EXPECT_EQ(lines[index], "") << "line " << index;
    EXPECT_EQ(empty, 24u);
}

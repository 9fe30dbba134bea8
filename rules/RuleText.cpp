/*
 * Text helpers for the rule compiler: line filters built from removeComment and the blank
 * strippers, a splitter for separated lists, a name-membership test and a strict decimal reader.
 * Only spaces and tabs count as blanks.
 */
#include "rules/RuleText.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Checks the decimal grammar; strtof alone would also take hex, "inf" and "nan".
bool isDecimalNumber(const std::string& s)
{
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    // digits counts integer and fraction digits together, so "5." and ".5" pass while "." and "-"
    // fail.
    std::size_t digits = 0;
    while (i < s.size() && isDigit(s[i])) {
        ++i;
        ++digits;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    // An exponent needs a digit after its optional sign: "1e5" passes, while "1e" and "1e+" fail.
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        std::size_t exponentDigits = 0;
        while (i < s.size() && isDigit(s[i])) {
            ++i;
            ++exponentDigits;
        }
        if (exponentDigits == 0)
            return false;
    }
    // Any character left over rejects the text; "0x1" stops at the x.
    return i == s.size();
}

} // namespace

std::string removeComment(const std::string& line)
{
    const auto position = line.find("//");
    return position == std::string::npos ? line : line.substr(0, position);
}

std::string trimBlanks(const std::string& text)
{
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && isBlank(text[first]))
        ++first;
    while (last > first && isBlank(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

std::string removeBlanks(const std::string& text)
{
    std::string result;
    result.reserve(text.size());
    for (char c : text)
        if (!isBlank(c))
            result.push_back(c);
    return result;
}

std::string cleanLine(const std::string& line) { return trimBlanks(removeComment(line)); }

bool startsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool isSkippedLine(const std::string& line)
{
    if (removeBlanks(removeComment(line)).empty())
        return true;
    // The declaration test runs on the line with all blanks removed, so " U_VAR x" matches, as
    // does any word starting with those letters.
    const std::string packed = removeBlanks(line);
    return startsWith(packed, "U_VAR") || startsWith(packed, "G_VAR") || startsWith(packed, "V_VAR");
}

bool lineBeginsWith(const std::string& line, const std::string& word)
{
    return startsWith(cleanLine(line), word);
}

std::vector<std::string> splitPieces(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    std::size_t position = 0;
    while (true) {
        const auto next = text.find(separator, position);
        if (next == std::string::npos)
            break;
        pieces.push_back(text.substr(position, next - position));
        position = next + 1;
        // Blanks after a separator are skipped, but blanks before it stay in the piece: " a ;  b "
        // gives " a " and "b".
        while (position < text.size() && isBlank(text[position]))
            ++position;
    }
    // The rest is trimmed at its end as well.
    std::size_t end = text.size();
    while (end > position && isBlank(text[end - 1]))
        --end;
    // Only an empty rest is dropped. An empty piece between separators is kept, so "a;;b" gives
    // "a", "" and "b".
    if (end > position)
        pieces.push_back(text.substr(position, end - position));
    return pieces;
}

bool isInList(const std::string& name, const std::vector<std::string>& list)
{
    if (list.empty())
        return name.empty();
    return std::find(list.begin(), list.end(), name) != list.end();
}

bool readNumber(const std::string& text, float& value)
{
    // Blanks are removed first, so "1 2" reads as 12.
    const std::string packed = removeBlanks(text);
    if (!isDecimalNumber(packed))
        return false;
    errno = 0;
    const float parsed = std::strtof(packed.c_str(), nullptr);
    // On a rejected range, as on malformed text, value is left unchanged.
    if (errno == ERANGE || std::isinf(parsed))
        return false;
    value = parsed;
    return true;
}

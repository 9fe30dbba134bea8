/*
 * Turns the text of form property values into typed values: strings with escapes, booleans,
 * numbers, vectors, colours, outlines, string lists and texture descriptions, and converts text
 * between UTF-8 and UTF-32. The public readers share private helpers: trim strips surrounding
 * white space, splitTopLevel cuts comma lists while respecting quotes and brackets, and
 * readNumbers unwraps optional parentheses and passes each part to readNumber. Every reader
 * signals failure by returning false with a message in error. On failure the output may already be
 * partly written, because several readers clear or reset it before they finish.
 */
#include "gui/FormValues.h"

#include <cctype>
#include <cstdlib>

namespace gui {
namespace FormValues {

namespace {

// Moves two indexes toward each other past white space; empty or all-space text gives an empty
// string.
std::string trim(const std::string& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return text.substr(begin, end - begin);
}

// Splits "a, b, c" at commas that stand outside quotes and brackets.
std::vector<std::string> splitTopLevel(const std::string& text) {
    std::vector<std::string> parts;
    std::string current;
    int depth = 0;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // Inside quotes, commas and brackets are copied as plain text, and a backslash copies the
        // next character too, so an escaped quote does not end the quoted part.
        if (quoted) {
            current += c;
            if (c == '\\' && i + 1 < text.size())
                current += text[++i];
            else if (c == '"')
                quoted = false;
            continue;
        }
        if (c == '"')
            quoted = true;
        else if (c == '(' || c == '[')
            ++depth;
        else if (c == ')' || c == ']')
            --depth;
        // Only commas at depth 0 split the text, so "(1, 2), 3" yields "(1, 2)" and "3".
        if (c == ',' && depth == 0) {
            parts.push_back(trim(current));
            current.clear();
        } else {
            current += c;
        }
    }
    // Empty text gives no parts, but a trailing comma gives a final empty part: "a," yields "a"
    // and "".
    if (!trim(current).empty() || !parts.empty())
        parts.push_back(trim(current));
    return parts;
}

// The numbers inside "(a, b, ...)" (or a bare list "a, b").
bool readNumbers(const std::string& value, std::vector<float>& numbers, std::string& error) {
    // Parentheses are optional, so "(1, 2)" and "1, 2" both give 1 and 2, while "()" gives no
    // numbers because splitTopLevel returns nothing for empty text.
    std::string text = trim(value);
    if (!text.empty() && text.front() == '(') {
        if (text.back() != ')') {
            error = "missing ')' in \"" + value + "\"";
            return false;
        }
        text = text.substr(1, text.size() - 2);
    }
    numbers.clear();
    for (const std::string& part : splitTopLevel(text)) {
        float number = 0;
        if (!readNumber(part, number, error))
            return false;
        numbers.push_back(number);
    }
    return true;
}

// Maps one hexadecimal digit of either case to 0 to 15; any other character returns false and
// leaves out unchanged.
bool hexValue(char c, int& out) {
    if (c >= '0' && c <= '9')
        out = c - '0';
    else if (c >= 'a' && c <= 'f')
        out = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        out = c - 'A' + 10;
    else
        return false;
    return true;
}

// Reads "Name(a, b, c, d)" at the start of text into rect; returns the rest.
bool readRectCall(std::string& text, sf::IntRect& rect, std::string& error) {
    // Uses the first '(' and the first ')' of the text, then hands back everything after that ')'
    // for the next keyword: "Part(0, 0, 32, 16) Smooth" sets rect to 0, 0, 32, 16 and leaves
    // "Smooth".
    std::size_t open = text.find('(');
    std::size_t close = text.find(')');
    if (open == std::string::npos || close == std::string::npos || close < open) {
        error = "malformed rectangle in texture";
        return false;
    }
    std::vector<float> numbers;
    if (!readNumbers(text.substr(open, close - open + 1), numbers, error))
        return false;
    if (numbers.size() != 4) {
        error = "a rectangle needs four numbers";
        return false;
    }
    // The casts cut fractions toward zero, so 2.7 becomes 2.
    rect = sf::IntRect(static_cast<int>(numbers[0]), static_cast<int>(numbers[1]), static_cast<int>(numbers[2]),
                       static_cast<int>(numbers[3]));
    text = trim(text.substr(close + 1));
    return true;
}

} // namespace

std::string toLower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool readString(const std::string& value, std::string& out, std::string& error) {
    std::string text = trim(value);
    if (text.empty() || text.front() != '"') {
        if (text.find('"') != std::string::npos) {
            error = "stray quote in \"" + text + "\"";
            return false;
        }
        out = text;
        return true;
    }
    out.clear();
    std::size_t i = 1;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c == '"')
            break;
        if (c == '\\') {
            if (i + 1 >= text.size()) {
                error = "unfinished escape in string";
                return false;
            }
            char next = text[++i];
            switch (next) {
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case '\\': out += '\\'; break;
            case '"': out += '"'; break;
            default:
                error = std::string("unknown escape \\") + next + " in string";
                return false;
            }
            continue;
        }
        out += c;
    }
    // The loop stops with i on the closing quote, so i reaching the end means that quote never
    // came.
    if (i >= text.size()) {
        error = "missing closing quote in " + text;
        return false;
    }
    if (i + 1 != text.size()) {
        error = "unexpected text after string: " + text.substr(i + 1);
        return false;
    }
    return true;
}

bool readBool(const std::string& value, bool& out, std::string& error) {
    std::string text = toLower(trim(value));
    // Case is ignored, so "TRUE" and "False" are accepted, as are 1 and 0; the message quotes the
    // trimmed text in its original case.
    if (text == "true" || text == "1") {
        out = true;
        return true;
    }
    if (text == "false" || text == "0") {
        out = false;
        return true;
    }
    error = "expected true or false, found \"" + trim(value) + "\"";
    return false;
}

bool readNumber(const std::string& value, float& out, std::string& error) {
    std::string text = trim(value);
    // Text containing % or & gets its own message before any attempt at a number.
    if (text.find('%') != std::string::npos || text.find('&') != std::string::npos) {
        error = "layout expressions are not supported: \"" + text + "\"";
        return false;
    }
    char* end = nullptr;
    // strtof must consume the whole trimmed text: "12px" stops at 'p' and is rejected, while "1e3"
    // gives 1000. On empty text strtof is skipped and out keeps its old value.
    if (!text.empty())
        out = std::strtof(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size()) {
        error = "expected a number, found \"" + text + "\"";
        return false;
    }
    return true;
}

bool readVector(const std::string& value, sf::Vector2f& out, std::string& error) {
    std::string text = trim(value);
    // Unlike readNumbers, a vector must start with '(' so a bare "1, 2" is refused, and exactly
    // two numbers are required.
    if (text.empty() || text.front() != '(') {
        error = "expected (x, y), found \"" + text + "\"";
        return false;
    }
    std::vector<float> numbers;
    if (!readNumbers(text, numbers, error))
        return false;
    if (numbers.size() != 2) {
        error = "expected two numbers in \"" + text + "\"";
        return false;
    }
    out = {numbers[0], numbers[1]};
    return true;
}

bool readColor(const std::string& value, sf::Color& out, std::string& error) {
    std::string text = trim(value);
    std::string lower = toLower(text);
    // One pair of enclosing quotes is dropped from both the original text, which is kept for
    // messages, and the lower-cased copy, which is used for matching.
    if (!lower.empty() && lower.front() == '"' && lower.back() == '"' && lower.size() >= 2) {
        text = text.substr(1, text.size() - 2);
        lower = lower.substr(1, lower.size() - 2);
    }
    if (!lower.empty() && lower.front() == '#') {
        std::string digits = lower.substr(1);
        int values[8] = {};
        // Only the first eight digits are checked and stored; longer text still fails below
        // because its length matches no case.
        for (std::size_t i = 0; i < digits.size() && i < 8; ++i) {
            if (!hexValue(digits[i], values[i])) {
                error = "bad colour " + text;
                return false;
            }
        }
        // Six or eight digits give two digits per channel, so "#ff8000" is 255, 128, 0 with alpha
        // 255; three or four give one digit per channel times 17, so "#f80" is 255, 136, 0.
        if (digits.size() == 6 || digits.size() == 8) {
            out = sf::Color(static_cast<sf::Uint8>(values[0] * 16 + values[1]),
                            static_cast<sf::Uint8>(values[2] * 16 + values[3]),
                            static_cast<sf::Uint8>(values[4] * 16 + values[5]),
                            digits.size() == 8 ? static_cast<sf::Uint8>(values[6] * 16 + values[7]) : 255);
            return true;
        }
        if (digits.size() == 3 || digits.size() == 4) {
            out = sf::Color(static_cast<sf::Uint8>(values[0] * 17), static_cast<sf::Uint8>(values[1] * 17),
                            static_cast<sf::Uint8>(values[2] * 17),
                            digits.size() == 4 ? static_cast<sf::Uint8>(values[3] * 17) : 255);
            return true;
        }
        error = "bad colour " + text;
        return false;
    }
    // The "rgb" or "rgba" prefix is cut off so readNumbers sees the parenthesised list. Each
    // component must lie in 0 to 255, and the cast truncates fractions, so 127.9 becomes 127.
    if (lower.rfind("rgb", 0) == 0) {
        bool alpha = lower.rfind("rgba", 0) == 0;
        std::vector<float> numbers;
        if (!readNumbers(text.substr(alpha ? 4 : 3), numbers, error))
            return false;
        if (numbers.size() != (alpha ? 4u : 3u)) {
            error = "wrong number of components in " + text;
            return false;
        }
        for (float number : numbers) {
            if (number < 0 || number > 255) {
                error = "colour component outside 0 to 255 in " + text;
                return false;
            }
        }
        out = sf::Color(static_cast<sf::Uint8>(numbers[0]), static_cast<sf::Uint8>(numbers[1]),
                        static_cast<sf::Uint8>(numbers[2]), alpha ? static_cast<sf::Uint8>(numbers[3]) : 255);
        return true;
    }
    // Names are compared with the lower-cased text, so "Red" and "RED" both match.
    static const struct {
        const char* name;
        sf::Color color;
    } named[] = {{"black", sf::Color::Black},   {"white", sf::Color::White},     {"red", sf::Color::Red},
                 {"green", sf::Color::Green},   {"blue", sf::Color::Blue},       {"yellow", sf::Color::Yellow},
                 {"magenta", sf::Color::Magenta}, {"cyan", sf::Color::Cyan}, {"transparent", sf::Color::Transparent}};
    for (const auto& entry : named) {
        if (lower == entry.name) {
            out = entry.color;
            return true;
        }
    }
    error = "unknown colour \"" + text + "\"";
    return false;
}

bool readOutline(const std::string& value, Outline& out, std::string& error) {
    std::vector<float> numbers;
    if (!readNumbers(value, numbers, error))
        return false;
    // One number is passed four times, two give the pattern first, second, first, second, and four
    // are passed in order, so "(2, 4)" becomes Outline(2, 4, 2, 4).
    if (numbers.size() == 1)
        out = Outline(numbers[0]);
    else if (numbers.size() == 2)
        out = Outline(numbers[0], numbers[1], numbers[0], numbers[1]);
    else if (numbers.size() == 4)
        out = Outline(numbers[0], numbers[1], numbers[2], numbers[3]);
    else {
        error = "an outline needs 1, 2 or 4 numbers: \"" + trim(value) + "\"";
        return false;
    }
    return true;
}

bool readList(const std::string& value, std::vector<std::string>& out, std::string& error) {
    std::string text = trim(value);
    // Square brackets are required and "[ ]" yields an empty list. Each item goes through
    // readString, so bare and quoted items both work: [a, "b, c"] gives "a" and "b, c".
    if (text.size() < 2 || text.front() != '[' || text.back() != ']') {
        error = "expected a list [a, b], found \"" + text + "\"";
        return false;
    }
    out.clear();
    std::string inner = trim(text.substr(1, text.size() - 2));
    if (inner.empty())
        return true;
    for (const std::string& item : splitTopLevel(inner)) {
        std::string entry;
        if (!readString(item, entry, error))
            return false;
        out.push_back(entry);
    }
    return true;
}

bool readTexture(const std::string& value, TextureValue& out, std::string& error) {
    // Starts from a default TextureValue so fields the text does not name keep their defaults.
    // Empty text, None, Null in any case, or an empty quoted string all mean no texture.
    out = TextureValue();
    std::string text = trim(value);
    std::string lower = toLower(text);
    if (text.empty() || lower == "none" || lower == "null" || lower == "\"\"") {
        out.none = true;
        return true;
    }
    // The file name: a quoted string or a bare word.
    if (text.front() == '"') {
        // Finds the closing quote while stepping over escaped characters, then lets readString
        // decode only that quoted part.
        std::size_t close = 1;
        while (close < text.size() && text[close] != '"') {
            if (text[close] == '\\')
                ++close;
            ++close;
        }
        if (close >= text.size()) {
            error = "missing closing quote in texture";
            return false;
        }
        if (!readString(text.substr(0, close + 1), out.file, error))
            return false;
        text = trim(text.substr(close + 1));
    } else {
        // A bare file name runs up to the first white space.
        std::size_t end = 0;
        while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end])))
            ++end;
        out.file = text.substr(0, end);
        text = trim(text.substr(end));
    }
    while (!text.empty()) {
        // The keyword runs up to '(' or white space and is lower-cased, so "PART(...)" matches.
        // Part, Middle, Smooth and NoSmooth may come in any order and may repeat, and the last one
        // of each wins.
        std::string word = toLower(text.substr(0, text.find_first_of("( \t")));
        if (word == "part") {
            if (!readRectCall(text, out.part, error))
                return false;
        } else if (word == "middle") {
            if (!readRectCall(text, out.middle, error))
                return false;
        } else if (word == "smooth" || word == "nosmooth") {
            out.smooth = word == "smooth";
            text = trim(text.substr(word.size()));
        } else {
            error = "unexpected \"" + text + "\" in texture";
            return false;
        }
    }
    return true;
}

std::u32string fromUtf8(const std::string& text) {
    std::u32string out;
    out.reserve(text.size());
    // The leading byte sets how many continuation bytes follow and which low bits it gives, and
    // each continuation adds six bits. "é" as C3 A9 gives 0x03, then (0x03 << 6) | 0x29 = 0xE9.
    for (std::size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        char32_t code = c;
        int extra = 0;
        if (c >= 0xF0) {
            code = c & 0x07;
            extra = 3;
        } else if (c >= 0xE0) {
            code = c & 0x0F;
            extra = 2;
        } else if (c >= 0xC0) {
            code = c & 0x1F;
            extra = 1;
        } else if (c >= 0x80) {
            code = 0xFFFD;  // a stray continuation byte
        }
        ++i;
        for (int k = 0; k < extra; ++k, ++i) {
            // A missing or malformed continuation byte gives U+FFFD. The break skips the loop's
            // ++i, so the offending byte is read again as the start of the next character.
            if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
                code = 0xFFFD;
                break;
            }
            code = (code << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
        }
        out += code;
    }
    return out;
}

// Picks one to four bytes by the size of the code point, with a length marker in the leading byte
// and six bits in each continuation byte, so U+00E9 becomes 0xC3, 0xA9.
std::string toUtf8(const std::u32string& text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t code : text) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return out;
}

} // namespace FormValues
} // namespace gui

/*
 * Parses the form text format by recursive descent. The whole stream is read into m_text and
 * scanned by position, with m_line counting newlines for messages. A body holds sections ("header
 * { ... }") and properties ("key = value;" or "key = { ... }"), and parseBody calls itself for
 * each section to build a FormNode tree. Only the first failure is recorded with its line, and
 * each helper returns false so that failure unwinds to parse.
 */
#include "gui/FormParser.h"

#include "gui/FormValues.h"

#include <cctype>
#include <iterator>
#include <sstream>

namespace gui {

namespace {

bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

} // namespace

std::shared_ptr<FormNode> FormParser::parse(std::istream& stream, std::string& error) {
    // The whole text is read at once, so lookahead such as continuesOnNextLine can scan ahead
    // freely.
    m_text.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    m_pos = 0;
    m_line = 1;
    m_error.clear();
    auto root = std::make_shared<FormNode>();
    root->line = 1;
    if (!parseBody(*root, true)) {
        error = m_error;
        return nullptr;
    }
    error.clear();
    return root;
}

void FormParser::advance() {
    // Lines are counted here, so helpers that move the position must step through advance.
    if (m_pos < m_text.size() && m_text[m_pos] == '\n')
        ++m_line;
    ++m_pos;
}

bool FormParser::fail(const std::string& message) {
    // Keeps only the first message, so later failures while unwinding do not overwrite it.
    if (m_error.empty())
        m_error = "line " + std::to_string(m_line) + ": " + message;
    return false;
}

bool FormParser::skipSpaceAndComments() {
    while (m_pos < m_text.size()) {
        char c = peek();
        if (isSpace(c)) {
            advance();
        } else if (c == '/' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '/') {
            while (m_pos < m_text.size() && peek() != '\n')
                advance();
        } else if (c == '/' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '*') {
            // An unclosed block comment is reported at the line where it opened.
            int startLine = m_line;
            advance();
            advance();
            while (m_pos < m_text.size() && !(peek() == '*' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '/'))
                advance();
            if (m_pos >= m_text.size()) {
                m_line = startLine;
                return fail("comment is never closed");
            }
            advance();
            advance();
        } else {
            break;
        }
    }
    return true;
}

bool FormParser::readHeader(std::string& header) {
    header.clear();
    while (m_pos < m_text.size()) {
        char c = peek();
        // A header ends at whitespace or punctuation. Quoted parts may contain those characters
        // and are kept as written, quotes and backslashes included.
        if (isSpace(c) || c == '{' || c == '}' || c == '=' || c == ';')
            break;
        if (c == '"') {
            header += c;
            advance();
            while (m_pos < m_text.size() && peek() != '"' && peek() != '\n') {
                if (peek() == '\\') {
                    header += peek();
                    advance();
                }
                header += peek();
                advance();
            }
            if (peek() != '"')
                return fail("missing closing quote in name " + header);
            header += '"';
            advance();
            continue;
        }
        header += c;
        advance();
    }
    if (header.empty()) {
        if (m_pos >= m_text.size())
            return fail("unexpected end of the form");
        return fail(std::string("unexpected '") + peek() + "'");
    }
    return true;
}

bool FormParser::readValue(std::string& value) {
    value.clear();
    // Brackets and quotes nest, so a ';' or a newline inside them does not end the value: "a = (1;
    // 2);" gives "(1; 2)".
    int depth = 0;
    bool quoted = false;
    while (m_pos < m_text.size()) {
        char c = peek();
        if (quoted) {
            if (c == '\n')
                return fail("missing closing quote in value");
            value += c;
            advance();
            // A backslash inside quotes copies the next character too, so an escaped quote does
            // not close the string.
            if (c == '\\' && m_pos < m_text.size()) {
                value += peek();
                advance();
            } else if (c == '"') {
                quoted = false;
            }
            continue;
        }
        if (c == ';' && depth == 0)
            break;
        // At the top level, a line break either joins the next line as one space or means a ';' is
        // missing.
        if (c == '\n' && depth == 0) {
            if (!continuesOnNextLine())
                return fail("missing ';' after value \"" + value + "\"");
            value += ' ';
            advance();
            continue;
        }
        if ((c == '}' || c == '{') && depth == 0)
            return fail("missing ';' after value \"" + value + "\"");
        if (c == '"')
            quoted = true;
        else if (c == '(' || c == '[')
            ++depth;
        else if (c == ')' || c == ']') {
            if (--depth < 0)
                return fail(std::string("unbalanced '") + c + "' in value");
        }
        value += c;
        advance();
    }
    if (m_pos >= m_text.size())
        return fail("missing ';' at the end of the form");
    advance();  // the ';'
    // Trim.
    std::size_t begin = value.find_first_not_of(" \t\r\n");
    std::size_t end = value.find_last_not_of(" \t\r\n");
    // A value that is all blanks becomes empty, which parseBody rejects.
    value = begin == std::string::npos ? std::string() : value.substr(begin, end - begin + 1);
    return true;
}

bool FormParser::continuesOnNextLine() const {
    // A long value may go on over several lines ("texture" and its Part on the
    // next); a line that starts a property, a section or closes one means the
    // ';' was forgotten.
    std::size_t pos = m_pos + 1;
    while (pos < m_text.size() && isSpace(m_text[pos]))
        ++pos;
    // The value ends if the text ends, or if the next line closes a section or starts a comment.
    if (pos >= m_text.size() || m_text[pos] == '}' || m_text[pos] == '/')
        return false;
    std::size_t word = pos;
    while (word < m_text.size() && (std::isalnum(static_cast<unsigned char>(m_text[word])) || m_text[word] == '_' ||
                                    m_text[word] == '.' || m_text[word] == '"'))
        ++word;
    // A next line that does not start with a word, for example one starting with '(', continues
    // the value.
    if (word == pos)
        return true;
    while (word < m_text.size() && (m_text[word] == ' ' || m_text[word] == '\t'))
        ++word;
    // A word followed by '=' or '{' starts a new property or section. "Part(...)" continues the
    // value; "Size = 3" does not.
    return word >= m_text.size() || (m_text[word] != '=' && m_text[word] != '{');
}

bool FormParser::parseBody(FormNode& node, bool topLevel) {
    while (true) {
        if (!skipSpaceAndComments())
            return false;
        if (m_pos >= m_text.size()) {
            if (topLevel)
                return true;
            // Reported at the section's opening line, where the unclosed brace is.
            m_line = node.line;
            return fail("missing '}' for section \"" + node.header + "\" opened at line " +
                        std::to_string(node.line));
        }
        if (peek() == '}') {
            if (topLevel)
                return fail("'}' without an opening section");
            advance();
            return true;
        }
        // The header's line is saved before reading it, for messages and the node's line.
        int line = m_line;
        std::string header;
        if (!readHeader(header))
            return false;
        if (!skipSpaceAndComments())
            return false;
        if (peek() == '{') {
            advance();
            auto child = std::make_shared<FormNode>();
            child->header = header;
            child->line = line;
            if (!parseBody(*child, false))
                return false;
            node.children.push_back(child);
        } else if (peek() == '=') {
            advance();
            FormNode::Property property;
            // Keys are lowercased so matching in loadProperty ignores case; section headers keep
            // their case.
            property.key = FormValues::toLower(header);
            property.line = line;
            // Skip blanks on this line only: a value must follow the '='.
            while (m_pos < m_text.size() && (peek() == ' ' || peek() == '\t'))
                advance();
            // "key = { ... }" becomes a property that holds a nested section; the ';' after its
            // '}' is optional.
            if (peek() == '{') {
                advance();
                property.section = std::make_shared<FormNode>();
                property.section->header = header;
                property.section->line = line;
                if (!parseBody(*property.section, false))
                    return false;
                if (!skipSpaceAndComments())
                    return false;
                if (peek() == ';')
                    advance();
            } else {
                if (!readValue(property.value))
                    return false;
                // "key = ;" is an error, reported at the key's line.
                if (property.value.empty()) {
                    m_line = line;
                    return fail("no value for \"" + header + "\"");
                }
            }
            node.properties.push_back(property);
        } else {
            return fail("expected '{' or '=' after \"" + header + "\"");
        }
    }
}

} // namespace gui

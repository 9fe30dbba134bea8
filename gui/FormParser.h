#pragma once

#include <istream>
#include <memory>
#include <string>
#include <vector>

namespace gui {

// One section of a form: "Header { ... }" with properties and nested sections.
struct FormNode {
    struct Property {
        std::string key;    // lower case
        std::string value;  // as written, trimmed
        int line = 0;
        std::shared_ptr<FormNode> section;  // for "Key = { ... };"
    };
    std::string header;
    int line = 0;
    std::vector<Property> properties;
    std::vector<std::shared_ptr<FormNode>> children;
};

// Reads the syntax of a form (sections, properties, comments, quoted strings)
// into a tree, without giving meaning to the keys.
class FormParser {
public:
    // Returns the top-level sections in a root node; on an error returns
    // nullptr and sets error to "line N: ...".
    std::shared_ptr<FormNode> parse(std::istream& stream, std::string& error);

private:
    bool parseBody(FormNode& node, bool topLevel);
    bool skipSpaceAndComments();
    bool readHeader(std::string& header);
    bool readValue(std::string& value);
    bool continuesOnNextLine() const;
    bool fail(const std::string& message);
    char peek() const { return m_pos < m_text.size() ? m_text[m_pos] : '\0'; }
    void advance();

    std::string m_text;
    std::size_t m_pos = 0;
    int m_line = 1;
    std::string m_error;
};

} // namespace gui

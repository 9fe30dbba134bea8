#pragma once

#include "gui/Outline.h"

#include <SFML/Graphics.hpp>
#include <string>
#include <vector>

namespace gui {

// Readers of the value syntaxes of a form. Each returns false on a malformed
// value and leaves a short reason in error.
namespace FormValues {

std::string toLower(std::string text);
[[nodiscard]] bool readString(const std::string& value, std::string& out, std::string& error);
[[nodiscard]] bool readBool(const std::string& value, bool& out, std::string& error);
[[nodiscard]] bool readNumber(const std::string& value, float& out, std::string& error);
[[nodiscard]] bool readVector(const std::string& value, sf::Vector2f& out, std::string& error);
[[nodiscard]] bool readColor(const std::string& value, sf::Color& out, std::string& error);
[[nodiscard]] bool readOutline(const std::string& value, Outline& out, std::string& error);
[[nodiscard]] bool readList(const std::string& value, std::vector<std::string>& out, std::string& error);

// A texture value: "file" Part(x, y, w, h) Middle(x, y, w, h) Smooth, or None.
struct TextureValue {
    bool none = false;
    std::string file;
    sf::IntRect part;    // empty: the whole image
    sf::IntRect middle;  // empty: no middle
    bool smooth = false;
};
[[nodiscard]] bool readTexture(const std::string& value, TextureValue& out, std::string& error);

// The text as UTF-8 from and to UTF-32.
std::u32string fromUtf8(const std::string& text);
std::string toUtf8(const std::u32string& text);

} // namespace FormValues

} // namespace gui

/*
 * Keeps a widget's look as a map from key to a tagged Property, plus a font held apart from the
 * map. Each setter builds a fresh Property with only its own kind's field filled and replaces
 * whatever the key held, so a key holds one kind at a time. Each typed getter goes through find,
 * which must match both key and kind, so asking for a colour under a key that holds a number gives
 * the fallback. clone copies the map and the font pointer, then replaces each sub-renderer with
 * its own clone.
 */
#include "gui/Renderer.h"

namespace gui {

// Null for a missing key and also for a key that holds another kind; the returned pointer points
// into the map entry and lasts until that entry is erased.
const Renderer::Property* Renderer::find(const std::string& key, Kind kind) const {
    auto found = m_properties.find(key);
    if (found == m_properties.end() || found->second.kind != kind)
        return nullptr;
    return &found->second;
}

void Renderer::setColor(const std::string& key, sf::Color color) {
    Property property;
    property.kind = Kind::Color;
    property.color = color;
    // Assignment drops the earlier kind: setNumber("x", 2) then setColor("x", c) makes
    // getNumber("x", 5) return 5.
    m_properties[key] = property;
}

sf::Color Renderer::getColor(const std::string& key, sf::Color fallback) const {
    const Property* property = find(key, Kind::Color);
    return property ? property->color : fallback;
}

bool Renderer::hasColor(const std::string& key) const { return find(key, Kind::Color) != nullptr; }

void Renderer::setNumber(const std::string& key, float value) {
    Property property;
    property.kind = Kind::Number;
    property.number = value;
    m_properties[key] = property;
}

float Renderer::getNumber(const std::string& key, float fallback) const {
    const Property* property = find(key, Kind::Number);
    return property ? property->number : fallback;
}

void Renderer::setBool(const std::string& key, bool value) {
    Property property;
    property.kind = Kind::Bool;
    property.flag = value;
    m_properties[key] = property;
}

bool Renderer::getBool(const std::string& key, bool fallback) const {
    const Property* property = find(key, Kind::Bool);
    return property ? property->flag : fallback;
}

void Renderer::setOutline(const std::string& key, const Outline& outline) {
    Property property;
    property.kind = Kind::Outline;
    property.outline = outline;
    m_properties[key] = property;
}

Outline Renderer::getOutline(const std::string& key, const Outline& fallback) const {
    const Property* property = find(key, Kind::Outline);
    if (property)
        return property->outline;
    // A single number is an outline of four equal sides.
    const Property* number = find(key, Kind::Number);
    return number ? Outline(number->number) : fallback;
}

void Renderer::setText(const std::string& key, const std::string& text) {
    Property property;
    property.kind = Kind::Text;
    property.text = text;
    m_properties[key] = property;
}

std::string Renderer::getText(const std::string& key, const std::string& fallback) const {
    const Property* property = find(key, Kind::Text);
    return property ? property->text : fallback;
}

void Renderer::setTexture(const std::string& key, const Texture& texture) {
    // An unset texture erases the key whatever kind it held, so has(key) turns false afterwards.
    if (!texture.isSet()) {
        m_properties.erase(key);
        return;
    }
    Property property;
    property.kind = Kind::Texture;
    property.texture = texture;
    m_properties[key] = property;
}

const Texture* Renderer::getTexture(const std::string& key) const {
    const Property* property = find(key, Kind::Texture);
    return property ? &property->texture : nullptr;
}

void Renderer::setSubRenderer(const std::string& key, std::shared_ptr<Renderer> renderer) {
    Property property;
    property.kind = Kind::SubRenderer;
    property.sub = std::move(renderer);
    m_properties[key] = property;
}

std::shared_ptr<Renderer> Renderer::getSubRenderer(const std::string& key) const {
    const Property* property = find(key, Kind::SubRenderer);
    // Hands out the shared sub-renderer itself, so a change made through it shows in every
    // renderer that holds it.
    return property ? property->sub : nullptr;
}

void Renderer::setFont(std::shared_ptr<sf::Font> font) { m_font = std::move(font); }

std::shared_ptr<sf::Font> Renderer::getFont() const { return m_font; }

// Unlike the typed getters, this ignores the kind.
bool Renderer::has(const std::string& key) const { return m_properties.count(key) != 0; }

void Renderer::remove(const std::string& key) { m_properties.erase(key); }

std::shared_ptr<Renderer> Renderer::clone() const {
    // The copy constructor copies the sub-renderer pointers, which would still be shared; the loop
    // below replaces them with clones, and each clone does the same for its own nested
    // sub-renderers.
    auto copy = std::make_shared<Renderer>(*this);
    for (auto& entry : copy->m_properties) {
        if (entry.second.kind == Kind::SubRenderer && entry.second.sub)
            entry.second.sub = entry.second.sub->clone();
    }
    return copy;
}

} // namespace gui

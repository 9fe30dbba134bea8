/*
 * Builds widgets from a parsed form tree in passes. load rejects properties outside any section,
 * registers an empty renderer for each "Renderer.Name" section, fills those renderers, then loads
 * every other section as a widget. loadWidget creates the widget from the header's type and
 * applies its properties with value, selected and checked last. It then attaches inline or named
 * renderers and recurses into the children of containers. Renderer values get their kind from the
 * key and the value's shape, images are cached per file in m_images, and fail keeps the first
 * error with its line.
 */
#include "gui/WidgetLoader.h"

#include "gui/Button.h"
#include "gui/CheckBox.h"
#include "gui/ChildWindow.h"
#include "gui/ComboBox.h"
#include "gui/EditBox.h"
#include "gui/FormValues.h"
#include "gui/Knob.h"
#include "gui/Label.h"
#include "gui/Panel.h"
#include "gui/Picture.h"
#include "gui/RadioButton.h"
#include "gui/Slider.h"
#include "gui/Tabs.h"
#include "gui/TextBox.h"

#include <algorithm>

namespace gui {

namespace {

// rfind starting at position 0 can only match at the start, so this tests for a prefix without
// searching the rest of the text.
bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// Properties that depend on others (a value on its range, a checked radio
// button on its siblings) are applied after the rest.
bool appliedLate(const std::string& key) { return key == "value" || key == "selected" || key == "checked"; }

} // namespace

// Matching ignores case, so "Button" and "BUTTON" both make a Button. An unknown name gives
// nullptr, which loadWidget reports with the line.
Widget::Ptr WidgetLoader::createWidget(const std::string& type) {
    std::string kind = FormValues::toLower(type);
    if (kind == "panel")
        return std::make_shared<Panel>();
    if (kind == "childwindow")
        return std::make_shared<ChildWindow>();
    if (kind == "button")
        return std::make_shared<Button>();
    if (kind == "label")
        return std::make_shared<Label>();
    if (kind == "textbox")
        return std::make_shared<TextBox>();
    if (kind == "editbox")
        return std::make_shared<EditBox>();
    if (kind == "slider")
        return std::make_shared<Slider>();
    if (kind == "knob")
        return std::make_shared<Knob>();
    if (kind == "checkbox")
        return std::make_shared<CheckBox>();
    if (kind == "radiobutton")
        return std::make_shared<RadioButton>();
    if (kind == "combobox")
        return std::make_shared<ComboBox>();
    if (kind == "tabs")
        return std::make_shared<Tabs>();
    if (kind == "picture")
        return std::make_shared<Picture>();
    return nullptr;
}

// Only the first message is kept. The innermost failure, such as a bad colour deep inside a
// renderer section, records its line, and every caller above it returns without replacing it.
bool WidgetLoader::fail(int line, const std::string& message) {
    if (m_error.empty())
        m_error = "line " + std::to_string(line) + ": " + message;
    return false;
}

bool WidgetLoader::load(const FormNode& root, std::vector<Widget::Ptr>& widgets, std::string& error) {
    m_error.clear();
    m_shared.clear();
    // Properties written before the first section belong to root and are rejected.
    if (!root.properties.empty()) {
        fail(root.properties.front().line, "property \"" + root.properties.front().key + "\" outside a section");
        error = m_error;
        return false;
    }
    // Every shared renderer exists before any is filled, so they may refer to each other.
    std::vector<std::pair<std::shared_ptr<Renderer>, const FormNode*>> shared;
    for (const auto& node : root.children) {
        std::string header = FormValues::toLower(node->header);
        if (!startsWith(header, "renderer."))
            continue;
        std::string name;
        std::string valueError;
        // The name is whatever follows the nine characters of the "renderer." prefix, taken from
        // the header as written so that its case is kept. A name that does not read, or reads as
        // empty, is rejected.
        if (!FormValues::readString(node->header.substr(9), name, valueError) || name.empty()) {
            fail(node->line, "bad renderer name in \"" + node->header + "\"");
            error = m_error;
            return false;
        }
        if (m_shared.count(name)) {
            fail(node->line, "renderer \"" + name + "\" is defined twice");
            error = m_error;
            return false;
        }
        // Each placeholder is registered before any renderer is filled. A section may therefore
        // refer by &Name to one defined after it, and it receives the same object that is filled
        // later.
        auto renderer = std::make_shared<Renderer>();
        m_shared[name] = renderer;
        shared.push_back({renderer, node.get()});
    }
    for (const auto& entry : shared) {
        // Assigning into the placeholder, rather than replacing the map entry, keeps every pointer
        // already handed out by sharedRenderer pointing at the filled renderer.
        std::shared_ptr<Renderer> filled = loadRenderer(*entry.second);
        if (!filled) {
            error = m_error;
            return false;
        }
        *entry.first = *filled;
    }
    // Widgets are gathered locally and appended only after every section has loaded, so a failure
    // leaves the caller's vector unchanged.
    std::vector<Widget::Ptr> loaded;
    for (const auto& node : root.children) {
        if (startsWith(FormValues::toLower(node->header), "renderer."))
            continue;
        Widget::Ptr widget = loadWidget(*node);
        if (!widget) {
            error = m_error;
            return false;
        }
        loaded.push_back(widget);
    }
    widgets.insert(widgets.end(), loaded.begin(), loaded.end());
    error.clear();
    return true;
}

std::shared_ptr<Renderer> WidgetLoader::sharedRenderer(const std::string& reference, int line) {
    // The leading '&' is dropped, and the lookup uses the exact, case-sensitive name.
    std::string name = reference.substr(1);
    std::string trimmed;
    std::string valueError;
    // A name that does not read leaves `trimmed` empty, which no renderer
    // has: the failure below names it.
    static_cast<void>(FormValues::readString(name, trimmed, valueError));
    auto found = m_shared.find(trimmed);
    if (found == m_shared.end()) {
        fail(line, "no renderer named \"" + trimmed + "\"");
        return nullptr;
    }
    return found->second;
}

Widget::Ptr WidgetLoader::loadWidget(const FormNode& node) {
    // The header splits at its first dot: "Button.Ok" gives type "Button", and the rest, read as a
    // string, gives the name.
    std::size_t dot = node.header.find('.');
    if (dot == std::string::npos) {
        fail(node.line, "expected Type.Name, found \"" + node.header + "\"");
        return nullptr;
    }
    std::string type = node.header.substr(0, dot);
    std::string name;
    std::string valueError;
    if (!FormValues::readString(node.header.substr(dot + 1), name, valueError)) {
        fail(node.line, valueError);
        return nullptr;
    }
    Widget::Ptr widget = createWidget(type);
    if (!widget) {
        fail(node.line, "unknown widget type \"" + type + "\"");
        return nullptr;
    }
    widget->setWidgetName(name);

    std::vector<const FormNode::Property*> properties;
    for (const auto& property : node.properties)
        properties.push_back(&property);
    // The partition keeps the written order within each group. Written as value, minimum, maximum,
    // they are applied as minimum, maximum, value, so value meets its final range.
    std::stable_partition(properties.begin(), properties.end(),
                          [](const FormNode::Property* property) { return !appliedLate(property->key); });
    std::vector<std::pair<const FormNode::Property*, bool>> late;
    for (const FormNode::Property* property : properties) {
        if (property->key == "renderer") {
            std::shared_ptr<Renderer> renderer;
            // A renderer property takes either an inline section or an &Name reference. Anything
            // else fails, and the null renderer then ends this widget.
            if (property->section)
                renderer = loadRenderer(*property->section);
            else if (!property->value.empty() && property->value.front() == '&')
                renderer = sharedRenderer(property->value, property->line);
            else
                fail(property->line, "expected &Name or a section for the renderer");
            if (!renderer)
                return nullptr;
            widget->setRenderer(renderer);
            continue;
        }
        // Every other property must be a plain value, and the widget's own error text is reported
        // with the line.
        if (property->section) {
            fail(property->line, "unexpected section for \"" + property->key + "\"");
            return nullptr;
        }
        std::string error;
        if (!widget->loadProperty(property->key, property->value, error)) {
            fail(property->line, error);
            return nullptr;
        }
    }
    for (const auto& child : node.children) {
        // Child sections are read after all properties, so a Renderer section replaces a renderer
        // set by property. Any other child must be a widget, and only a container may hold one.
        if (FormValues::toLower(child->header) == "renderer") {
            std::shared_ptr<Renderer> renderer = loadRenderer(*child);
            if (!renderer)
                return nullptr;
            widget->setRenderer(renderer);
            continue;
        }
        if (!widget->isContainer()) {
            fail(child->line, type + " \"" + name + "\" cannot hold \"" + child->header + "\"");
            return nullptr;
        }
        Widget::Ptr childWidget = loadWidget(*child);
        if (!childWidget)
            return nullptr;
        std::static_pointer_cast<Container>(widget)->add(childWidget);
    }
    // Children are checked before they have a parent: among radio buttons
    // the last one the form checks wins, as if they had been checked in order.
    if (widget->isContainer()) {
        const auto& children = std::static_pointer_cast<Container>(widget)->getWidgets();
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            auto radio = std::dynamic_pointer_cast<RadioButton>(*it);
            // The cast also accepts kinds derived from RadioButton; the type test narrows the
            // choice to widgets whose type is exactly "RadioButton".
            if (radio && radio->getWidgetType() == "RadioButton" && radio->isChecked()) {
                radio->setChecked(true);
                break;
            }
        }
    }
    return widget;
}

std::shared_ptr<Renderer> WidgetLoader::loadRenderer(const FormNode& node) {
    // Properties are applied in order. Each child section then becomes a sub-renderer under its
    // header in lower case, and the first failure returns nullptr with its error already recorded.
    auto renderer = std::make_shared<Renderer>();
    for (const auto& property : node.properties) {
        if (!loadRendererProperty(*renderer, property))
            return nullptr;
    }
    for (const auto& child : node.children) {
        std::shared_ptr<Renderer> sub = loadRenderer(*child);
        if (!sub)
            return nullptr;
        renderer->setSubRenderer(FormValues::toLower(child->header), sub);
    }
    return renderer;
}

bool WidgetLoader::loadRendererProperty(Renderer& renderer, const FormNode::Property& property) {
    const std::string& key = property.key;
    const std::string& value = property.value;
    std::string error;
    // The kind of value is decided in this order: section, &Name, texture key, colour key, borders
    // or padding, font, then number, bool and string. A value that reads as a number is stored as
    // a number before bool is tried, and "transparenttexture" skips the texture branch.
    if (property.section) {
        std::shared_ptr<Renderer> sub = loadRenderer(*property.section);
        if (!sub)
            return false;
        renderer.setSubRenderer(key, sub);
        return true;
    }
    if (!value.empty() && value.front() == '&') {
        std::shared_ptr<Renderer> sub = sharedRenderer(value, property.line);
        if (!sub)
            return false;
        renderer.setSubRenderer(key, sub);
        return true;
    }
    if (key.find("texture") != std::string::npos && key != "transparenttexture") {
        Texture texture;
        if (!loadTexture(value, property.line, texture))
            return false;
        renderer.setTexture(key, texture);
        return true;
    }
    if (key.find("color") != std::string::npos) {
        sf::Color color;
        if (!FormValues::readColor(value, color, error))
            return fail(property.line, error);
        renderer.setColor(key, color);
        return true;
    }
    if (key == "borders" || key == "padding") {
        Outline outline;
        if (!FormValues::readOutline(value, outline, error))
            return fail(property.line, error);
        renderer.setOutline(key, outline);
        return true;
    }
    if (key == "font") {
        std::string file;
        if (!FormValues::readString(value, file, error))
            return fail(property.line, error);
        std::string lower = FormValues::toLower(file);
        // An empty file name, "null" or "none" leaves the font unset and still succeeds.
        if (file.empty() || lower == "null" || lower == "none")
            return true;
        // Fonts are not cached; each font property loads its file anew.
        auto font = std::make_shared<sf::Font>();
        if (!font->loadFromFile(file))
            return fail(property.line, "cannot load font \"" + file + "\"");
        renderer.setFont(font);
        return true;
    }
    float number = 0;
    if (FormValues::readNumber(value, number, error)) {
        renderer.setNumber(key, number);
        return true;
    }
    bool flag = false;
    if (FormValues::readBool(value, flag, error)) {
        renderer.setBool(key, flag);
        return true;
    }
    std::string text;
    if (!FormValues::readString(value, text, error))
        return fail(property.line, error);
    renderer.setText(key, text);
    return true;
}

bool WidgetLoader::loadTexture(const std::string& value, int line, Texture& texture) {
    FormValues::TextureValue written;
    std::string error;
    if (!FormValues::readTexture(value, written, error))
        return fail(line, error);
    if (written.none) {
        texture = Texture();
        return true;
    }
    // Each image file is read once per loader and kept with its sf::Texture across calls to load.
    // A file that fails to load is not stored, so a later reference tries again.
    auto found = m_images.find(written.file);
    if (found == m_images.end()) {
        LoadedImage loaded;
        loaded.image = std::make_shared<sf::Image>();
        loaded.texture = std::make_shared<sf::Texture>();
        if (!loaded.image->loadFromFile(written.file) || !loaded.texture->loadFromImage(*loaded.image))
            return fail(line, "cannot load the image \"" + written.file + "\"");
        found = m_images.emplace(written.file, loaded).first;
    }
    // Smoothing is set on the cached sf::Texture, so it applies to every texture made from that
    // file, and nothing here turns it off.
    if (written.smooth)
        found->second.texture->setSmooth(true);
    sf::Vector2u size = found->second.image->getSize();
    sf::IntRect part = written.part;
    // An empty Part means the whole image. With a 64×32 image, (0, 0, 0, 0) becomes (0, 0, 64,
    // 32), while (48, 0, 32, 32) fails because 48 + 32 > 64.
    if (part.width <= 0 || part.height <= 0)
        part = sf::IntRect(0, 0, static_cast<int>(size.x), static_cast<int>(size.y));
    if (part.left < 0 || part.top < 0 || part.left + part.width > static_cast<int>(size.x) ||
        part.top + part.height > static_cast<int>(size.y))
        return fail(line, "Part lies outside the image \"" + written.file + "\"");
    sf::IntRect middle = written.middle;
    // Middle is relative to Part and is checked only when it is not empty. In a 32×32 part, (8, 8,
    // 16, 16) fits and (20, 8, 16, 16) fails because 20 + 16 > 32.
    if (middle.width > 0 && middle.height > 0 &&
        (middle.left < 0 || middle.top < 0 || middle.left + middle.width > part.width ||
         middle.top + middle.height > part.height))
        return fail(line, "Middle lies outside its Part");
    texture = Texture(found->second.texture, found->second.image, part, middle);
    return true;
}

} // namespace gui

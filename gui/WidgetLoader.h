#pragma once

#include "gui/Container.h"
#include "gui/FormParser.h"
#include "gui/Renderer.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace gui {

// Turns a parsed form into widgets: shared renderers first, then the widget
// sections with their properties, inline renderers and children.
class WidgetLoader {
public:
    // Builds the widgets of root's sections; on success appends them to
    // widgets. On failure error names the line.
    [[nodiscard]] bool load(const FormNode& root, std::vector<Widget::Ptr>& widgets, std::string& error);

    // Builds an empty widget of the kind named (Panel, Button, ...), or nullptr.
    static Widget::Ptr createWidget(const std::string& type);

private:
    Widget::Ptr loadWidget(const FormNode& node);
    std::shared_ptr<Renderer> loadRenderer(const FormNode& node);
    bool loadRendererProperty(Renderer& renderer, const FormNode::Property& property);
    bool loadTexture(const std::string& value, int line, Texture& texture);
    std::shared_ptr<Renderer> sharedRenderer(const std::string& reference, int line);
    bool fail(int line, const std::string& message);

    struct LoadedImage {
        std::shared_ptr<sf::Image> image;
        std::shared_ptr<sf::Texture> texture;
    };
    std::map<std::string, std::shared_ptr<Renderer>> m_shared;
    std::map<std::string, LoadedImage> m_images;
    std::string m_error;
};

} // namespace gui

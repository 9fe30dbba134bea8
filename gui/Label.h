#pragma once

#include "gui/Widget.h"

#include <string>

namespace gui {

// Text with line breaks, wrapped at the width unless the size follows the text.
// Renderer: textcolor, backgroundcolor, bordercolor, borders, padding.
class Label : public Widget {
public:
    using Ptr = std::shared_ptr<Label>;
    enum class HorizontalAlignment { Left, Center, Right };
    enum class VerticalAlignment { Top, Center, Bottom };

    Label();
    static Ptr create(const std::string& text = "");

    void setText(const std::string& text);
    const std::string& getText() const { return m_text; }
    void setHorizontalAlignment(HorizontalAlignment alignment) { m_horizontal = alignment; }
    HorizontalAlignment getHorizontalAlignment() const { return m_horizontal; }
    void setVerticalAlignment(VerticalAlignment alignment) { m_vertical = alignment; }
    VerticalAlignment getVerticalAlignment() const { return m_vertical; }
    // With auto-size on, the size follows the text; setting a size turns it off.
    void setAutoSize(bool autoSize);
    bool getAutoSize() const { return m_autoSize; }

    void setSize(sf::Vector2f size) override;
    using Widget::setSize;
    void setTextSize(unsigned size) override;

    bool loadProperty(const std::string& key, const std::string& value, std::string& error) override;
    void draw(sf::RenderTarget& target, sf::RenderStates states) const override;

private:
    void fitSizeToText();

    std::string m_text;
    HorizontalAlignment m_horizontal = HorizontalAlignment::Left;
    VerticalAlignment m_vertical = VerticalAlignment::Top;
    bool m_autoSize = true;
};

} // namespace gui

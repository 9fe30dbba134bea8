#pragma once

#include "gui/Widget.h"

#include <string>
#include <vector>

namespace gui {

// A strip of tabs; at most one selected (index -1: none). Signal: "TabSelected".
// Renderer: texturetab, textureselectedtab, texturedisabledtab, textcolor,
// selectedtextcolor, textcolorhover, distancetoside, backgroundcolor,
// selectedbackgroundcolor, bordercolor, borders.
class Tabs : public Widget {
public:
    using Ptr = std::shared_ptr<Tabs>;
    Tabs();
    static Ptr create();

    std::size_t add(const std::string& text, bool select = true);
    void removeAll();
    std::size_t getTabsCount() const { return m_tabs.size(); }
    std::string getText(std::size_t index) const;
    bool changeText(std::size_t index, const std::string& text);

    // Returns false (and changes nothing) for an index out of range.
    bool select(std::size_t index);
    void deselect();
    int getSelectedIndex() const { return m_selected; }
    // The selected tab's text, empty when none.
    std::string getSelected() const;

    // Auto-size: each tab as wide as its text; otherwise the width is shared evenly.
    void setAutoSize(bool autoSize) { m_autoSize = autoSize; }
    bool getAutoSize() const { return m_autoSize; }

    bool loadProperty(const std::string& key, const std::string& value, std::string& error) override;
    void mousePressed(sf::Vector2f local) override;
    void mouseMoved(sf::Vector2f local) override;
    void mouseLeft() override;
    void draw(sf::RenderTarget& target, sf::RenderStates states) const override;

private:
    std::vector<float> tabWidths() const;
    int tabAt(sf::Vector2f local) const;

    std::vector<std::string> m_tabs;
    int m_selected = -1;
    int m_hoverTab = -1;
    bool m_autoSize = true;
};

} // namespace gui

#pragma once

#include "gui/Widget.h"

#include <string>
#include <vector>

namespace gui {

// A selected item with a drop-down list of all items. Selected index -1: none.
// Signal: "ItemSelected".
// Renderer: backgroundcolor, textcolor, padding, borders, bordercolor,
// texturebackground, texturearrow, texturearrowhover, listbox (sub-renderer:
// backgroundcolor, backgroundcolorhover, selectedbackgroundcolor,
// selectedbackgroundcolorhover, textcolor, textcolorhover, selectedtextcolor).
class ComboBox : public Widget {
public:
    using Ptr = std::shared_ptr<ComboBox>;
    enum class ExpandDirection { Down, Up, Automatic };

    ComboBox();
    static Ptr create();

    // Returns false when the maximum number of items is reached.
    bool addItem(const std::string& item);
    bool removeItem(const std::string& item);
    void removeAllItems();
    const std::vector<std::string>& getItems() const { return m_items; }
    std::size_t getItemCount() const { return m_items.size(); }

    bool setSelectedItem(const std::string& item);
    bool setSelectedItemByIndex(int index);
    void deselectItem();
    // Empty when nothing is selected.
    std::string getSelectedItem() const;
    int getSelectedItemIndex() const { return m_selected; }

    void setItemsToDisplay(std::size_t count) { m_itemsToDisplay = count; }
    std::size_t getItemsToDisplay() const { return m_itemsToDisplay; }
    // 0 means no limit.
    void setMaximumItems(std::size_t maximum);
    std::size_t getMaximumItems() const { return m_maximumItems; }
    void setExpandDirection(ExpandDirection direction) { m_expand = direction; }
    ExpandDirection getExpandDirection() const { return m_expand; }
    void setChangeItemOnScroll(bool change) { m_changeOnScroll = change; }
    bool getChangeItemOnScroll() const { return m_changeOnScroll; }

    bool isListOpen() const { return m_open; }
    void closeList();
    // The list area relative to the combo box's top-left.
    sf::FloatRect listRect() const;
    // Events on the open list (local to the combo box).
    void listPressed(sf::Vector2f local);
    void listMoved(sf::Vector2f local);
    bool listWheel(float delta);
    void drawList(sf::RenderTarget& target, sf::RenderStates states) const;

    bool loadProperty(const std::string& key, const std::string& value, std::string& error) override;
    void mousePressed(sf::Vector2f local) override;
    bool mouseWheelScrolled(float delta, sf::Vector2f local) override;
    bool keyPressed(const sf::Event::KeyEvent& key) override;
    void draw(sf::RenderTarget& target, sf::RenderStates states) const override;

private:
    float itemHeight() const;
    std::size_t shownCount() const;
    bool opensUpward() const;
    void selectByUser(int index);

    std::vector<std::string> m_items;
    int m_selected = -1;
    int m_hoverItem = -1;
    std::size_t m_firstShown = 0;
    std::size_t m_itemsToDisplay = 0;
    std::size_t m_maximumItems = 0;
    ExpandDirection m_expand = ExpandDirection::Down;
    bool m_changeOnScroll = true;
    bool m_open = false;
};

} // namespace gui
